#pragma once

#include "dsp/ProcessBlock.h"

namespace OrvaleDSP
{
/** Blends an untouched (dry) signal with a processed (wet) one by a mix in
    percent, per sample.

    With the crossfade law and the power curve (both on by default) the wet gain
    rises as (2m)^1.5 while the dry stays at 1 up to 50 %, both are 1 at 50 %,
    and the dry gain falls as (2 - 2m)^1.5 while the wet stays at 1 above it, so
    neither signal dips around the middle. At 0 % the output is the dry signal
    exactly, at 100 % the wet signal exactly.
*/
class DryWet : public ProcessBlock
{
public:
    DryWet();

    void reset() override;

    /** wet[i] = dry[i] * dryGain[i] + wet[i] * wetGain[i]; mixPercent is clamped
        to 0 ... 100. numSamples must not exceed blockCapacity. A settled mix
        costs one pass at most (none at exactly 100 %) and no power function
        per sample. */
    void mix (const float* dry, float* wet, uint64_t numSamples, const float* mixPercent) noexcept;

    /** Whether mix() would return the dry signal exactly for this run (a
        settled mix of 0 % or less): the wet signal need not be made at all. */
    bool isDryOnly (const float* mixPercent, uint64_t numSamples) noexcept;

    /** Use the crossfade law above; off gives a plain linear blend. */
    bool crossfadeLaw = true;
    /** Raise both crossfade gains to the exponent (1.5). */
    bool powerCurve = true;

private:
    struct Gains
    {
        float dry = 1.0f;
        float wet = 0.0f;
    };

    /** The gains for one mix fraction (0 ... 1). */
    Gains gainsFor (float mixFraction) const noexcept;
    /** The gains of a constant run; false when the run moves. */
    bool settledGains (const float* mixPercent, uint64_t numSamples, Gains& gains) noexcept;

    /** Exponent of the power curve. */
    static constexpr float exponent = 1.5f;

    float mixBuffer[blockCapacity];
    float dryGain[blockCapacity];
    float wetGain[blockCapacity];
};
} // namespace OrvaleDSP
