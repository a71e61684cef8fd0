#pragma once

#include "dsp/Gain.h"
#include "dsp/ProcessBlock.h"

#include <vector>

/** Tracks the level of a signal per channel at control rate: one peak
    measurement per call, followed by a straight-line glide from the stored
    level towards it at a slope set by the attack or release time.

    The glide runs on the square root of the peak and the result is squared
    again, so the envelope is in linear peak units (full scale = 1) while its
    movement is gentler near zero. The detector hears the input through its own
    sensitivity gain, which changes how hard the envelope is driven without
    touching the audio.
*/
class EnvelopeFollower : public ProcessBlock
{
public:
    EnvelopeFollower();

    /** Stores the layout, prepares the sensitivity gain and clears the levels. */
    void prepare (int numChannels, double sampleRate) override;

    /** Sets every stored level to 0. */
    void reset() override;

    /** Follows numSamples (at most blockCapacity) of one channel's input and
        writes the squared envelope, in [minLevel², maxLevel²], to output.
        The times are single values for the whole call; a time of exactly 0
        jumps to the measured level within the call, other times below 0.01 ms
        count as 0.01 ms. sensitivityDb is a per-sample run in dB (null: 0 dB).
        channel must be below the prepared channel count. */
    void follow (const float* input, uint64_t numSamples, uint64_t channel, float attackMs, float releaseMs,
                 const float* sensitivityDb, float* output) noexcept;

    /** The stored level of a channel, in the square-root domain. */
    float getLevel (uint64_t channel) const noexcept { return levels[channel]; }

    float minLevel = 0.0f;
    float maxLevel = 1.0f;

private:
    float slopeFactor (float timeMs) const noexcept;

    std::vector<float> levels;
    float work[blockCapacity];
    Gain sensitivity;
};
