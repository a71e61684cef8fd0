#pragma once

#include <cstdint>
#include <type_traits>

/** Common shape of every DSP building block: a sample rate, a channel count and
    a control interval, set by prepare(); per-channel state is sized there and
    nowhere else, so processing never allocates.
*/
class ProcessBlock
{
public:
    /** Length of every work buffer of the engine: no block is ever asked to
        process more samples than this in one call. */
    static constexpr uint64_t blockCapacity = 4096;

    virtual ~ProcessBlock() = default;

    /** Stores the channel count and sample rate. Blocks with per-channel state
        override this, call it first and then rebuild their state. Not for the
        audio thread. */
    virtual void prepare (int newNumChannels, double newSampleRate)
    {
        numChannels = newNumChannels;
        sampleRate = newSampleRate;
    }

    /** Clears whatever running state the block defines as clearable. */
    virtual void reset() = 0;

    double sampleRate = 44100.0;
    int numChannels = 2;

    /** Samples between control-rate updates (coefficient recomputation). */
    uint64_t controlInterval = 64;
};

/** Parameter record of blocks that take no parameters. */
struct ProcessBlockParameters
{
};

/** A gain in dB: the constant is used when the per-sample run is null. */
struct GainParameters
{
    float gainDb = 0.0f;
    const float* gainDbRun = nullptr;
};

/** Inputs of a biquad: each is a constant plus an optional per-sample run that
    replaces it when present. Frequency in Hz, resonance and gain in dB. */
struct BiquadFilterParameters
{
    float frequency = 1000.0f;
    const float* frequencyRun = nullptr;
    float resonance = 0.0f;
    const float* resonanceRun = nullptr;
    float gain = 0.0f;
    const float* gainRun = nullptr;
};

/** A block that processes one buffer in place and keeps no per-channel state. */
template <typename P>
class MonoProcessBlock : public ProcessBlock
{
public:
    /** Processes numSamples (at most blockCapacity) of buffer in place. */
    virtual void process (float* buffer, uint64_t numSamples, const P& parameters) noexcept = 0;
};

/** A block that processes one channel's buffer in place and keeps state per
    channel index. Empty parameter records are passed by value, others by
    reference. */
template <typename P>
class MultiChannelProcessBlock : public ProcessBlock
{
public:
    using ParameterArgument = std::conditional_t<std::is_empty_v<P>, P, const P&>;

    /** Processes numSamples of one channel in place; channel must be below the
        channel count given to prepare(). */
    virtual void process (float* buffer, uint64_t numSamples, uint64_t channel,
                          ParameterArgument parameters) noexcept = 0;
};
