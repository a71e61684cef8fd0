#include "dsp/Gain.h"

#include "dsp/VectorOps.h"

#include <cmath>

using namespace OrvaleDSP;

Gain::Gain()
{
    VectorOps::zero (scratch, blockCapacity);
}

void Gain::reset() {}

void Gain::process (float* buffer, uint64_t numSamples, const GainParameters& parameters) noexcept
{
    // ln(10) / 20: 10^(dB/20) written as an exponential, the form the vector
    // maths offers.
    if (parameters.gainDbRun == nullptr)
    {
        const float gain = (float) std::exp ((double) parameters.gainDb * 0.1151292546497);
        VectorOps::multiply (buffer, buffer, gain, numSamples);
        return;
    }

    // A settled run: the vector exponential of one sample gives every lane the
    // same value, so one evaluation stands for the whole run.
    if (VectorOps::isConstant (parameters.gainDbRun, numSamples))
    {
        const float gain = gainOfRunValue (parameters.gainDbRun[0]);
        if (gain != 1.0f)
            VectorOps::multiply (buffer, buffer, gain, numSamples);
        return;
    }

    VectorOps::multiply (scratch, parameters.gainDbRun, 0.115129255f, numSamples);
    VectorOps::exp (scratch, scratch, numSamples);
    VectorOps::multiply (buffer, buffer, scratch, numSamples);
}

float Gain::gainOfRunValue (float gainDb) noexcept
{
    float gain = gainDb;
    VectorOps::multiply (&gain, &gain, 0.115129255f, 1);
    VectorOps::exp (&gain, &gain, 1);
    return gain;
}
