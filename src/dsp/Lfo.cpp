#include "dsp/Lfo.h"

#include "dsp/SyncedLfoShapes.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

using namespace OrvaleDSP;

namespace
{
constexpr float twoPi = 6.28318548f;
constexpr float halfPi = 1.57079637f;

inline float fractionalPart (float x) noexcept
{
    return x - std::floor (x);
}
} // namespace

Lfo::Lfo()
{
    VectorOps::zero (phaseBuffer, blockCapacity);
    VectorOps::zero (amplitude, blockCapacity);
    VectorOps::zero (scratch, blockCapacity);
    smoothingFilter.setType (BiquadType::Lowpass);
}

void Lfo::prepare (int newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);
    reset();
    smoothingFilter.prepare (newNumChannels, newSampleRate);
    smoothingFilter.controlInterval = blockCapacity;
}

void Lfo::reset()
{
    phase = 0.0f;
}

void Lfo::setWaveform (int shape) noexcept
{
    waveform.store (shape >= LfoShape::Triangle && shape <= LfoShape::Random ? shape : LfoShape::Sine,
                    std::memory_order_relaxed);
}

void Lfo::seedRandom (uint32_t seed) noexcept
{
    freeRandomState = syncedRandomState = seed != 0 ? seed : 0x9e3779b9u;
}

float Lfo::nextRandomValue (uint32_t& state) noexcept
{
    // xorshift32: the C library's rand() takes a lock, which the audio thread
    // must never do. Its top 24 bits give a uniform value in [-1, 1].
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (float) (state >> 8) / (float) 0xffffff * 2.0f - 1.0f;
}

bool Lfo::isSilent (const LfoInputs& inputs, uint64_t numSamples) const noexcept
{
    // The same product as the amplitude below, so "silent" means every output
    // sample of the shape would have been zero.
    return inputs.amount != nullptr && VectorOps::isConstant (inputs.amount, numSamples) &&
           inputs.amount[0] * 0.01f == 0.0f;
}

bool Lfo::render (float* output, uint64_t numSamples, uint64_t channel, const LfoInputs& inputs) noexcept
{
    const auto made = renderShape (output, numSamples, channel, inputs);
    if (made.needsSmoothing)
        smooth (output, numSamples, channel);
    return made.silent && !made.needsSmoothing;
}

void Lfo::renderChannels (float* const* outputs, int numOutputs, uint64_t numSamples, const LfoInputs& inputs,
                          bool* silent) noexcept
{
    startChannels (outputs, numOutputs, numSamples, inputs);
    finishChannels (silent, false);
}

bool Lfo::startChannels (float* const* outputs, int numOutputs, uint64_t numSamples, const LfoInputs& inputs) noexcept
{
    pending.numOutputs = std::clamp (numOutputs, 0, 2);
    pending.numSamples = numSamples;
    for (int c = 0; c < pending.numOutputs; ++c)
    {
        pending.outputs[c] = outputs[c];
        pending.made[c] = renderShape (outputs[c], numSamples, (uint64_t) c, inputs);
    }
    return pending.numOutputs == 2 && pending.made[0].needsSmoothing && pending.made[1].needsSmoothing;
}

Lfo::PendingSmoothing Lfo::pendingSmoothing() noexcept
{
    return {&smoothingFilter, pending.outputs, sideBySide, pending.numSamples};
}

void Lfo::finishChannels (bool* silent, bool smoothingDone) noexcept
{
    const int numOutputs = pending.numOutputs;
    if (!smoothingDone)
    {
        if (numOutputs == 2 && pending.made[0].needsSmoothing && pending.made[1].needsSmoothing)
        {
            smoothingFilter.processChannels (pending.outputs, sideBySide, 2, pending.numSamples);
        }
        else
        {
            for (int c = 0; c < numOutputs; ++c)
                if (pending.made[c].needsSmoothing)
                    smooth (pending.outputs[c], pending.numSamples, (uint64_t) c);
        }
    }

    for (int c = 0; c < numOutputs; ++c)
        silent[c] = pending.made[c].silent && !pending.made[c].needsSmoothing;
    pending = {};
}

Lfo::ShapeResult Lfo::renderShape (float* output, uint64_t numSamples, uint64_t channel,
                                   const LfoInputs& inputs) noexcept
{
    if (numSamples == 0)
        return {true, false};

    const int shape = waveform.load (std::memory_order_relaxed);
    const float stereo = inputs.stereoPhase != nullptr ? inputs.stereoPhase[0] : 0.0f;

    const bool silent = isSilent (inputs, numSamples);

    // At zero amount a shape is made only for the state it carries: the free
    // phase and random timer, and the synced random hold, so that the LFO
    // continues exactly where it would have been when the amount rises.
    if (syncMode.load (std::memory_order_relaxed) == 1 && isPlaying)
    {
        if (!silent || shape == LfoShape::Random)
            renderSynced (numSamples, channel, inputs, shape, stereo);
    }
    else
    {
        renderFree (numSamples, channel, inputs, shape, stereo, !silent);
    }

    if (silent)
    {
        VectorOps::zero (output, numSamples);
        // The smoothing filter only has to ring out what is left in it; from
        // silence, silence in gives silence out.
        return {true, smoothOutput && !smoothingFilter.isSilent (channel)};
    }

    if (inputs.amount != nullptr)
        VectorOps::multiply (amplitude, inputs.amount, 0.01f, numSamples);
    else
        VectorOps::fill (amplitude, 1.0f, numSamples);

    VectorOps::multiply (output, scratch, amplitude, numSamples);
    return {false, smoothOutput};
}

BiquadFilterParameters Lfo::smoothingParameters() noexcept
{
    BiquadFilterParameters smoothing;
    smoothing.frequency = 100.0f;
    smoothing.resonance = -3.0f;
    smoothing.gain = 0.0f;
    return smoothing;
}

void Lfo::smooth (float* output, uint64_t numSamples, uint64_t channel) noexcept
{
    smoothingFilter.process (output, numSamples, channel, smoothingParameters());
}

float Lfo::startPosition (double position, double songPosition, int numerator, float period) noexcept
{
    // Near the song's start the position is taken as it always was, so that
    // renders there keep every sample. Further on, a float holds the position
    // too coarsely for a short period (a 1/32 note wanders by semitones after
    // an hour): whole periods, which change nothing in the shape, are taken
    // off in double first.
    if (std::fabs (position) < exactPositionLimit || !(period > 0.0f) || !std::isfinite (position))
        return (float) songPosition - (float) numerator;

    const double length = (double) period;
    return (float) (position - length * std::floor (position / length));
}

void Lfo::renderSynced (uint64_t numSamples, uint64_t channel, const LfoInputs& inputs, int shape,
                        float stereo) noexcept
{
    float period = syncRate.load (std::memory_order_relaxed) * beatsPerUnit;
    if (shape == LfoShape::Random)
        period *= 0.5f;
    const float halfPeriod = period * 0.5f;

    const double quartersPerSample = (1.0 / (double) (60.0f / bpm)) / sampleRate;
    const float start = startPosition (songPosition - (double) timeSignatureNumerator, songPosition,
                                       timeSignatureNumerator, period);
    const size_t c = channel > 0 ? 1 : 0;

    // Within the run the position advances linearly with the sample index, so
    // the positions, their place in the period and the shape are whole-run
    // vector operations. The later channel lags by |stereo| of a period.
    const bool lags = (c == 1 && stereo >= 0.0f) || (c == 0 && stereo < 0.0f);
    const float shift = c == 1 ? -(period * stereo) : period * stereo;
    SyncedLfoShapes::positions (scratch, start, quartersPerSample, lags, shift, inputs.offset, period, numSamples);

    // Before the song start (pre-roll, or the lagging channel near zero) the
    // position is negative; the wrap folds it into the period so the shapes
    // keep their range.
    SyncedLfoShapes::wrap (scratch, scratch, period, numSamples);

    if (shape != LfoShape::Random)
    {
        SyncedLfoShapes::shape (scratch, scratch, period, shape, numSamples);
        return;
    }

    // The random shape holds a value per channel and draws when a period
    // starts: the only state, so the only per-sample loop.
    for (uint64_t i = 0; i < numSamples; ++i)
    {
        if (scratch[i] > halfPeriod)
        {
            armed[c] = true;
        }
        else if (armed[c])
        {
            armed[c] = false;
            if (numChannels > 1)
            {
                // The leading channel draws; the lagging one picks the value
                // up when its own period starts.
                if (stereo >= 0.0f)
                    held[c] = c == 0 ? nextRandomValue (syncedRandomState) : held[0];
                else
                    held[c] = c == 1 ? nextRandomValue (syncedRandomState) : held[1];
            }
            else
            {
                held[c] = nextRandomValue (syncedRandomState);
            }
        }
        scratch[i] = held[c];
    }
}

void Lfo::advanceFreeRandom (uint64_t numSamples, float periodMs, bool hasStereo, float stereo) noexcept
{
    const float msPerSample = (float) (1000.0 / sampleRate);
    const float halfPeriodMs = periodMs * 0.5f;
    float& r0 = freeRandom[0];
    float& r1 = freeRandom[1];

    for (uint64_t i = 0; i < numSamples; ++i)
    {
        elapsedMs += msPerSample;

        if (!hasStereo)
        {
            if (elapsedMs >= halfPeriodMs)
            {
                r0 = r1 = nextRandomValue (freeRandomState);
                elapsedMs -= halfPeriodMs;
            }
        }
        else if (stereo == 0.0f && r0 != r1)
        {
            r0 = r1 = nextRandomValue (freeRandomState);
        }
        else if (stereo > 0.0f)
        {
            if (elapsedMs >= stereo * periodMs && r0 != r1)
                r1 = r0;
            if (elapsedMs >= halfPeriodMs)
            {
                r0 = nextRandomValue (freeRandomState);
                elapsedMs -= halfPeriodMs;
            }
        }
        else
        {
            if (elapsedMs >= std::fabs (stereo) * periodMs && r0 != r1)
                r0 = r1;
            if (elapsedMs >= halfPeriodMs)
            {
                r1 = nextRandomValue (freeRandomState);
                elapsedMs -= halfPeriodMs;
            }
        }
    }
}

void Lfo::renderFree (uint64_t numSamples, uint64_t channel, const LfoInputs& inputs, int shape, float stereo,
                      bool makeShape) noexcept
{
    float* run = scratch;

    if (channel == 0)
    {
        float periodMs;
        if (syncMode.load (std::memory_order_relaxed) == 1)
            periodMs = 60.0f / bpm * 1000.0f * syncRate.load (std::memory_order_relaxed) * beatsPerUnit;
        else
            periodMs = 1000.0f / std::clamp (inputs.rate != nullptr ? inputs.rate[0] : 1.0f, minRateHz, 80.0f);

        // The random values matter only to the random shape. When it comes
        // back after a pause, it draws a fresh value at once.
        if (shape == LfoShape::Random)
        {
            if (freeRandomIdle)
            {
                elapsedMs = periodMs * 0.5f;
                freeRandomIdle = false;
            }
            advanceFreeRandom (numSamples, periodMs, inputs.stereoPhase != nullptr, stereo);
        }
        else
        {
            freeRandomIdle = true;
        }

        const float increment = periodMs > 0.0f ? (float) ((1.0 / ((double) periodMs * 0.001)) / sampleRate) : 0.0f;
        VectorOps::ramp (run, phase, increment, numSamples);
        VectorOps::fractionalPart (run, run, numSamples);
        phase = fractionalPart (run[numSamples - 1] + increment);

        VectorOps::copy (phaseBuffer, run, numSamples);
    }
    else
    {
        VectorOps::copy (run, phaseBuffer, numSamples);
    }

    // Here the shifted channel leads by the stereo phase, sample by sample.
    if (!makeShape)
        return;

    if (inputs.stereoPhase != nullptr && ((channel >= 1 && stereo >= 0.0f) || (channel == 0 && stereo < 0.0f)))
    {
        VectorOps::add (run, run, inputs.stereoPhase, numSamples);
        VectorOps::add (run, run, 1.0f, numSamples);
        VectorOps::fractionalPart (run, run, numSamples);
    }

    switch (shape)
    {
        case LfoShape::Triangle:
            for (uint64_t i = 0; i < numSamples; ++i)
                run[i] = 4.0f * std::min (run[i], 1.0f - run[i]) - 1.0f;
            break;
        case LfoShape::Saw:
            for (uint64_t i = 0; i < numSamples; ++i)
                run[i] = 2.0f * run[i] - 1.0f;
            break;
        case LfoShape::InverseSaw:
            for (uint64_t i = 0; i < numSamples; ++i)
                run[i] = 1.0f - 2.0f * run[i];
            break;
        case LfoShape::Square:
            for (uint64_t i = 0; i < numSamples; ++i)
                run[i] = run[i] <= 0.5f ? 1.0f : -1.0f;
            break;
        case LfoShape::Random:
            VectorOps::fill (run, channel == 0 ? freeRandom[0] : freeRandom[1], numSamples);
            break;
        case LfoShape::Sine:
        default:
            VectorOps::multiply (run, run, twoPi, numSamples);
            VectorOps::add (run, run, -halfPi, numSamples);
            VectorOps::sin (run, run, numSamples);
            break;
    }
}
