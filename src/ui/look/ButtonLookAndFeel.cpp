/*
 * Paints text and toggle buttons from the public flags and colours of the look itself, so buttons
 * sharing one look share its state, including the disabled one. Toggle buttons take a filled or a
 * framed form and then show either their text or an icon. In icon mode the button's text is the
 * name that createIcon() turns into a path, which is then stroked in white.
 */
#include "ui/look/ButtonLookAndFeel.h"

#include "ui/theme/UIMetrics.h"
#include "ui/theme/SharedTypeface.h"

#include <cmath>

namespace
{
constexpr float highlightFactor = 0.71428573f;
constexpr juce::uint8 disabledAlpha = 0x66;
} // namespace

// Used by both getTextButtonFont() and drawButtonText(), so measured and drawn text agree. The
// large font follows the button, 36 for a height of 40; otherwise the common base font applies.
juce::Font ButtonLookAndFeel::buttonFont (int buttonHeight) const
{
    if (largeFont)
        return SharedTypeface::font (0.9f * (float) buttonHeight);
    return UIMetrics::baseFont();
}

// The order decides which state wins: pressed white replaces the highlight, and the disabled alpha
// comes last so that it fades either of them.
void ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    auto colour = backgroundColour;
    if (highlighted)
        colour = brighten (colour, highlightFactor);
    if (down)
        colour = juce::Colours::white;
    if (disabled)
        colour = colour.withAlpha (disabledAlpha);
    g.setColour (colour);
    g.fillRect (button.getLocalBounds());
}

juce::Font ButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return buttonFont (buttonHeight);
}

void ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = buttonFont (button.getHeight());
    const auto height = (float) button.getHeight();
    // The text box is as high as the font, but at least a tenth of the button, and centred
    // vertically: a font height of 18 in a button of 40 gives a box from 11 to 29.
    const auto e = juce::jmax (font.getHeight(), 0.1f * height);
    g.setFont (font);
    g.setColour (juce::Colours::black);
    g.drawFittedText (button.getButtonText(), 0, (int) (0.5f * height - 0.5f * e), button.getWidth(), (int) e,
                      juce::Justification::centred, 2);
}

void ButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const bool on = button.getToggleState();
    // Roles of the custom colours: 0 is the content when on, 1 the content when off, 2 the fill
    // when on, 3 the outline and gradient when off.
    auto base = juce::Colour (useCustomColours ? (on ? colours[2] : colours[3]) : accentColour);
    if (disabled)
        base = base.withAlpha (disabledAlpha);

    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();
    juce::Rectangle<float> area (0.0f, 0.0f, width, height);
    // A button of 80 by 30 gets a 30 by 30 area starting at x 25.
    if (square)
    {
        const auto side = juce::jmin (width, height);
        area = juce::Rectangle<float> (side, side).withCentre (area.getCentre());
    }

    juce::Colour content;
    if (on)
    {
        g.setColour (base);
        g.fillRect (area);
        content = useCustomColours ? juce::Colour (colours[0]) : juce::Colours::black;
    }
    else
    {
        if (gradient)
        {
            // The cast selects the overload that takes alpha from 0 to 255, where 51 is one fifth.
            // The bottom colour has 40 % of each channel, so 200 fades to 80.
            const auto top = juce::Colour (colours[3]).withAlpha ((juce::uint8) 51);
            const auto bottom = juce::Colour ((juce::uint8) (top.getRed() * 0.4f), (juce::uint8) (top.getGreen() * 0.4f),
                                              (juce::uint8) (top.getBlue() * 0.4f), (juce::uint8) 51);
            g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, height, false));
            g.fillRect (area);
        }
        if (outline)
        {
            g.setColour (base);
            g.drawRect (area, 0.5f * UIMetrics::lineThickness());
        }
        content = useCustomColours ? juce::Colour (colours[1]) : base;
    }

    if (! iconMode)
    {
        auto text = button.getButtonText();
        // A button without its own text shows its state in words instead.
        if (text.isEmpty())
            text = on ? onText : offText;
        const auto font = largeFont ? SharedTypeface::font (0.6f * height) : UIMetrics::baseFont();
        const auto e = juce::jmax (font.getHeight(), 0.1f * height);
        g.setFont (font);
        g.setColour (content);
        g.drawFittedText (text, 0, (int) (0.5f * height - 0.5f * e), (int) width, (int) e,
                          juce::Justification::centred, 2);
        return;
    }

    // An unknown name gives an empty path, and then no icon is drawn.
    const auto icon = createIcon (button.getButtonText(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
    if (icon.isEmpty())
        return;
    g.setColour (juce::Colours::white);
    g.strokePath (icon, juce::PathStrokeType (UIMetrics::lineThickness(), juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}

// The drawing box is the middle 70 % of the width and the middle half of the height. D is
// negative, so adding a share of D to B moves upwards and B + D is T. For an area of 100 by 40 at
// the origin, L is 15, R 85, T 10, B 30, M 20 and D -20.
juce::Path ButtonLookAndFeel::createIcon (const juce::String& name, float x0, float y0, float w, float h)
{
    const float L = x0 + 0.15f * w;
    const float R = x0 + 0.85f * w;
    const float S = R - L;
    const float T = y0 + 0.25f * h;
    const float B = y0 + 0.75f * h;
    const float M = y0 + 0.5f * h;
    const float D = T - B;
    auto x = [L, S] (float k) { return L + k * S; };

    juce::Path p;
    if (name == "sin")
    {
        p.startNewSubPath (L, M);
        // The angle reaches about 6.33 at the last point, just over one full turn, and D being
        // negative makes the wave start upwards.
        for (int i = 0; i < 200; ++i)
            p.lineTo (L + (float) i * S / 200.0f,
                      M + 0.5f * D * (float) std::sin ((double) i / 200.0 / 0.1570796326795));
    }
    else if (name == "tri")
    {
        p.startNewSubPath (L, M);
        p.lineTo (x (0.25f), T);
        p.lineTo (x (0.75f), B);
        p.lineTo (R, M);
    }
    else if (name == "saw")
    {
        p.startNewSubPath (L, B);
        p.lineTo (R, T);
        p.lineTo (R, B);
    }
    else if (name == "isaw")
    {
        p.startNewSubPath (L, T);
        p.lineTo (R, B);
        p.lineTo (R, T);
    }
    else if (name == "sqr")
    {
        p.startNewSubPath (L, M);
        p.lineTo (L, T);
        p.lineTo (x (0.5f), T);
        p.lineTo (x (0.5f), B);
        p.lineTo (R, B);
        p.lineTo (R, M);
    }
    else if (name == "rand")
    {
        // A fixed "random" staircase so the icon looks the same every time.
        static constexpr int steps[] = { 400, 753, 104, 333, 912, 543 };
        p.startNewSubPath (L, M);
        for (int k = 0; k < 6; ++k)
        {
            // Each step is a share of the height in thousandths, in whole numbers: with D at -20
            // and B at 30, step 753 gives -15 and y 15. Values below 1000 keep the line inside the
            // box.
            const auto y = (float) ((int) D * steps[k] / 1000) + B;
            p.lineTo ((float) (int) (L + (float) k * S / 6.0f), y);
            // The next step starts at this same x, which makes the connecting line vertical.
            p.lineTo ((float) (int) (L + (float) (k + 1) * S / 6.0f), y);
        }
    }
    else if (name == "lowpass")
    {
        const float P = B + 0.75f * D;
        p.startNewSubPath (L, P);
        p.lineTo (x (0.4f), P);
        // The second control point lies above the box and pulls the curve up into a bump before it
        // falls. The high-pass icon mirrors this.
        p.cubicTo (x (0.69f), P, x (0.7f), B + 1.5f * D, R, B);
    }
    else if (name == "hipass")
    {
        const float P = B + 0.75f * D;
        p.startNewSubPath (L, B);
        p.cubicTo (x (0.3f), B + 1.5f * D, x (0.29f), P, x (0.6f), P);
        p.lineTo (R, P);
    }
    else if (name == "bandpass")
    {
        p.startNewSubPath (L, B);
        p.lineTo (x (0.25f), B);
        // Both control points coincide, so the peak reaches three quarters of the way to them:
        // with B at 30 they lie at 7 and the peak at 12.75.
        p.cubicTo (x (0.5f), B + 1.15f * D, x (0.5f), B + 1.15f * D, x (0.75f), B);
        p.lineTo (R, B);
    }
    else if (name == "notch")
    {
        const float P = B + 0.75f * D;
        p.startNewSubPath (L, P);
        p.lineTo (x (0.35f), P);
        // Here the control points lie below the box, at 33 in the same example, and the dip ends
        // at 28.5, just above B.
        p.cubicTo (x (0.5f), B - 0.15f * D, x (0.5f), B - 0.15f * D, x (0.65f), P);
        p.lineTo (R, P);
    }
    else if (name == "lowshelf")
    {
        const float P = B + 0.35f * D;
        const float Q = B + 0.75f * D;
        p.startNewSubPath (L, P);
        p.lineTo (x (0.25f), P);
        // Control points level with their ends make the curve leave and join the two shelves
        // horizontally.
        p.cubicTo (x (0.5f), P, x (0.5f), Q, x (0.75f), Q);
        p.lineTo (R, Q);
    }
    else if (name == "stop")
    {
        // This shape and the three after it run along T, dip to B and return, differing only in
        // the sloped edges: none here, both in rampUpAndDown, the falling one in rampDown and the
        // rising one in rampUp.
        p.startNewSubPath (L, T);
        p.lineTo (x (0.2f), T);
        p.lineTo (x (0.2f), B);
        p.lineTo (x (0.8f), B);
        p.lineTo (x (0.8f), T);
        p.lineTo (R, T);
    }
    else if (name == "rampUpAndDown")
    {
        p.startNewSubPath (L, T);
        p.lineTo (x (0.2f), T);
        p.lineTo (x (0.4f), B);
        p.lineTo (x (0.6f), B);
        p.lineTo (x (0.8f), T);
        p.lineTo (R, T);
    }
    else if (name == "rampDown")
    {
        p.startNewSubPath (L, T);
        p.lineTo (x (0.2f), T);
        p.lineTo (x (0.5f), B);
        p.lineTo (x (0.8f), B);
        p.lineTo (x (0.8f), T);
        p.lineTo (R, T);
    }
    else if (name == "rampUp")
    {
        p.startNewSubPath (L, T);
        p.lineTo (x (0.2f), T);
        p.lineTo (x (0.2f), B);
        p.lineTo (x (0.5f), B);
        p.lineTo (x (0.8f), T);
        p.lineTo (R, T);
    }
    return p;
}
