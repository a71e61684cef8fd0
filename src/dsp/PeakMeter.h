#pragma once

#include "dsp/ProcessBlock.h"

/** Collects samples per channel and, once more than window - headroom (960)
    samples are in, turns their peak into a reading of dB + 100: 100 is a peak
    of 1.0, 0 is -100 dBFS or quieter (silence included). Between readings the
    value holds. Two channels only; nothing is cleared by prepare() or reset(),
    so a reading and a partial collection survive both.
*/
class PeakMeter : public MultiChannelProcessBlock<ProcessBlockParameters>
{
public:
    PeakMeter();

    void reset() override;

    /** Collects numSamples of channel 0 or 1 and may update that channel's
        reading. A call that would overfill the collection only takes what fits. */
    void process (float* buffer, uint64_t numSamples, uint64_t channel, ProcessBlockParameters) noexcept override;

    /** The last reading of channel 0 or 1. */
    float getMeterValue (uint64_t channel) const noexcept { return meterValue[channel]; }

    uint64_t headroom = 64;
    uint64_t window = 1024;

private:
    static constexpr int maxChannels = 2;
    uint64_t fill[maxChannels] = {};
    float accumulation[maxChannels][blockCapacity];
    float meterValue[maxChannels] = {};
};
