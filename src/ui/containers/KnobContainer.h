#pragma once

#include "ui/containers/SliderContainer.h"

/** A rotary knob under its caption; dragging works both ways. Otherwise a SliderContainer. */
class KnobContainer : public SliderContainer
{
public:
    KnobContainer (const ParameterBase* parameter, const juce::String& caption, std::vector<std::string> itemLabels);
};
