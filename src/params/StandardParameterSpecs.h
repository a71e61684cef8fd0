#pragma once

#include "params/ParameterSpec.h"

#include <array>
#include <cstddef>

/** The library of 23 ready-made specs from which parameter lists copy the
    common ranges (switches, percentages, frequencies, resonance, rates, times).
    A list builds one while it is constructed and discards it afterwards. */
class StandardParameterSpecs
{
public:
    static constexpr size_t count = 23;

    StandardParameterSpecs();

    /** The spec with the given number; numbers past the end give spec 0. */
    const ParameterSpec& operator[] (size_t number) const noexcept;

private:
    std::array<ParameterSpec, count> specs;
};
