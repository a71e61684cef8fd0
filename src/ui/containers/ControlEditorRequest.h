#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/**
    One row of the control editor overlay: which parameter to edit, under which
    title, and optionally in a display range other than the parameter's own.
*/
struct ControlEditorRequest
{
    /**
        Converts between parameter and display values: called with the display
        range, a pointer to the value and the direction (0: to the display,
        1: from the display); returns the converted value.
    */
    using MappingFunction = float (*) (float start, float end, float* value, int direction);

    juce::String title;
    const Parameter* parameter = nullptr;
    bool useDisplayMapping = false;
    float mappedDefault = 0.0f;
    juce::String mappedUnit;
    float displayStart = 0.0f;
    float displayEnd = 0.0f;
    void* mappingContext = nullptr;
    MappingFunction mappingFunction = nullptr;
};
