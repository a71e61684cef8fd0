#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Parameter;

/** Converts count floats in place between the normalised range 0..1 and plain
    units, for a parameter spanning minimum..maximum. */
using ParameterMappingFunction = void (*) (float minimum, float maximum, float* values, size_t count);

/** Gives the text of a rounded integer value, for parameters whose values are names. */
using ParameterCustomText = std::function<std::string (int)>;

/** One value of an integer parameter that is named after (and linked to) another parameter. */
struct ChoiceEntry
{
    /** The text preset files may store for this value; also the id of the linked parameter. */
    std::string name;
    /** The parameter whose id is name, found when the kernel is set up; null until then. */
    Parameter* linkedParameter = nullptr;
};

/** The fixed description of a parameter's range, unit and mapping, copied into
    every parameter built from it. */
struct ParameterTemplate
{
    float minimum = 0.0f;
    float maximum = 1.0f;
    int kind = 0;
    int flags = 0;
    float dspScale = 1.0f;
    std::vector<float> choiceValues;
    std::shared_ptr<const std::vector<ChoiceEntry>> choiceEntries;
    ParameterMappingFunction normalisedToPlain = nullptr;
    ParameterMappingFunction plainToNormalised = nullptr;
    ParameterCustomText customText;
};
