#include "dsp/EnvelopeFollower.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace OrvaleDSP;

EnvelopeFollower::EnvelopeFollower()
{
    VectorOps::zero (work, blockCapacity);
    levels.assign ((size_t) numChannels, 0.0f);
}

void EnvelopeFollower::prepare (int newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);
    sensitivity.prepare (newNumChannels, newSampleRate);
    levels.assign ((size_t) std::max (0, newNumChannels), 0.0f);
    VectorOps::zero (work, blockCapacity);
}

void EnvelopeFollower::reset()
{
    std::fill (levels.begin(), levels.end(), 0.0f);
}

float EnvelopeFollower::slopeFactor (float timeMs) const noexcept
{
    // The reciprocal of the time in samples: one call of n samples covers the
    // fraction n * c of the distance to the measured level.
    if (timeMs == 0.0f)
        return 1.0f;
    return (float) (1.0 / ((double) std::max (timeMs, 0.01f) * sampleRate * 0.001));
}

void EnvelopeFollower::follow (const float* input, uint64_t numSamples, uint64_t channel, float attackMs,
                               float releaseMs, const float* sensitivityDb, float* output) noexcept
{
    if (numSamples == 0)
        return;

    float peak;
    if (sensitivityDb != nullptr && VectorOps::isConstant (sensitivityDb, numSamples))
    {
        // Rounding is monotonic, so the largest |x * g| (g > 0) is the largest
        // |x| times g, to the bit: one product instead of a scaled copy.
        peak = VectorOps::maxAbs (input, numSamples) * Gain::gainOfRunValue (sensitivityDb[0]);
    }
    else
    {
        VectorOps::copy (work, input, numSamples);
        sensitivity.process (work, numSamples, GainParameters {0.0f, sensitivityDb});
        peak = VectorOps::maxAbs (work, numSamples);
    }

    // A level that is no number would stay in the follower for good; the
    // kernel hands it finite samples, but the sensitivity may still push the
    // loudest past the float range.
    if (std::isnan (peak))
        peak = 0.0f;
    else if (std::isinf (peak))
        peak = std::numeric_limits<float>::max();

    const float level = std::sqrt (peak);
    const float stored = levels[channel];

    float slope, lower, upper;
    if (level >= stored)
    {
        slope = (level - stored) * slopeFactor (attackMs);
        upper = std::min (level, maxLevel);
        lower = minLevel;
    }
    else
    {
        slope = (level - stored) * slopeFactor (releaseMs);
        lower = std::max (level, minLevel);
        upper = maxLevel;
    }

    VectorOps::ramp (output, stored, slope, numSamples);
    VectorOps::clamp (output, output, lower, upper, numSamples);

    levels[channel] = std::min (std::max (output[numSamples - 1] + slope, lower), upper);

    VectorOps::multiply (output, output, output, numSamples);
}
