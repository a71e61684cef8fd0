/*
 * Derives a panel rectangle from the component's size, fills it translucently and hides the
 * overlay on a press outside it. Painting and hit testing share that rectangle, so they agree.
 */
#include "ui/containers/Overlay.h"

#include "ui/theme/Palette.h"

void Overlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (Palette::background).withAlpha ((juce::uint8) juce::roundToInt (255.0f * panelOpacity)));
    g.fillRoundedRectangle (getPanelBounds().toFloat(), 0.015f * (float) panelHeight);
}

void Overlay::resized()
{
    const auto w = getWidth(), h = getHeight();
    // At 1000 by 600 the insets are 20 and 6, which leaves a panel of 960 by 588.
    const auto insetX = (int) (0.02 * w);
    const auto insetY = (int) (0.01 * h);
    panelX = insetX;
    panelY = insetY;
    panelWidth = juce::jmax (0, w - 2 * insetX);
    panelHeight = juce::jmax (0, h - 2 * insetY);
}

void Overlay::mouseDown (const juce::MouseEvent& event)
{
    if (! getPanelBounds().contains (event.getPosition()))
        setVisible (false);
}
