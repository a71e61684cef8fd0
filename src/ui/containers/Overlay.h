#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A panel shown over the editor's content area. It covers the whole area but
    paints only its panel, so the editor stays visible around it; a press beside
    the panel closes the overlay.
*/
class Overlay : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    int panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0;
    float panelOpacity = 0.85f;

protected:
    juce::Rectangle<int> getPanelBounds() const { return { panelX, panelY, panelWidth, panelHeight }; }
};
