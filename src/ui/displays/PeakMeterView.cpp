/*
 * Paints one or two bars, each as a translucent background with a solid level on top, then the key
 * mark over them. The flags choose the scale and the direction of growth; painting changes no
 * state, so the container must advance frameCount and ask for the repaints.
 */
#include "ui/displays/PeakMeterView.h"

#include "ui/theme/SharedTypeface.h"
#include "ui/theme/UIMetrics.h"

#include <cmath>

void PeakMeterView::paint (juce::Graphics& g)
{
    const int n = stereo ? 2 : 1;
    const int width = getWidth();
    const float w = (float) width;
    const float h = (float) getHeight();
    const float t = UIMetrics::lineThickness();

    // A narrow stereo meter 50 wide with a line thickness of 1 uses 30: a gap of 2 leaves two bars
    // of 14, starting at 10 and 26.
    const int area = (narrow && !horizontal) ? (int) (0.6f * w) : width;
    const float gap = 2.0f * t;
    const float barWidth = ((float) area - (float) (n - 1) * gap) / (float) n;

    // The cosine moves the alpha between 0.2 and 0.6, starting at 0.6 for frame 0.
    const auto background = pulse ? juce::Colours::white.withAlpha (juce::jlimit (
                                        0.0f, 1.0f, (float) ((std::cos (frameCount * 0.016) + 1.0) * 0.2 + 0.2)))
                                  : colour.withAlpha ((juce::uint8) 38);
    const auto bar = disabled ? colour.withAlpha ((juce::uint8) 102) : colour;

    for (int i = 0; i < n; ++i)
    {
        const float x = (barWidth + gap) * (float) i + (float) ((width - area) / 2);

        g.setColour (background);
        g.fillRect (x, 0.0f, barWidth, h);

        if (values == nullptr)
            continue;

        double v = values[i].load (std::memory_order_relaxed);
        // The decibel scale is inverted: a reading of 100 gives 0, 60 gives 0.75, and 20 gives
        // 1.5, limited to 1. With fillFromBottom, 60 therefore fills the lowest quarter.
        if (decibelScale)
            v = juce::jlimit (0.0, 1.0, (1.0 - (v - 20.0) / 80.0) * 1.5);
        else
            v = juce::jlimit (bipolar ? -1.0 : 0.0, 1.0, v);

        const float level = (float) v;
        juce::Rectangle<float> r;
        // The first matching flag wins, so horizontal overrides bipolar, which overrides
        // fillFromBottom. For a bipolar bar 100 high, 0.5 covers 25 to 50 and -0.5 covers 50 to
        // 75.
        if (horizontal)
            r = {x, 0.0f, level * barWidth, h};
        else if (bipolar)
            r = level >= 0.0f ? juce::Rectangle<float> (x, h / 2.0f - level * h / 2.0f, barWidth, level * h / 2.0f)
                              : juce::Rectangle<float> (x, h / 2.0f, barWidth, -level * h / 2.0f);
        else if (fillFromBottom)
            r = {x, level * h, barWidth, (1.0f - level) * h};
        else
            r = {x, 0.0f, barWidth, level * h};

        g.setColour (bar);
        g.fillRect (r);
    }

    if (keyMark)
    {
        // Above the bars, where an envelope meter rising from the bottom rarely
        // reaches; small enough to fit the narrow meter's width.
        const float textHeight = juce::jmin (UIMetrics::baseFontHeight() * 0.6f, w * 0.3f, h * 0.25f);
        g.setColour (colour);
        g.setFont (SharedTypeface::font (SharedTypeface::limitHeight (textHeight)));
        g.drawText (keyMarkText, juce::Rectangle<float> (0.0f, t, w, textHeight * 1.2f), juce::Justification::centred,
                    false);
    }
}
