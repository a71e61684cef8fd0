#include "dsp/DryWet.h"

#include "dsp/VectorOps.h"

#include <cmath>

namespace
{
/** gain^exponent that remembers its last result: a ramping mix still repeats
    gains of exactly 0 and 1 for whole blocks. A gain of exactly 0 or 1 stays
    where it is for any exponent. */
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

/** min (max (x, 0), 1) for the values a clamped mix produces; plain comparisons
    compile to two instructions where fmin/fmax would call the library. */
inline float unitClamp (float x) noexcept
{
    x = x > 0.0f ? x : 0.0f;
    return x < 1.0f ? x : 1.0f;
}
} // namespace

namespace OrvaleDSP
{
DryWet::DryWet()
{
    VectorOps::zero (mixBuffer, blockCapacity);
    VectorOps::zero (dryGain, blockCapacity);
    VectorOps::zero (wetGain, blockCapacity);
}

void DryWet::reset() {}

DryWet::Gains DryWet::gainsFor (float mixFraction) const noexcept
{
    if (!crossfadeLaw)
        return {1.0f - mixFraction, mixFraction};

    const float m2 = 2.0f * mixFraction;
    Gains gains {unitClamp (2.0f - m2), unitClamp (m2)};
    if (powerCurve)
    {
        PowerCache power;
        gains.dry = power (gains.dry, exponent);
        gains.wet = power (gains.wet, exponent);
    }
    return gains;
}

bool DryWet::settledGains (const float* mixPercent, uint64_t numSamples, Gains& gains) noexcept
{
    if (numSamples == 0 || !VectorOps::isConstant (mixPercent, numSamples))
        return false;

    // The same arithmetic as the per-sample path, once.
    float m = mixPercent[0];
    VectorOps::multiply (&m, &m, 0.01f, 1);
    VectorOps::clamp (&m, &m, 0.0f, 1.0f, 1);
    gains = gainsFor (m);
    return true;
}

bool DryWet::isDryOnly (const float* mixPercent, uint64_t numSamples) noexcept
{
    Gains gains;
    return settledGains (mixPercent, numSamples, gains) && gains.dry == 1.0f && gains.wet == 0.0f;
}

void DryWet::mix (const float* dry, float* wet, uint64_t numSamples, const float* mixPercent) noexcept
{
    Gains settled;
    if (settledGains (mixPercent, numSamples, settled))
    {
        // A settled mix: exactly 100 % wet leaves the wet signal as it is,
        // exactly 0 % is the dry signal, anything between one pass.
        if (settled.dry == 0.0f && settled.wet == 1.0f)
            return;
        if (settled.dry == 1.0f && settled.wet == 0.0f)
        {
            VectorOps::copy (wet, dry, numSamples);
            return;
        }
        for (uint64_t i = 0; i < numSamples; ++i)
            wet[i] = wet[i] * settled.wet + dry[i] * settled.dry;
        return;
    }

    VectorOps::multiply (mixBuffer, mixPercent, 0.01f, numSamples);
    VectorOps::clamp (mixBuffer, mixBuffer, 0.0f, 1.0f, numSamples);

    if (crossfadeLaw)
    {
        for (uint64_t i = 0; i < numSamples; ++i)
        {
            const float m2 = 2.0f * mixBuffer[i];
            wetGain[i] = unitClamp (m2);
            dryGain[i] = unitClamp (2.0f - m2);
        }

        if (powerCurve)
        {
            PowerCache wetPower, dryPower;
            for (uint64_t i = 0; i < numSamples; ++i)
            {
                wetGain[i] = wetPower (wetGain[i], exponent);
                dryGain[i] = dryPower (dryGain[i], exponent);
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
