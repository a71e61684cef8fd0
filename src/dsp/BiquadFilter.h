#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/BiquadState.h"
#include "dsp/ProcessBlock.h"

#include <atomic>
#include <vector>

/** A resonant multimode second-order filter per channel (optionally several
    sections in series) whose coefficients follow per-sample runs of cutoff,
    resonance and gain, re-evaluated every controlInterval samples.

    Coefficients are recomputed only when an input or the type changed since
    the last segment. Each section's memory survives every coefficient change:
    only prepare() clears it; reset() deliberately leaves it alone, so switching
    the type keeps the sound continuous.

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

    /** Whether every section of the channel holds exactly zero: silence in
        would then give silence out. */
    bool isSilent (uint64_t channel) const noexcept;

    /** The BiquadType used from the next segment on; may be called from any thread. */
    void setType (int newType) noexcept { type.store (newType, std::memory_order_relaxed); }
    int getType() const noexcept { return type.load (std::memory_order_relaxed); }

    /** The coefficients of the last segment processed. */
    const BiquadCoefficients& getCoefficients() const noexcept { return coefficients; }

    /** Sections run in series per channel (at most statesPerChannel). */
    int stageCount = 1;
    /** Sections made per channel by prepare(). */
    int statesPerChannel = 1;

private:
    std::vector<BiquadState> states;
    std::atomic<int> type {BiquadType::LowShelf};
    float lastFrequency = 0.0f;
    float lastResonance = 0.0f;
    float lastGain = 0.0f;
    bool dirty = false;
    int lastType = 0;
    BiquadCoefficients coefficients;
};
