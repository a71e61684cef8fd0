#pragma once

#include "dsp/BiquadFilter.h"
#include "dsp/DryWet.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/FilterDSPKernel.h"
#include "dsp/Gain.h"
#include "dsp/Lfo.h"
#include "dsp/OversampledSaturation.h"
#include "dsp/PeakMeter.h"
#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterBufferList.h"

#include <array>
#include <atomic>
#include <utility>
#include <vector>

/** The filter plug-in's kernel.

    Per host block it applies the input gain; then, in sub-blocks of 256
    samples, it follows the envelope, runs the LFO, forms the cutoff in notes
    (base cutoff + 0.88 x envelope x amount + 64 x LFO), holds it between note 22
    (about 29 Hz) and 95 % of Nyquist, and filters with one or two biquads whose
    coefficients follow the cutoff every 8 samples. Over the whole block it then
    saturates with tanh, applies the output gain and blends with the dry input.
    It publishes the envelope and LFO meters per sub-block and the modulated
    cutoff and resonance per block.

    NaN and infinite samples in the input or the key are taken as silence
    before any stage keeps state from them, so one bad sample costs nothing
    but itself; the output is always finite.

    Mono or stereo only (two channels at most), at most 4096 samples per call.
    process() neither allocates nor locks: every buffer is made by the
    constructor or prepareBlocks(). The engine sets no floating-point mode; the
    processor is expected to flush denormals while it processes.
*/
class OrvaleFilterDSPKernel : public FilterDSPKernel
{
public:
    OrvaleFilterDSPKernel();
    ~OrvaleFilterDSPKernel() override;

    /** Prepares every block for the kernel's channel count and rate, returns
        both filters to lowpass with an 8-sample control interval, and seeds the
        LFO's random generator. Message thread, while no block is processed. */
    void prepareBlocks() override;

    /** Processes numSamples of inputs[0] into outputs[0] (in place is fine).
        Passes the audio through unchanged until prepareBlocks() has run.

        When inputs has a second entry whose channel 0 is set, that entry is the
        key: channel c of it (or channel 0 when channel c is null, so a mono key
        drives every channel) feeds the envelope follower of channel c instead
        of the input after the input gain. A mono kernel with a two-channel key
        follows both key channels together (the larger magnitude of the two,
        sample by sample). The key is only read, before any output is written,
        and must hold numSamples samples per channel.

        When inputTap is set, it is shown the input after the input gain once
        per call, before the filters run. */
    void process (uint64_t numSamples) override;

    /** Filter type, LFO sync mode, sync rate and waveform, and the double filter.
        Any thread: only stores values the audio thread reads at sub-block or
        step boundaries. */
    void steppedParameterChanged (uint64_t index, float value) override;

    /** Resets both filters, which leaves their memory alone (see BiquadFilter). */
    void reset() override;

    /** Runs the saturation at eight times the rate (see OversampledSaturation)
        instead of the plain tanh, with the dry signal delayed to match. Off by
        default; switching on clears the oversampling filters. Audio thread,
        between blocks. */
    void setOversampledSaturation (bool on) noexcept override;
    bool isSaturationOversampled() const noexcept override { return oversampledSaturation; }
    int getOversampledSaturationLatency() const noexcept override;

    /** Keeps random patches musical: resonance within -10 ... +3 dB and the mix
        within 50 ... 100 %; other values pass unchanged. Message thread. */
    float randomiseValue (const std::vector<ChosenValue>& chosenValues, int index, float value) override;

    /** Writes the modulated cutoff (in notes) into the Frequency run and
        publishes the modulated parameters' monitor values. Called at the end of
        every process(). */
    void publishModulation (uint64_t numSamples) noexcept;

    /** The parameters whose runs the kernel modulates: (index, perChannel).
        A constant table, never destroyed: hosts may still run audio while their
        process exits and the exit handlers destroy ordinary statics. */
    static constexpr std::array<std::pair<uint64_t, bool>, 2> modulatedParameters {
        {{OrvaleFilterParameterList::Frequency, true}, {OrvaleFilterParameterList::Resonance, true}}};

    /** The BiquadType both filters use now. */
    int getFilterType() const noexcept { return filter1.getType(); }
    /** Whether the second filter runs in series with the first. */
    bool isDoubleFilter() const noexcept { return doubleFilter.load (std::memory_order_relaxed); }
    /** The LFO, for its mode, waveform and sync rate. */
    const Lfo& getLfo() const noexcept { return lfo; }

    /** Samples per control-rate step (envelope, LFO, meters). */
    static constexpr uint64_t subBlockSize = 256;
    /** Channels the kernel processes at most. */
    static constexpr int maxChannels = 2;

private:
    using WorkBuffers = std::array<std::vector<float>, maxChannels>;

    void publishMonitorValue (uint64_t index, uint64_t channel, float value) noexcept;
    /** Fills keyChannels for the block's channels; false when no key is given. */
    bool findKey (const float* keyChannels[maxChannels], int channels) const noexcept;
    /** Fills linkedKeyBuffer with max (|left|, |right|) for length (at most subBlockSize) samples. */
    void linkKeyChannels (const float* left, const float* right, uint64_t length) noexcept;
    /** Converts a run of notes to hertz in place; true when the run is settled.
        With a stride above 1 only every stride-th note (from the first) is
        converted, unless the run is settled: the others keep their notes. */
    static bool notesToHertz (float* notes, uint64_t length, uint64_t stride = 1) noexcept;

    // Constructed in this order.
    OrvaleDSP::DryWet dryWet;
    BiquadFilter filter1;
    BiquadFilter filter2;
    EnvelopeFollower envelope;

public:
    /** The block runs of every parameter, by index. */
    ParameterBufferList parameterBuffers;

private:
    Lfo lfo;
    Gain inputGain;
    Gain outputGain;
    PeakMeter envelopeMeter;
    std::atomic<bool> doubleFilter {false};

    WorkBuffers wetBuffers;
    WorkBuffers dryBuffers;
    WorkBuffers cutoffBuffers;
    WorkBuffers lfoBuffers;
    /** Cleaned copies of key channels that held NaN or infinite samples. */
    WorkBuffers keyBuffers;
    /** One sub-block of a linked two-channel key (see process). */
    float linkedKeyBuffer[subBlockSize] = {};

    OrvaleDSP::OversampledSaturation saturation;
    bool oversampledSaturation = false;

    int preparedChannels = 0;
    bool blocksPrepared = false;
    float maxCutoffNote = 0.0f;
    uint64_t lastSubBlockLength = 0;
};
