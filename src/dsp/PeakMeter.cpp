/*
 * Gathers samples in one buffer per channel over successive process() calls and turns their
 * largest magnitude into a dB reading, then starts that channel's collection afresh.
 */
#include "dsp/PeakMeter.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

using namespace OrvaleDSP;

PeakMeter::PeakMeter()
{
    for (auto& channelBuffer : accumulation)
        VectorOps::zero (channelBuffer, blockCapacity);
}

void PeakMeter::reset() {}

void PeakMeter::process (float* buffer, uint64_t numSamples, uint64_t channel, ProcessBlockParameters) noexcept
{
    if (channel >= (uint64_t) maxChannels)
        return;

    uint64_t& collected = fill[channel];
    const uint64_t taken = std::min (numSamples, blockCapacity - collected);
    VectorOps::copy (accumulation[channel] + collected, buffer, taken);
    collected += taken;

    if (collected > window - headroom)
    {
        const float peak = VectorOps::maxAbs (accumulation[channel], collected);
        // Silence gives log10 (0), minus infinity, which max() turns into 0. A peak of 0.5 reads
        // about 94.
        meterValue[channel] = std::max (20.0f * std::log10 (peak) + 100.0f, 0.0f);
        collected = 0;
    }
}
