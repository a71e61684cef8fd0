#pragma once

#include "params/ParameterTemplate.h"

#include <array>
#include <cstddef>

/** The library of 23 ready-made templates from which parameter lists copy the
    common ranges (switches, percentages, frequencies, resonance, rates, times).
    A list builds one while it is constructed and discards it afterwards. */
class StandardParameterTemplates
{
public:
    static constexpr size_t count = 23;

    StandardParameterTemplates();

    /** The template with the given number; numbers past the end give template 0. */
    const ParameterTemplate& operator[] (size_t number) const noexcept;

private:
    std::array<ParameterTemplate, count> templates;
};
