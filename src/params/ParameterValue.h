#pragma once

#include "params/ParameterSmoother.h"

#include <atomic>
#include <memory>

/** The live value of a parameter as the kernel holds it. Smoothed parameters
    keep it in their smoother; stepped parameters in value, which any thread may
    write and the audio thread reads. */
struct ParameterValue
{
    /** Present only when the parameter is not stepped. */
    std::unique_ptr<ParameterSmoother> smoother;
    /** The current value of a stepped parameter, in DSP units. */
    std::atomic<float> value {0.0f};
    /** Integer parameter without choice values: targets are rounded. */
    bool isInteger = false;
};
