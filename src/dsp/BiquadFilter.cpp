#include "dsp/BiquadFilter.h"

#include <algorithm>

void BiquadFilter::prepare (int newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);

    if ((float) newSampleRate != coefficients.sampleRate)
        dirty = true;
    coefficients.sampleRate = (float) newSampleRate;

    states.assign ((size_t) std::max (0, newNumChannels) * (size_t) std::max (0, statesPerChannel), BiquadState {});
}

void BiquadFilter::reset() {}

bool BiquadFilter::isSilent (uint64_t channel) const noexcept
{
    for (int stage = 0; stage < statesPerChannel; ++stage)
    {
        const size_t index = (size_t) channel + (size_t) stage * (size_t) numChannels;
        if (index < states.size() && (states[index].z1 != 0.0 || states[index].z2 != 0.0))
            return false;
    }
    return true;
}

void BiquadFilter::process (float* buffer, uint64_t numSamples, uint64_t channel,
                            const BiquadFilterParameters& parameters) noexcept
{
    const bool followsRuns = parameters.frequencyRun != nullptr && parameters.resonanceRun != nullptr;
    const uint64_t segmentLength =
        followsRuns ? std::min (std::max<uint64_t> (controlInterval, 1), numSamples) : numSamples;
    const int stages = std::min (stageCount, statesPerChannel);

    for (uint64_t offset = 0; offset < numSamples; offset += segmentLength)
    {
        const uint64_t length = std::min (segmentLength, numSamples - offset);

        const float f = parameters.frequencyRun != nullptr ? parameters.frequencyRun[offset] : parameters.frequency;
        const float r = parameters.resonanceRun != nullptr ? parameters.resonanceRun[offset] : parameters.resonance;
        const float g = parameters.gainRun != nullptr ? parameters.gainRun[offset] : parameters.gain;
        const int currentType = type.load (std::memory_order_relaxed);

        if (dirty || f != lastFrequency || r != lastResonance || g != lastGain || currentType != lastType)
        {
            coefficients.computeCoefficients (f, r, g, currentType);
            lastFrequency = f;
            lastResonance = r;
            lastGain = g;
            lastType = currentType;
            dirty = false;
        }

        const double b0 = coefficients.b0, b1 = coefficients.b1, b2 = coefficients.b2;
        const double a1 = coefficients.a1, a2 = coefficients.a2;

        for (int stage = 0; stage < stages; ++stage)
        {
            BiquadState& state = states[(size_t) channel + (size_t) stage * (size_t) numChannels];
            double z1 = state.z1, z2 = state.z2;
            float* samples = buffer + offset;

            for (uint64_t i = 0; i < length; ++i)
            {
                const double x = samples[i];
                const double y = b0 * x + z1;
                z1 = b1 * x - a1 * y + z2;
                z2 = b2 * x - a2 * y;
                samples[i] = (float) y;
            }

            state.z1 = z1;
            state.z2 = z2;
        }
    }
}
