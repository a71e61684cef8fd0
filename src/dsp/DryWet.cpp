#include "dsp/DryWet.h"

#include "dsp/VectorOps.h"

#include <cmath>

namespace OrvaleDSP
{
DryWet::DryWet()
{
    VectorOps::zero (mixBuffer, blockCapacity);
    VectorOps::zero (dryGain, blockCapacity);
    VectorOps::zero (wetGain, blockCapacity);
    VectorOps::fill (exponent, 1.5f, blockCapacity);
}

void DryWet::reset()
{
}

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
            // A gain of exactly 0 or 1 stays where it is for any exponent, which
            // spares the power function on the two flat halves of the law.
            for (uint64_t i = 0; i < numSamples; ++i)
            {
                if (wetGain[i] != 1.0f && wetGain[i] != 0.0f)
                    wetGain[i] = std::pow (wetGain[i], exponent[i]);
                if (dryGain[i] != 1.0f && dryGain[i] != 0.0f)
                    dryGain[i] = std::pow (dryGain[i], exponent[i]);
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
