#include "dsp/DryWet.h"

#include "dsp/VectorOps.h"

#include <cmath>

namespace
{
/** gain^exponent that remembers its last result: the mix is usually settled
    for a whole block, so the power function runs about once per block. A gain
    of exactly 0 or 1 stays where it is for any exponent. */
struct PowerCache
{
    float lastGain = -1.0f;
    float lastExponent = 0.0f;
    float lastResult = 0.0f;

    float operator() (float gain, float exponent) noexcept
    {
        if (gain == 0.0f || gain == 1.0f)
            return gain;
        if (gain != lastGain || exponent != lastExponent)
        {
            lastGain = gain;
            lastExponent = exponent;
            lastResult = std::pow (gain, exponent);
        }
        return lastResult;
    }
};
} // namespace

namespace OrvaleDSP
{
DryWet::DryWet()
{
    VectorOps::zero (mixBuffer, blockCapacity);
    VectorOps::zero (dryGain, blockCapacity);
    VectorOps::zero (wetGain, blockCapacity);
    VectorOps::fill (exponent, 1.5f, blockCapacity);
}

void DryWet::reset() {}

void DryWet::mix (const float* dry, float* wet, uint64_t numSamples, const float* mixPercent) noexcept
{
    VectorOps::multiply (mixBuffer, mixPercent, 0.01f, numSamples);
    VectorOps::clamp (mixBuffer, mixBuffer, 0.0f, 1.0f, numSamples);

    if (crossfadeLaw)
    {
        for (uint64_t i = 0; i < numSamples; ++i)
        {
            const float m2 = 2.0f * mixBuffer[i];
            wetGain[i] = std::fmin (std::fmax (m2, 0.0f), 1.0f);
            dryGain[i] = std::fmin (std::fmax (2.0f - m2, 0.0f), 1.0f);
        }

        if (powerCurve)
        {
            PowerCache wetPower, dryPower;
            for (uint64_t i = 0; i < numSamples; ++i)
            {
                wetGain[i] = wetPower (wetGain[i], exponent[i]);
                dryGain[i] = dryPower (dryGain[i], exponent[i]);
            }
        }
    }
    else
    {
        VectorOps::copy (wetGain, mixBuffer, numSamples);
        for (uint64_t i = 0; i < numSamples; ++i)
            dryGain[i] = 1.0f - mixBuffer[i];
    }

    VectorOps::multiply (wet, wet, wetGain, numSamples);
    VectorOps::multiply (dryGain, dryGain, dry, numSamples);
    VectorOps::add (wet, wet, dryGain, numSamples);
}
} // namespace OrvaleDSP
