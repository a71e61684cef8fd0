#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/BiquadState.h"
#include "dsp/ProcessBlock.h"

#include <atomic>
#include <vector>

/** A resonant multimode second-order filter per channel (optionally several
    sections in series) whose coefficients follow per-sample runs of cutoff,
    resonance and gain, re-evaluated every step of controlInterval samples.

    Coefficients are recomputed only when an input or the type changed since
    the channel's last step. Each section's memory survives every coefficient
    change: only prepare() clears it; reset() deliberately leaves it alone, so
    switching the type keeps the sound continuous.

    The frequency must stay inside (0, sampleRate / 2); the caller clamps it.
*/
class BiquadFilter : public MultiChannelProcessBlock<BiquadFilterParameters>
{
public:
    /** Stores the layout, marks the coefficients for recomputation when the
        rate changed and recreates every section with cleared memory. */
    void prepare (int numChannels, double sampleRate) override;

    /** Leaves every section's memory untouched (see the class note). */
    void reset() override;

    /** Filters numSamples of one channel in place with that channel's sections. */
    void process (float* buffer, uint64_t numSamples, uint64_t channel,
                  const BiquadFilterParameters& parameters) noexcept override;

    /** Filters the same numSamples of channels 0 ... numBuffers - 1 (at most
        two; channel k in buffers[k] with parameters[k]) through this filter
        and then, when next is given, through next, in one pass. The output is
        exactly that of process() on every channel followed by next->process()
        on every channel; the channels' and sections' independent recursions
        simply run side by side. Layouts it does not fuse (several stages per
        filter, different control intervals) take those calls instead. */
    void processChannels (float* const* buffers, const BiquadFilterParameters* parameters, int numBuffers,
                          uint64_t numSamples, BiquadFilter* next = nullptr) noexcept;

    /** Clears the memory of every section that holds a NaN or an infinity,
        which would otherwise stay there for good; true when any did. */
    bool clearNonFiniteMemory() noexcept;

    /** Whether every section of the channel holds exactly zero: silence in
        would then give silence out. */
    bool isSilent (uint64_t channel) const noexcept;

    /** The BiquadType used from the next step on; may be called from any thread. */
    void setType (int newType) noexcept { type.store (newType, std::memory_order_relaxed); }
    int getType() const noexcept { return type.load (std::memory_order_relaxed); }

    /** The coefficients of the last step processed. */
    const BiquadCoefficients& getCoefficients() const noexcept { return coefficients; }

    /** Sections run in series per channel (at most statesPerChannel). */
    int stageCount = 1;
    /** Sections made per channel by prepare(). */
    int statesPerChannel = 1;

private:
    /** The inputs of a channel's current coefficients and the Q they gave. */
    struct ChannelCoefficients
    {
        bool valid = false;
        float frequency = 0.0f;
        float resonance = 0.0f;
        float gain = 0.0f;
        int type = 0;
        float q = 1.0f;
        BiquadCoefficients coefficients;
    };

    /** The coefficients of the channel's step starting at offset, recomputed
        only when an input differs from the channel's last ones (or copied from
        source, a predecessor's entry, when that was computed from the same
        inputs). A caller that has taken the step's prewarping tangent already
        passes it as tangent. */
    const BiquadCoefficients& coefficientsAt (uint64_t channel, const BiquadFilterParameters& parameters,
                                              uint64_t offset, const ChannelCoefficients* source = nullptr,
                                              const float* tangent = nullptr) noexcept;
    /** Sets getCoefficients() after a fused pass: the set of the last step
        of the last channel (of next too, when given). */
    void keepLastCoefficients (int numBuffers, BiquadFilter* next) noexcept;
    uint64_t stepLengthFor (const BiquadFilterParameters& parameters, uint64_t numSamples) const noexcept;

    /** The fused pass over numBuffers channels (and next, inSeries); for two
        channels, alongside (i) is called after sample i of both is filtered,
        so that independent work can share the pass (see FilterSchedule). */
    template <int numBuffers, bool inSeries, typename Alongside>
    void processFused (float* const* buffers, const BiquadFilterParameters* parameters, uint64_t numSamples,
                       uint64_t stepLength, BiquadFilter* next, Alongside& alongside) noexcept;
    /** Whether processChannels() would run these channels in one fused pass. */
    bool fuses (const BiquadFilterParameters* parameters, int numBuffers, uint64_t numSamples,
                const BiquadFilter* next) const noexcept;

    // The kernel's schedule runs other work inside a fused pass; nothing else
    // reaches the filter's memory or its private passes.
    friend class FilterSchedule;

    std::vector<BiquadState> states;
    std::vector<ChannelCoefficients> channelCoefficients;
    std::atomic<int> type {BiquadType::LowShelf};
    BiquadCoefficients coefficients;
};
