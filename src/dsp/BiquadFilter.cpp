/*
 * Filters channel buffers in place through biquad sections whose inputs are fixed values or
 * per-sample runs. prepare() sizes the delay states and the per-channel coefficient caches, so it
 * must come before processing. process() cuts a block into control steps, takes one coefficient
 * set from coefficientsAt() at the start of each, and carries the delay states across steps and
 * blocks. processChannels() handles several channels and an optional second filter in series,
 * jointly through processFused when fuses() allows it and otherwise by calling process() channel
 * by channel.
 */
#include "dsp/BiquadFilter.h"

#include "dsp/BiquadFilterPass-inl.h"
#include "dsp/BiquadSections.h"

#include <algorithm>
#include <cmath>


void BiquadFilter::prepare (int newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);

    coefficients.sampleRate = (float) newSampleRate;

    const size_t channels = (size_t) std::max (0, newNumChannels);
    // Assigning also zeroes the delay memory, so a running signal loses its tail here. A negative
    // count is treated as zero.
    states.assign (channels * (size_t) std::max (0, statesPerChannel), BiquadState {});

    // Every channel recomputes its coefficients at its first step: for the
    // new rate, and after the type was set while no step ran.
    channelCoefficients.assign (channels, ChannelCoefficients {});
    // Each cached set designs with its own sampleRate, which would otherwise stay at the struct's
    // default of 44100.
    for (auto& channel : channelCoefficients)
        channel.coefficients.sampleRate = coefficients.sampleRate;
}

void BiquadFilter::reset() {}

// The sections are recursive, so a NaN or infinity in a delay state would feed back into later
// samples. Only the affected section is zeroed, both values together; the others keep their tails.
// Returns whether anything was cleared.
bool BiquadFilter::clearNonFiniteMemory() noexcept
{
    bool cleared = false;
    for (auto& state : states)
    {
        if (!std::isfinite (state.z1) || !std::isfinite (state.z2))
        {
            state = BiquadState {};
            cleared = true;
        }
    }
    return cleared;
}

// Compares with exact zero, so a decaying tail counts as sound however small it is. It looks at
// every allocated stage, including those beyond stageCount.
bool BiquadFilter::isSilent (uint64_t channel) const noexcept
{
    for (int stage = 0; stage < statesPerChannel; ++stage)
    {
        // States lie stage by stage: with two channels, channel 1 of stage 1 is at 1 + 1 * 2 = 3.
        const size_t index = (size_t) channel + (size_t) stage * (size_t) numChannels;
        if (index < states.size() && (states[index].z1 != 0.0 || states[index].z2 != 0.0))
            return false;
    }
    return true;
}

// Returns the channel's cached set, refreshed if an input has changed. The caller must keep
// channel within the prepared count and offset within the runs. A given tangent must belong to the
// frequency at this offset and to this filter's rate, as it is used unchecked. The reference
// points into the cache, so a later call for the same channel can change what it refers to.
const BiquadCoefficients& BiquadFilter::coefficientsAt (uint64_t channel, const BiquadFilterParameters& parameters,
                                                        uint64_t offset, const ChannelCoefficients* source,
                                                        const float* tangent) noexcept
{
    const float f = parameters.frequencyRun != nullptr ? parameters.frequencyRun[offset] : parameters.frequency;
    const float r = parameters.resonanceRun != nullptr ? parameters.resonanceRun[offset] : parameters.resonance;
    const float g = parameters.gainRun != nullptr ? parameters.gainRun[offset] : parameters.gain;
    // Read once, so that the comparison, the design and the cached type agree even if the type is
    // set meanwhile.
    const int currentType = type.load (std::memory_order_relaxed);

    // The coefficients are a pure function of these inputs and the rate, so a
    // channel that keeps its own set gets exactly what recomputing would give.
    auto& cached = channelCoefficients[(size_t) channel];
    if (!cached.valid || f != cached.frequency || r != cached.resonance || g != cached.gain ||
        currentType != cached.type)
    {
        // A filter in series with the same inputs (the double filter) takes
        // the set its predecessor has just computed.
        if (source != nullptr && source->valid && source->frequency == f && source->resonance == r &&
            source->gain == g && source->type == currentType &&
            source->coefficients.sampleRate == cached.coefficients.sampleRate)
        {
            // Q comes along too, because a later step with unchanged resonance reuses it without
            // asking the source.
            cached.q = source->q;
            cached.coefficients = source->coefficients;
        }
        else
        {
            // Q depends on the resonance alone, so a sweep of the cutoff skips the power function.
            if (!cached.valid || r != cached.resonance)
                cached.q = BiquadCoefficients::qFromResonance (r);
            if (tangent != nullptr)
                cached.coefficients.computeFromTangent (*tangent, r, g, currentType, cached.q);
            else
                cached.coefficients.computeCoefficients (f, r, g, currentType, cached.q);
        }
        cached.valid = true;
        cached.frequency = f;
        cached.resonance = r;
        cached.gain = g;
        cached.type = currentType;
    }
    return cached.coefficients;
}

// numBuffers must be at least 1, since the last channel's index is numBuffers - 1.
void BiquadFilter::keepLastCoefficients (int numBuffers, BiquadFilter* next) noexcept
{
    // What the last coefficientsAt() call of each filter returned.
    coefficients = channelCoefficients[(size_t) numBuffers - 1].coefficients;
    if (next != nullptr)
        next->coefficients = next->channelCoefficients[(size_t) numBuffers - 1].coefficients;
}

// Short steps need both the frequency and the resonance run; with either missing, one set, read at
// offset 0, serves the whole block. With an interval of 8, 512 samples give steps of 8 and a block
// of 5 gives 5. An interval of 0 becomes 1, as process() would otherwise never advance.
uint64_t BiquadFilter::stepLengthFor (const BiquadFilterParameters& parameters, uint64_t numSamples) const noexcept
{
    const bool followsRuns = parameters.frequencyRun != nullptr && parameters.resonanceRun != nullptr;
    return followsRuns ? std::min (std::max<uint64_t> (controlInterval, 1), numSamples) : numSamples;
}

void BiquadFilter::process (float* buffer, uint64_t numSamples, uint64_t channel,
                            const BiquadFilterParameters& parameters) noexcept
{
    if (channel >= channelCoefficients.size())
        return;

    const uint64_t stepLength = stepLengthFor (parameters, numSamples);
    // States exist for statesPerChannel stages only, so a larger stageCount must not index past
    // them.
    const int stages = std::min (stageCount, statesPerChannel);

    for (uint64_t offset = 0; offset < numSamples; offset += stepLength)
    {
        // The last step may be shorter: 20 samples in steps of 8 run as 8, 8 and 4.
        const uint64_t length = std::min (stepLength, numSamples - offset);
        const BiquadCoefficients& c = coefficientsAt (channel, parameters, offset);

        // Stages share one coefficient set, and each filters the output the previous one left in
        // the buffer.
        for (int stage = 0; stage < stages; ++stage)
        {
            BiquadState& state = states[(size_t) channel + (size_t) stage * (size_t) numChannels];
            BiquadSections::Section section;
            section.load (c, state);
            float* samples = buffer + offset;
            for (uint64_t i = 0; i < length; ++i)
                samples[i] = section.tick (samples[i]);
            section.store (state);
        }
    }
    if (numSamples > 0)
        coefficients = channelCoefficients[(size_t) channel].coefficients;
}

// A joint pass needs one or two channels, a single stage per filter, and the same step length
// throughout. One channel on runs and another on fixed values would give, say, 8 against 512, and
// is refused. Reads parameters[0], so numBuffers must be at least 1.
bool BiquadFilter::fuses (const BiquadFilterParameters* parameters, int numBuffers, uint64_t numSamples,
                          const BiquadFilter* next) const noexcept
{
    const uint64_t stepLength = stepLengthFor (parameters[0], numSamples);
    bool fusable = numBuffers <= 2 && (size_t) numBuffers <= channelCoefficients.size() &&
                   std::min (stageCount, statesPerChannel) == 1;
    for (int k = 1; k < numBuffers; ++k)
        fusable = fusable && stepLengthFor (parameters[k], numSamples) == stepLength;
    if (next != nullptr)
        fusable = fusable && (size_t) numBuffers <= next->channelCoefficients.size() &&
                  std::min (next->stageCount, next->statesPerChannel) == 1 &&
                  next->stepLengthFor (parameters[0], numSamples) == stepLength;
    return fusable;
}

void BiquadFilter::processChannels (float* const* buffers, const BiquadFilterParameters* parameters, int numBuffers,
                                    uint64_t numSamples, BiquadFilter* next) noexcept
{
    if (numBuffers <= 0 || numSamples == 0)
        return;

    const uint64_t stepLength = stepLengthFor (parameters[0], numSamples);
    if (!fuses (parameters, numBuffers, numSamples, next))
    {
        // Finishing this filter on every channel before the next one starts keeps the series
        // order, as channels share no delay state.
        for (int k = 0; k < numBuffers; ++k)
            process (buffers[k], numSamples, (uint64_t) k, parameters[k]);
        if (next != nullptr)
            for (int k = 0; k < numBuffers; ++k)
                next->process (buffers[k], numSamples, (uint64_t) k, parameters[k]);
        return;
    }

    BiquadSections::NothingAlongside nothing;
    // Channel count and the presence of next are template arguments, so each combination needs its
    // own call. fuses() has already limited the count to 1 or 2.
    if (numBuffers == 2)
    {
        if (next != nullptr)
            processFused<2, true> (buffers, parameters, numSamples, stepLength, next, nothing);
        else
            processFused<2, false> (buffers, parameters, numSamples, stepLength, next, nothing);
    }
    else
    {
        if (next != nullptr)
            processFused<1, true> (buffers, parameters, numSamples, stepLength, next, nothing);
        else
            processFused<1, false> (buffers, parameters, numSamples, stepLength, next, nothing);
    }
}
