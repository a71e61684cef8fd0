#pragma once

#include <memory>
#include <vector>

/** Where the DSP finds one parameter's per-sample run for the current block:
    the smoother's buffer, and for modulated parameters buffers of its own that
    start each block as a copy of the smoothed values and that the kernel then
    overwrites with the modulated ones. */
struct ParameterBuffer
{
    /** The smoother buffer of the parameter (borrowed); null until the first
        rendered block and for stepped parameters. */
    const float* values = nullptr;

    /** Owned modulation buffers of 4096 floats each; empty unless the parameter is modulated. */
    std::vector<std::unique_ptr<float[]>> modulationBuffers;

    /** Modulation buffers are chosen by channel when true. */
    bool perChannel = true;
};
