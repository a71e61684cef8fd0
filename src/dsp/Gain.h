#pragma once

#include "dsp/ProcessBlock.h"

/** Multiplies a buffer by a gain given in dB, either one constant or a
    per-sample run. Stateless apart from a scratch buffer. */
class Gain : public MonoProcessBlock<GainParameters>
{
public:
    Gain();

    void reset() override;

    /** Applies the run when present, otherwise the constant. numSamples must not
        exceed blockCapacity. Gains below about -758 dB give silence. A settled
        run costs one multiply pass (none at 0 dB). */
    void process (float* buffer, uint64_t numSamples, const GainParameters& parameters) noexcept override;

    /** The linear gain a run sample of gainDb gives, computed exactly as the
        per-sample path computes it (vector exponential). */
    static float gainOfRunValue (float gainDb) noexcept;

private:
    float scratch[blockCapacity];
};
