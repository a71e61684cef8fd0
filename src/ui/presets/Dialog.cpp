/*
 * Paints the common background of the dialogs and lends its look to their children, which find it
 * through their parent. The subclass must set the panel in resized(), since paint() works from it.
 */
#include "ui/presets/Dialog.h"

#include "ui/theme/Palette.h"

Dialog::Dialog()
{
    setLookAndFeel (&look);
}

Dialog::~Dialog()
{
    // The component must let go of the look before that member is destroyed, or it would keep a
    // dangling pointer.
    setLookAndFeel (nullptr);
}

void Dialog::paint (juce::Graphics& g)
{
    const float corner = 0.015f * (float) getHeight();

    g.setColour (juce::Colour (Palette::background).withAlpha ((juce::uint8) 0x80));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    const auto p = panel.toFloat();
    const float growX = 0.1f * p.getWidth();
    const float growY = 0.1f * p.getHeight();
    // The backing reaches a tenth of the panel's size beyond each edge: 200 by 40 becomes 240 by
    // 48.
    const juce::Rectangle<float> backing (p.getX() - growX, p.getY() - growY,
                                          juce::jmax (0.0f, p.getWidth() + 2.0f * growX),
                                          juce::jmax (0.0f, p.getHeight() + 2.0f * growY));

    g.setColour (juce::Colour (Palette::accentBlue).darker (2.0f));
    g.fillRoundedRectangle (backing, corner);
}

void Dialog::styleButton (juce::TextButton& button, juce::Colour textOn)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::background).brighter (0.04f));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
    button.setColour (juce::TextButton::textColourOnId, textOn);
}
