#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace OrvaleDSP
{
/** The kernel's tanh saturation run at eight times the sample rate, so that the
    harmonics it makes above the audio band are filtered out instead of folding
    back below Nyquist as tones that are not in the music.

    Three stages of 2x up- and down-sampling with linear-phase FIR filters: the
    first (host rate to 2x) a Kaiser-windowed lowpass flat to 0.45 x the host
    rate and about 50 dB down from 0.52 x, 60 dB beyond (so a 5 kHz tone's fifth harmonic,
    25 kHz, is gone before it can fold back at 44.1 or 48 kHz); the other two
    half-band filters, whose wide transitions need few taps. The same design
    at every rate, so the delay in host samples is a constant: `latency`. The
    part of the signal that bypasses the saturation (the dry signal of the
    mix) is delayed by the same amount here, so that wet and dry stay aligned.

    prepare() allocates; process() and reset() neither allocate nor lock.
    Two channels at most. Not bit-exact with the plain tanh: the filters pass
    the audio band within a few thousandths of a dB. */
class OversampledSaturation
{
public:
    static constexpr int maxChannels = 2;
    /** Host samples handled per pass, a sub-block; longer blocks take several passes. */
    static constexpr uint64_t subBlockSize = 256;
    static constexpr int numStages = 3;
    static constexpr int factor = 1 << numStages;

    OversampledSaturation();

    /** Sizes every buffer for two channels and clears them. Message thread. */
    void prepare();

    /** Clears the filters' memory and the dry delay (silence in, silence out). */
    void reset() noexcept;

    /** wet[i] = tanh (wet[i]) at eight times the rate (a rational form of tanh,
        see OversamplingRuns::tanh), delayed by `latency`;
        dry[i] delayed by `latency` too (dry may be null). In place, any length. */
    void process (float* wet, float* dry, uint64_t numSamples, int channel) noexcept;

    /** The delay this stage adds, in host samples (the same at every rate). */
    static int getLatency() noexcept;

    /** The coefficients of stage s (0 = host rate to 2x), for tests. */
    const std::vector<float>& getStageFilter (int s) const noexcept { return stageFilters[(size_t) s]; }

private:
    /** One polyphase branch: out[m] (+)= sum over j of taps[j] * newest[m - first - j]. */
    struct Phase
    {
        std::vector<float> taps;
        int first = 0;
    };

    /** A 2x stage: the two phases of the interpolator and of the decimator. */
    struct Stage
    {
        Phase upEven, upOdd;     // outputs 2m and 2m + 1 from input m
        Phase downFromOdd;       // input samples 2i + 1
        Phase downFromEven;      // input samples 2i
        int history = 0;         // samples each branch keeps before its new ones
    };

    /** Per channel and stage: the interpolator's input, the decimator's two
        de-interleaved inputs, each as [history | new samples]. */
    struct StageState
    {
        std::vector<float> upInput;
        std::vector<float> downEven;
        std::vector<float> downOdd;
    };

    struct ChannelState
    {
        std::array<StageState, numStages> stages;
        /** The top rate's run as [alignment delay | new samples]. */
        std::vector<float> top;
        /** The dry signal as [latency | new samples]. */
        std::vector<float> dry;
    };

    void processSubBlock (float* wet, float* dry, uint64_t n, ChannelState& state) noexcept;
    static void correlate (float* out, const float* newest, const Phase& phase, uint64_t count,
                           bool accumulate) noexcept;

    std::array<std::vector<float>, numStages> stageFilters;
    std::array<Stage, numStages> stages;
    std::array<ChannelState, maxChannels> channels;
    std::vector<float> scratchEven, scratchOdd, scratchOut;
    int alignment = 0;
};
} // namespace OrvaleDSP
