/*
 * Reuses the whole slider container and changes only the slider's style.
 */
#include "ui/containers/KnobContainer.h"

KnobContainer::KnobContainer (const ParameterBase* parameterToShow, const juce::String& captionText,
                              std::vector<std::string> itemLabels)
    : SliderContainer (parameterToShow, captionText, std::move (itemLabels))
{
    // Must follow the base constructor, which sets a linear style; SliderContainer::resized() then
    // sees a rotary slider and drops the margins.
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}
