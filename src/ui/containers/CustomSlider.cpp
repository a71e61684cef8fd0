/*
 * Filters right-button presses out before the slider can start a drag.
 */
#include "ui/containers/CustomSlider.h"

void CustomSlider::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDown (event);
}
