/*
 * Paints sliders as a filled bar and knobs as a turning ring, each with its value as text. Every
 * paint asks cacheIsStale whether value or bounds moved, rebuilds the paths if so, then draws them
 * in the current colours. The live value, liveFlag and disabled are not part of the cache key, so
 * after changing them the owner must call clearCachedPaths for the mark to follow. Linear and
 * rotary drawing share one key and sparePath, which holds the live mark in both.
 */
#include "ui/look/SliderLookAndFeel.h"

#include "params/Parameter.h"
#include "ui/theme/UIMetrics.h"
#include "ui/theme/SharedTypeface.h"

namespace
{
// Integer halves, so 255 becomes 127; alpha is kept. It sets the live mark apart from the full
// accent.
juce::Colour halved (juce::Colour c)
{
    return juce::Colour ((juce::uint8) (c.getRed() / 2), (juce::uint8) (c.getGreen() / 2),
                         (juce::uint8) (c.getBlue() / 2), c.getAlpha());
}
} // namespace

void SliderLookAndFeel::clearCachedPaths()
{
    cacheKey.valid = false;
    trackPath.clear();
    valuePath.clear();
    sparePath.clear();
}

// Stores the new key before returning true, so the caller must rebuild its paths right then: a
// second call with the same arguments reports them as fresh. The value is compared exactly, so the
// smallest change counts.
bool SliderLookAndFeel::cacheIsStale (double value, int x, int y, int width, int height)
{
    if (cacheKey.valid && cacheKey.value == value && cacheKey.x == x && cacheKey.y == y && cacheKey.width == width
        && cacheKey.height == height)
        return false;
    cacheKey = { value, x, y, width, height, true };
    return true;
}

juce::String SliderLookAndFeel::getValueText (double value) const
{
    if (overrideText.isNotEmpty())
        return overrideText;
    if (! itemLabels.empty())
    {
        // Truncates and clamps: with three labels, 1.9 gives index 1, 7 gives 2 and -1 gives 0.
        // The check for an empty list keeps the upper limit from becoming -1.
        const auto index = juce::jlimit (0, (int) itemLabels.size() - 1, (int) value);
        return juce::String::fromUTF8 (itemLabels[(size_t) index].c_str());
    }
    if (parameter != nullptr)
        return juce::String::fromUTF8 (parameter->valueToText ((float) value, 0).c_str());
    // Without a parameter the plain number is shown with two decimals.
    return juce::String (value, 2);
}

// Gives the slider the whole component and leaves the text box bounds empty, because the paint
// methods draw the value themselves.
juce::Slider::SliderLayout SliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    return layout;
}

void SliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto fx = (float) x, fy = (float) y, w = (float) width, h = (float) height;
    const auto p = sliderPos;
    const auto accent = juce::Colour (accentColour);

    if (cacheIsStale (slider.getValue(), x, y, width, height))
    {
        valuePath.clear();
        // sliderPos is the thumb's y coordinate, so the bar runs from there to the bottom: with y
        // 0, height 100 and thumb at 30 it starts at 30 and is 70 high.
        valuePath.addRectangle (fx, p, w, h - (p - fy));
        sparePath.clear();
        // The mark is a tenth of the width, centred. With height 100, thumb at 50 and live value
        // 0.8, the live position is 20 and the mark spans 20 to 50.
        if (! disabled && liveFlag)
        {
            // The mark always joins the thumb to the live position, above or below it.
            sparePath.addRectangle (juce::Rectangle<float> (fx + 0.45f * w, p, 0.1f * w, 0.0f)
                                        .withBottom (juce::jmax (p, (1.0f - liveValue) * h))
                                        .withTop (juce::jmin (p, (1.0f - liveValue) * h)));
        }
    }

    const auto from = disabled ? accent.withAlpha ((juce::uint8) 26) : accent.withAlpha ((juce::uint8) 153);
    const auto to = disabled ? accent.withAlpha ((juce::uint8) 102) : accent;
    // The gradient is tied to the slider's height, not to the value: it starts halfway down and
    // reaches full strength at the bottom. Above the middle the fainter colour is constant.
    g.setGradientFill (juce::ColourGradient (from, 0.0f, h / 2.0f, to, 0.0f, h, false));
    g.fillPath (valuePath);

    if (! sparePath.isEmpty())
    {
        g.setColour (halved (accent));
        g.fillPath (sparePath);
    }

    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (fx, fy, w, h), 0.5f * UIMetrics::lineThickness());

    const auto fontHeight = juce::jmin (UIMetrics::baseFontHeight(), 0.45f * w);
    g.setFont (SharedTypeface::font (fontHeight));
    // The text sits on top of the bar while there is room above, otherwise it starts at the thumb
    // so that it stays inside. With a base height of 16 and a font of 12, a thumb at 40 puts it at
    // 28, a thumb at 10 at 10.
    const auto textY = p >= UIMetrics::baseFontHeight() ? p - fontHeight : p;
    g.drawFittedText (getValueText (slider.getValue()), 0, (int) textY, width, (int) fontHeight,
                      juce::Justification::centred, 2);
}

void SliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float v, float a0,
                                          float a1, juce::Slider& slider)
{
    const auto w = (float) width, h = (float) height;
    const auto cx = (float) x + 0.5f * w;
    const auto cy = (float) y + 0.5f * h;
    const auto r = (float) juce::jmin (width / 2, height / 2);
    const auto angle = a0 + v * (a1 - a0);
    const auto margin = UIMetrics::margin();
    const auto pi = juce::MathConstants<float>::pi;
    const auto accent = juce::Colour (accentColour);

    if (cacheIsStale (slider.getValue(), x, y, width, height))
    {
        // The ring turns with the value: its gap and the pointer dot face the value's angle.
        const auto radius = r - 2.0f * margin;
        const auto dot = 0.18f * radius;
        trackPath.clear();
        // Angles count clockwise from the top, so this leaves a gap of 36 degrees at the bottom,
        // with the dot inside the ring on the same side.
        trackPath.addCentredArc (cx, cy, radius, radius, 0.0f, -0.9f * pi, 0.9f * pi, true);
        trackPath.addEllipse (cx - 0.5f * dot, cy + 0.73f * radius - 0.5f * dot, dot, dot);
        // The shape is built facing down, which is angle pi, hence the subtraction: a value angle
        // of pi needs no turn, and 1.5 pi turns it a quarter clockwise to face left.
        trackPath.applyTransform (juce::AffineTransform::rotation (angle - pi, cx, cy));

        sparePath.clear();
        if (! disabled && liveFlag)
        {
            // With the stroke of 1.6 margins used below, the live arc's outer edge lands exactly
            // on r, outside the ring.
            const auto liveRadius = r - 0.8f * margin;
            // The arc's angles are relative to the set angle, and one end is always 0. For a set
            // value of 0.5, a live value of 0.3 and a span of 1.5 pi it runs from -0.3 pi to 0.
            sparePath.addCentredArc (cx, cy, liveRadius, liveRadius, angle, (a1 - a0) * juce::jmin (0.0f, liveValue - v),
                                     (a1 - a0) * juce::jmax (0.0f, liveValue - v), true);
        }
    }

    if (! sparePath.isEmpty())
    {
        g.setColour (halved (accent));
        g.strokePath (sparePath, juce::PathStrokeType (1.6f * margin));
    }

    g.setColour (disabled ? accent.withAlpha ((juce::uint8) 102) : accent);
    g.strokePath (trackPath, juce::PathStrokeType (UIMetrics::lineThickness()));

    const auto fontHeight = juce::jmin (UIMetrics::baseFontHeight(), 0.4f * h);
    g.setColour (juce::Colours::white);
    g.setFont (SharedTypeface::font (fontHeight));
    g.drawFittedText (getValueText (slider.getValue()), (int) (0.25f * w), (int) (cy - 0.5f * fontHeight),
                      (int) (0.5f * w), (int) fontHeight, juce::Justification::centred, 2);
}
