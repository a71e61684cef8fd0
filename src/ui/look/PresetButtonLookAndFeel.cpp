/*
 * Draws rounded push buttons and pill-shaped toggles, and derives the button and label fonts from
 * component height. Both paint methods take the on or off fill from the component, lighten it
 * under the mouse, then add an outline. A push button picks its fill by whether it is held down, a
 * toggle by its toggle state. Nothing is kept between calls.
 */
#include "ui/look/PresetButtonLookAndFeel.h"

#include "ui/theme/UIMetrics.h"
#include "ui/theme/SharedTypeface.h"

namespace
{
constexpr float highlightFactor = 0.9259259f;
constexpr float disabledFactor = 0.71428573f;

// Moves each channel about 7% of the way to white: 0 becomes 18, while 255 stays, so a white
// button shows no highlight.
juce::Colour brighten (juce::Colour c)
{
    auto channel = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * highlightFactor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Scales channels towards black, so 255 becomes 182 and 0 stays 0. Alpha is untouched.
juce::Colour darken (juce::Colour c)
{
    auto channel = [] (juce::uint8 v) { return (juce::uint8) ((float) v * disabledFactor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

juce::Font PresetButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return SharedTypeface::font (0.7f * (float) buttonHeight);
}

juce::Font PresetButtonLookAndFeel::getLabelFont (juce::Label& label)
{
    return SharedTypeface::font (0.8f * (float) label.getHeight());
}

juce::Font PresetButtonLookAndFeel::getPopupMenuFont()
{
    // Menu text never drops below 15, which takes over once the base font height is under 18.75.
    return SharedTypeface::font (juce::jmax (15.0f, 0.8f * UIMetrics::baseFontHeight()));
}

void PresetButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool highlighted, bool down)
{
    auto colour = button.findColour (down ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    if (highlighted)
        colour = brighten (colour);

    const auto bounds = button.getLocalBounds().toFloat();
    // Integer division: a 30 pixel high button gets a corner of 7.
    const auto corner = (float) (button.getHeight() / 4);
    g.setColour (colour);
    g.fillRoundedRectangle (bounds, corner);

    auto outline = button.findColour (juce::TextButton::textColourOnId);
    if (! button.isEnabled())
        outline = darken (outline);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds, corner, 2.0f);
}

void PresetButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                             : juce::TextButton::buttonColourId);
    if (highlighted)
        colour = brighten (colour);

    // Leaves 2 pixels at each side and 1 above and below. The clamp keeps the size from going
    // negative on a button that has not been laid out yet.
    const auto area = juce::Rectangle<float> (2.0f, 1.0f, (float) juce::jmax (0, button.getWidth() - 4),
                                              (float) juce::jmax (0, button.getHeight() - 2));
    const auto corner = area.getHeight() / 2.0f;
    g.setColour (colour);
    g.fillRoundedRectangle (area, corner);

    const auto outline = button.findColour (juce::TextButton::textColourOffId);
    // Only the exact value zero turns the outline off. The text below is white whatever this
    // colour is.
    if (outline.getARGB() != 0x00000000)
    {
        g.setColour (outline);
        g.drawRoundedRectangle (area, corner, 0.04f * area.getHeight());
    }

    // The text shrinks with low buttons: a height of 22 gives an area of 20 and a font of at most
    // 16.
    const auto fontHeight = juce::jmin (UIMetrics::baseFontHeight(), 0.8f * area.getHeight());
    g.setColour (juce::Colours::white);
    g.setFont (SharedTypeface::font (fontHeight));
    g.drawFittedText (button.getButtonText(), area.toNearestInt(), juce::Justification::centred, 2);
}
