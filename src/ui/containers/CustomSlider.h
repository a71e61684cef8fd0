#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The slider of the slider and knob containers. A right-button press leaves the
    value alone, so the container can open the control editor without the knob
    jumping; every other press is the framework's usual slider handling.
*/
class CustomSlider : public juce::Slider
{
public:
    void mouseDown (const juce::MouseEvent&) override;
};
