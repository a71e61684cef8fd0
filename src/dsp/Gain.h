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
        exceed blockCapacity. Gains below about -758 dB give silence. */
    void process (float* buffer, uint64_t numSamples, const GainParameters& parameters) noexcept override;

private:
    float scratch[blockCapacity];
};
