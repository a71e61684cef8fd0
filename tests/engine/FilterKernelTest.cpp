/*
 * Runs the whole filter kernel on generated signals and checks what comes out: samples, gains
 * measured by correlation, and the values it publishes for meters and cutoff. KernelRig prepares a
 * kernel, sets parameters without ramps and cuts buffers into calls that work in place, so a test
 * is mostly settings, a run and a comparison. Kernel state carries from one run to the next, and
 * many tests therefore compare two rigs fed alike, to the bit. The key tests add a second input
 * entry that steers the envelope. Others count allocations during processing or change parameters
 * from a second thread.
 */
#include "AllocationCounter.h"
#include "DspTestSignals.h"
#include "dsp/OrvaleFilterDSPKernel.h"
#include "params/NoteConversion.h"
#include "params/OrvaleFilterParameterList.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace DspTestSignals;
using P = OrvaleFilterParameterList;

namespace
{
/** A prepared kernel fed from two channel vectors, the way the processor
    drives it: channel pointers set before every call. */
struct KernelRig
{
    OrvaleFilterDSPKernel kernel;
    double rate;
    int channels;

    explicit KernelRig (double sampleRate = 48000.0, int numChannels = 2)
        : rate (sampleRate)
        , channels (numChannels)
    {
        kernel.prepare (numChannels, sampleRate);
        kernel.prepareBlocks();
    }

    /** Sets a parameter and lets it arrive without a ramp. */
    void set (int index, float value)
    {
        kernel.setParameter ((uint64_t) index, value, 0);
        // A parameter without a smoother, or an index without a ranged parameter, has nothing to
        // settle and is skipped. Settling must follow setParameter(), since it ends the ramp
        // towards the new value; without it the first samples of a run would still carry the old
        // one.
        if (auto* parameter = kernel.getParameterList().getRangedParameter ((uint64_t) index))
            if (auto* smoother = parameter->valueHolder->smoother.get())
                smoother->settle();
    }

    /** Processes both channels (the second only when stereo) in calls of
        blockSize samples and returns the output. */
    std::vector<std::vector<float>> run (std::vector<std::vector<float>> signal, size_t blockSize)
    {
        // The first channel's length stands for both, so the vectors must be equally long. The
        // last call takes what is left: 5000 samples in calls of 333 give 15 full calls and one of
        // 5. The signal comes in by value, so the caller's input stays whole for comparisons.
        const size_t length = signal[0].size();
        for (size_t offset = 0; offset < length; offset += blockSize)
            process (signal, offset, std::min (blockSize, length - offset));
        return signal;
    }

    void process (std::vector<std::vector<float>>& signal, size_t offset, size_t n)
    {
        // The pointer array lives only for this call, so the kernel is handed its address anew
        // each time. Input and output share the pointers, and the samples are overwritten in
        // place; a mono signal leaves the second pointer null.
        float* pointers[2] = {signal[0].data() + offset, signal.size() > 1 ? signal[1].data() + offset : nullptr};
        kernel.inputs[0] = pointers;
        kernel.outputs[0] = pointers;
        kernel.process (n);
    }

    /** As run(), with a key on the second input entry: one vector is a mono
        key, two a stereo key, none an entry of null pointers (a disabled bus). */
    std::vector<std::vector<float>> runKeyed (std::vector<std::vector<float>> signal,
                                              std::vector<std::vector<float>> key, size_t blockSize = 512)
    {
        kernel.inputs.resize (2);
        const size_t length = signal[0].size();
        for (size_t offset = 0; offset < length; offset += blockSize)
        {
            const size_t n = std::min (blockSize, length - offset);
            float* keyPointers[2] = {key.size() > 0 ? key[0].data() + offset : nullptr,
                                     key.size() > 1 ? key[1].data() + offset : nullptr};
            kernel.inputs[1] = keyPointers;
            process (signal, offset, n);
        }
        // The entry pointed at an array local to the loop; taking it away keeps a later run() from
        // reading it.
        kernel.inputs.resize (1);
        return signal;
    }

    std::vector<std::vector<float>> runStereo (const std::vector<float>& mono, size_t blockSize = 512)
    {
        return run ({mono, mono}, blockSize);
    }

    float monitor (int index, int slot = 0) const { return kernel.monitorValues[(size_t) index][slot].load(); }
};

// A fixed seed makes the same arguments give the same samples, which the comparisons between rigs
// rely on; different seeds keep left and right apart.
std::vector<float> noise (size_t n, float amplitude, unsigned seed = 1)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> d (-amplitude, amplitude);
    std::vector<float> v (n);
    for (auto& x : v)
        x = d (generator);
    return v;
}

// One second of sine goes through both channels and the second half of the left one is measured,
// so the filter's start-up does not count. Half a second holds 25 cycles of 50 Hz or 500 of 1000
// Hz, so the correlation covers whole cycles.
double gainDb (KernelRig& rig, double hz, float amplitude)
{
    const size_t length = (size_t) rig.rate;
    const auto out = rig.runStereo (sine (hz, rig.rate, length, amplitude));
    return 20.0 * std::log10 (amplitudeAt (out[0], length / 2, hz, rig.rate) / amplitude);
}
} // namespace

TEST (FilterKernel, DefaultsGiveAButterworthLowpassThenTanh)
{
    KernelRig rig;
    const auto out = rig.runStereo (sine (100.0, 48000.0, 48000, 0.5f));

    float peak = 0.0f;
    // 100 Hz lies far below the 800 Hz default cutoff, so the filter leaves the sine nearly as it
    // is and the saturation sets the peak: tanh (0.5) is about 0.462. The first half second is
    // left out as the start-up.
    for (size_t i = 24000; i < out[0].size(); ++i)
        peak = std::max (peak, out[0][i]);
    EXPECT_NEAR (peak, std::tanh (0.5f), 2.0e-3f);
    EXPECT_EQ (out[0], out[1]);

    EXPECT_NEAR (rig.monitor (P::Frequency), OrvaleDSP::noteFromFrequency (800.0f), 1.0e-3f)
        << "the cutoff is published in notes";
    EXPECT_NEAR (rig.monitor (P::Resonance), -3.0f, 1.0e-6f);
    EXPECT_EQ (rig.kernel.getFilterType(), BiquadType::Lowpass);
}

TEST (FilterKernel, MeasuredGainsOfTheSignalPath)
{
    // Small signals keep tanh in its linear range.
    const struct
    {
        const char* name;
        std::vector<std::pair<int, float>> settings;
        // The expected values can be worked out by hand. A second-order Butterworth highpass a
        // decade below its cutoff gives -10 log10 (1 + 10000), about -40 dB. Two sections double
        // the decibels of one, -12.4 to -24.8. At half mix dry and wet both enter at full weight,
        // so equal signals add to twice the amplitude, 6.02 dB.
        double probeHz, expectedDb, toleranceDb;
    } cases[] = {
        {"-3 dB at the cutoff", {{P::Frequency, 1000.0f}}, 1000.0, -3.01, 0.05},
        {"resonance is the gain at the cutoff", {{P::Frequency, 1000.0f}, {P::Resonance, 12.0f}}, 1000.0, 12.0, 0.05},
        {"one section: 12 dB per octave", {{P::Frequency, 800.0f}}, 1600.0, -12.4, 0.2},
        {"two sections: 24 dB per octave", {{P::Frequency, 800.0f}, {P::DoubleFilter, 1.0f}}, 1600.0, -24.8, 0.3},
        {"highpass", {{P::Frequency, 1000.0f}, {P::FilterType, 1.0f}}, 100.0, -40.0, 0.3},
        {"bandpass centre", {{P::Frequency, 1000.0f}, {P::FilterType, 2.0f}, {P::Resonance, 6.0f}}, 1000.0, 0.0, 0.05},
        {"input gain", {{P::InputGain, -12.0f}}, 100.0, -12.0, 0.02},
        {"output gain", {{P::OutputGain, 6.0f}}, 100.0, 6.0, 0.02},
        {"half mix sums dry and wet", {{P::EffectDryWet, 50.0f}}, 50.0, 6.02, 0.02},
    };

    for (const auto& c : cases)
    {
        KernelRig rig;
        for (const auto& [index, value] : c.settings)
            rig.set (index, value);
        EXPECT_NEAR (gainDb (rig, c.probeHz, 0.01f), c.expectedDb, c.toleranceDb) << c.name;
    }
}

namespace
{
/** Keeps what the kernel shows it, channel by channel. */
struct RecordingTap : SignalTapDelegate
{
    // The samples are copied, and appended call after call, so that the whole run can be compared
    // at the end. The array holds two channels, hence the bound on c.
    void inputAfterGainTapped (const float* const* channels, int numChannels, uint64_t numSamples) noexcept override
    {
        ++calls;
        lastChannelCount = numChannels;
        for (int c = 0; c < numChannels && c < 2; ++c)
            seen[(size_t) c].insert (seen[(size_t) c].end(), channels[c], channels[c] + numSamples);
    }

    int calls = 0;
    int lastChannelCount = 0;
    std::array<std::vector<float>, 2> seen;
};
} // namespace

TEST (FilterKernel, TheInputTapSeesTheInputAfterTheInputGainAndChangesNothing)
{
    const auto left = noise (3000, 0.5f, 5), right = noise (3000, 0.2f, 6);

    for (int channels : {1, 2})
    {
        KernelRig plain (48000.0, channels), tapped (48000.0, channels);
        RecordingTap tap;
        tapped.kernel.inputTap = &tap;
        for (auto* rig : {&plain, &tapped})
            rig->set (P::InputGain, -12.0f);

        std::vector<std::vector<float>> signal {left};
        if (channels == 2)
            signal.push_back (right);
        // 3000 samples in calls of 700 make five calls. The tap must fire once for each of them,
        // not once per 256-sample sub-block, which would make 13.
        const auto expected = plain.run (signal, 700);
        const auto output = tapped.run (signal, 700);

        EXPECT_EQ (output, expected) << "the tap only looks";
        EXPECT_EQ (tap.calls, 5) << "once per call";
        EXPECT_EQ (tap.lastChannelCount, channels);
        for (int c = 0; c < channels; ++c)
        {
            ASSERT_EQ (tap.seen[(size_t) c].size(), left.size());
            for (size_t i = 0; i < left.size(); i += 97)
                EXPECT_NEAR (tap.seen[(size_t) c][i], signal[(size_t) c][i] * 0.25118864f, 1.0e-6f) << c << " " << i;
        }
    }
}

TEST (FilterKernel, DryMixReturnsTheInputExactly)
{
    KernelRig rig;
    // Dry only, while the other settings are pushed far from neutral, so that a trace of gain,
    // filter or saturation would show as a changed sample. The mix must have settled: by default
    // the output is wet, and a ramp down from there would alter the first samples.
    rig.set (P::EffectDryWet, 0.0f);
    rig.set (P::InputGain, 24.0f);
    rig.set (P::Resonance, 24.0f);
    rig.set (P::EnvelopeAmount, 100.0f);
    rig.set (P::LfoAmount, 100.0f);
    rig.set (P::OutputGain, 12.0f);
    rig.set (P::DoubleFilter, 1.0f);

    const auto left = noise (5000, 0.9f, 3), right = noise (5000, 0.4f, 4);
    const auto out = rig.run ({left, right}, 333);
    EXPECT_EQ (out[0], left);
    EXPECT_EQ (out[1], right);
}

TEST (FilterKernel, CutoffIsHeldBetweenNote22And95PercentOfNyquist)
{
    // At 22050 Hz the top is 0.95 * 11025, about 10474 Hz, below the 20000 Hz set here; at 192000
    // Hz it is 91200 Hz and the envelope has to get there. Full amount moves the cutoff by 88
    // semitones, a factor of about 161, which overshoots the limit from either starting point.
    for (double rate : {22050.0, 44100.0, 48000.0, 192000.0})
    {
        const float top = OrvaleDSP::noteFromFrequency ((float) (0.95 * 0.5 * rate));

        KernelRig up (rate);
        up.set (P::Frequency, 20000.0f);
        up.set (P::EnvelopeAmount, 100.0f);
        up.set (P::EnvelopeAttack, 0.0f);
        up.runStereo (std::vector<float> (2048, 1.0f));
        EXPECT_NEAR (up.monitor (P::Frequency), top, 2.0e-3f) << rate;

        KernelRig down (rate);
        down.set (P::Frequency, 20.0f);
        down.set (P::EnvelopeAmount, -100.0f);
        down.set (P::EnvelopeAttack, 0.0f);
        down.runStereo (std::vector<float> (2048, 1.0f));
        EXPECT_NEAR (down.monitor (P::Frequency), 22.0f, 2.0e-3f) << rate;
    }
}

TEST (FilterKernel, EnvelopeAndLfoMoveTheCutoffInSemitones)
{
    // Full-scale input with the default +3 dB sensibility: the envelope is 1.
    KernelRig env;
    env.set (P::EnvelopeAmount, 50.0f);
    env.set (P::EnvelopeAttack, 0.0f);
    env.runStereo (std::vector<float> (1024, 1.0f));
    EXPECT_NEAR (env.monitor (P::Frequency), OrvaleDSP::noteFromFrequency (800.0f) + 44.0f, 2.0e-3f);

    // A synced square at a quarter note, playing: +1 for the first half.
    KernelRig lfo;
    // Half amount scales the square's +1 to 0.5 on the meter and to 32 semitones at the cutoff, so
    // the full LFO range is 64. The transport position is set once and the test does not move it,
    // so the run goes in as one call.
    lfo.set (P::LfoAmount, 50.0f);
    lfo.set (P::LfoWaveform, 4.0f);
    lfo.set (P::LfoSyncRate, 7.0f);
    lfo.kernel.transportInfo.isPlaying = true;
    lfo.kernel.transportInfo.ppqPosition = 0.0;
    lfo.runStereo (std::vector<float> (4096, 0.0f), 4096);
    EXPECT_NEAR (lfo.monitor (P::LfoMeter, 0), 0.5f, 1.0e-3f);
    EXPECT_NEAR (lfo.monitor (P::Frequency), OrvaleDSP::noteFromFrequency (800.0f) + 32.0f, 0.1f);
}

TEST (FilterKernel, LfoMetersShowEachChannel)
{
    KernelRig rig;
    rig.set (P::LfoAmount, 100.0f);
    rig.set (P::LfoWaveform, 4.0f);
    rig.set (P::LfoSyncRate, 7.0f);
    rig.set (P::LfoStereoPhase, 180.0f);
    rig.kernel.transportInfo.isPlaying = true;
    // Starting a tenth into the quarter note keeps away from the edge of the square: the left
    // channel is in the first half, the right one, shifted by 180 degrees, in the second.
    rig.kernel.transportInfo.ppqPosition = 0.1;
    rig.runStereo (std::vector<float> (4096, 0.0f), 4096);
    EXPECT_NEAR (rig.monitor (P::LfoMeter, 0), 1.0f, 1.0e-3f);
    EXPECT_NEAR (rig.monitor (P::LfoMeter, 1), -1.0f, 1.0e-3f) << "half a period behind";
}

TEST (FilterKernel, EnvelopeMeterFollowsTheMeterReading)
{
    KernelRig rig;
    rig.set (P::EnvelopeAmount, 1.0f); // envelope 1.0 times 1 %: a peak of 1.0, reading 100
    rig.set (P::EnvelopeAttack, 0.0f);

    // Three sub-blocks make 768 samples, still too few for a reading; the fourth, in the second
    // run, completes one. The scale runs backwards: 2.98 is the empty meter and a louder envelope
    // gives a smaller number.
    rig.runStereo (std::vector<float> (768, 1.0f), 256);
    EXPECT_NEAR (rig.monitor (P::EnvelopeMeter, 0), 2.98f, 1.0e-5f) << "no reading yet: as silence";

    rig.runStereo (std::vector<float> (256, 1.0f), 256);
    EXPECT_NEAR (rig.monitor (P::EnvelopeMeter, 0), 0.82f, 1.0e-5f);
    EXPECT_NEAR (rig.monitor (P::EnvelopeMeter, 1), 0.82f, 1.0e-5f);
}

TEST (FilterKernel, HostBlocksAreWorkedInSubBlocksOf256)
{
    // With the envelope and a free LFO moving the cutoff, only the same
    // sub-block boundaries give the same output.
    auto configure = [] (KernelRig& rig)
    {
        rig.set (P::EnvelopeAmount, 60.0f);
        rig.set (P::EnvelopeAttack, 5.0f);
        rig.set (P::LfoSyncMode, 0.0f);
        rig.set (P::LfoAmount, 30.0f);
        rig.set (P::LfoRate, 7.0f);
        rig.set (P::Resonance, 9.0f);
    };
    const auto input = noise (1000, 0.8f, 8);

    KernelRig whole;
    configure (whole);
    const auto expected = whole.runStereo (input, 1000);

    KernelRig split;
    configure (split);
    std::vector<std::vector<float>> signal {input, input};
    size_t offset = 0;
    // 1000 samples fall into three sub-blocks of 256 and a rest of 232, so host calls cut at those
    // points run the same modulation steps. The grid begins anew with every call: calls of 200
    // never fill a sub-block, and their different boundaries must give another result.
    for (size_t n : {256, 256, 256, 232})
    {
        split.process (signal, offset, n);
        offset += n;
    }
    EXPECT_EQ (signal, expected);

    KernelRig other;
    configure (other);
    EXPECT_NE (other.runStereo (input, 200), expected);
}

TEST (FilterKernel, PublishedCutoffIsTheStartOfTheLastSubBlock)
{
    // A 20 ms attack covers 256/960 of the remaining distance per sub-block
    // (square-root domain); in a 1000-sample block the last sub-block starts
    // after three of them, at sample 768.
    KernelRig rig;
    rig.set (P::Frequency, 100.0f);
    rig.set (P::EnvelopeAmount, 100.0f);
    rig.set (P::EnvelopeAttack, 20.0f);
    rig.set (P::Sensibility, 0.0f);
    rig.runStereo (std::vector<float> (1000, 1.0f), 1000);

    // The glide covers 4/15 of the rest each time, so the level is 1 minus the third power of
    // 704/960, about 0.606. Its square is 0.367, and 88 semitones times that are about 32.3. The
    // last sub-block's own glide, from sample 768 on, does not show in the published value.
    const double level = 1.0 - std::pow (1.0 - 256.0 / 960.0, 3.0);
    EXPECT_NEAR (rig.monitor (P::Frequency), OrvaleDSP::noteFromFrequency (100.0f) + 88.0 * level * level, 1.0e-3);
}

TEST (FilterKernel, ResetKeepsTheFilterMemoryAndPrepareStartsAfresh)
{
    const auto first = noise (3000, 0.7f, 5), second = noise (3000, 0.7f, 6);
    auto configure = [] (KernelRig& rig)
    {
        rig.set (P::Resonance, 12.0f);
        rig.set (P::Frequency, 300.0f);
        rig.set (P::LfoAmount, 40.0f);
        rig.set (P::EnvelopeAmount, 30.0f);
    };

    KernelRig continuous;
    configure (continuous);
    continuous.runStereo (first);
    const auto expected = continuous.runStereo (second);

    KernelRig withReset;
    configure (withReset);
    withReset.runStereo (first);
    withReset.kernel.reset();
    EXPECT_EQ (withReset.runStereo (second), expected) << "reset leaves the running state alone";

    KernelRig fresh;
    configure (fresh);
    const auto fromScratch = fresh.runStereo (second);
    // Without this difference the first noise would have left no trace, and the comparison after
    // reset() would prove nothing.
    EXPECT_NE (fromScratch, expected);

    KernelRig reused;
    configure (reused);
    reused.runStereo (first);
    // The settings are not made again after prepare(), so the match with the fresh rig also shows
    // that these four parameters survive it while the signal state does not.
    reused.kernel.prepare (2, 48000.0);
    reused.kernel.prepareBlocks();
    EXPECT_EQ (reused.runStereo (second), fromScratch) << "a new prepare clears the filters, envelope and LFO phase";
}

TEST (FilterKernel, PrepareReturnsTheFiltersToLowpass)
{
    KernelRig rig;
    rig.set (P::Frequency, 1000.0f);
    rig.set (P::FilterType, 1.0f);
    EXPECT_EQ (rig.kernel.getFilterType(), BiquadType::Highpass);
    EXPECT_LT (gainDb (rig, 100.0, 0.01f), -35.0);

    // Unlike the parameters in the test above, the filter type does not survive prepare(): a
    // caller who wants another type than lowpass has to set it again afterwards.
    rig.kernel.prepare (2, 48000.0);
    rig.kernel.prepareBlocks();
    EXPECT_EQ (rig.kernel.getFilterType(), BiquadType::Lowpass);
    EXPECT_NEAR (gainDb (rig, 100.0, 0.01f), 0.0, 0.05);
}

TEST (FilterKernel, SteppedParametersReachTheBlocks)
{
    KernelRig rig;
    const struct
    {
        int index;
        float value;
        int filterType, waveform, syncMode;
        float syncRate;
        bool doubleFilter;
    } steps[] = {
        {P::FilterType, 3.0f, BiquadType::Notch, LfoShape::Sine, 1, 4.0f, false},
        {P::FilterType, 2.0f, BiquadType::Bandpass, LfoShape::Sine, 1, 4.0f, false},
        {P::FilterType, 7.0f, BiquadType::Lowpass, LfoShape::Sine, 1, 4.0f, false},
        {P::LfoWaveform, 5.0f, BiquadType::Lowpass, LfoShape::Random, 1, 4.0f, false},
        {P::LfoWaveform, 9.0f, BiquadType::Lowpass, LfoShape::Sine, 1, 4.0f, false},
        {P::LfoSyncMode, 0.0f, BiquadType::Lowpass, LfoShape::Sine, 0, 4.0f, false},
        {P::LfoSyncRate, 6.0f, BiquadType::Lowpass, LfoShape::Sine, 0, 5.0f / 16.0f, false},
        {P::DoubleFilter, 1.0f, BiquadType::Lowpass, LfoShape::Sine, 0, 5.0f / 16.0f, true},
    };

    // The rows build on one another: one kernel takes them in order, and each row lists the whole
    // expected state, so a parameter that disturbed another would show. No process() call comes
    // between, so the change is visible right after setParameter(). Values out of range fall back
    // instead of being clamped to the nearest: type 7 gives Lowpass, not Notch, and waveform 9
    // gives Sine, not Random.
    for (const auto& s : steps)
    {
        rig.kernel.setParameter ((uint64_t) s.index, s.value, 0);
        EXPECT_EQ (rig.kernel.getFilterType(), s.filterType) << s.index << "=" << s.value;
        EXPECT_EQ (rig.kernel.getLfo().getWaveform(), s.waveform) << s.index << "=" << s.value;
        EXPECT_EQ (rig.kernel.getLfo().getSyncMode(), s.syncMode) << s.index << "=" << s.value;
        EXPECT_FLOAT_EQ (rig.kernel.getLfo().getSyncRate(), s.syncRate) << s.index << "=" << s.value;
        EXPECT_EQ (rig.kernel.isDoubleFilter(), s.doubleFilter) << s.index << "=" << s.value;
    }
}

TEST (FilterKernel, ExtremeSettingsNeverProduceNaNOrInfinity)
{
    const std::vector<std::pair<int, float>> extremes[] = {
        {{P::Resonance, 24.0f}, {P::InputGain, 24.0f}, {P::Frequency, 20000.0f}, {P::DoubleFilter, 1.0f}},
        {{P::Resonance, 24.0f},
         {P::Frequency, 20.0f},
         {P::EnvelopeAmount, 100.0f},
         {P::Sensibility, 24.0f},
         {P::EnvelopeAttack, 0.0f},
         {P::EnvelopeRelease, 50.0f}},
        {{P::Resonance, -24.0f},
         {P::LfoAmount, 100.0f},
         {P::LfoWaveform, 4.0f},
         {P::LfoSyncMode, 0.0f},
         {P::LfoRate, 20.0f},
         {P::EnvelopeAmount, -100.0f},
         {P::OutputGain, 12.0f}},
        {{P::Resonance, 24.0f},
         {P::LfoAmount, 100.0f},
         {P::LfoWaveform, 5.0f},
         {P::LfoStereoPhase, -180.0f},
         {P::LfoSyncRate, 14.0f},
         {P::InputGain, 24.0f},
         {P::FilterType, 2.0f}},
    };
    const size_t blockSizes[] = {1, 2, 3, 64, 255, 256, 257, 1000, 4096};

    for (double rate : {22050.0, 44100.0, 96000.0, 192000.0})
        for (size_t e = 0; e < std::size (extremes); ++e)
            for (size_t blockSize : blockSizes)
            {
                KernelRig rig (rate);
                for (const auto& [index, value] : extremes[e])
                    rig.set (index, value);
                rig.kernel.transportInfo.isPlaying = true;

                // At least three calls and at least 6000 samples: calls of 4096 need 12288, calls
                // of 1 make 6000 of them. The noise reaches up to 4, four times full scale, ahead
                // of as much as 24 dB of input gain.
                const size_t length = std::max<size_t> (blockSize * 3, 6000);
                auto out = rig.run ({noise (length, 4.0f, 11), noise (length, 4.0f, 12)}, blockSize);
                // The saturation holds the wet signal within 1, and the largest output gain used,
                // 12 dB, is a factor of 3.98, hence the bound of 4.
                for (const auto& channel : out)
                    for (float x : channel)
                        ASSERT_TRUE (std::isfinite (x) && std::fabs (x) <= 4.0f)
                            << "rate " << rate << " set " << e << " block " << blockSize << ": " << x;

                for (int index : {(int) P::Frequency, (int) P::Resonance, (int) P::EnvelopeMeter, (int) P::LfoMeter})
                    ASSERT_TRUE (std::isfinite (rig.monitor (index)));
            }
}

TEST (FilterKernel, NaNAndInfiniteSamplesSoundAsSilence)
{
    // One bad sample used to stay in the filters' memory (and the envelope's
    // level) for good: every later sample came out NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float bad;
        bool inKey;
    };
    const Case cases[] = {
        {"NaN", nan, false}, {"+infinity", inf, false}, {"-infinity", -inf, false},
        {"NaN in the key", nan, true}, {"infinity in the key", inf, true},
    };
    // Calls are 500 samples long, so 700 and 701 are neighbours inside a call, while 3000 and 9000
    // are each the first sample of one. Even after the last there are almost 3000 samples left in
    // which a spoiled state would show.
    const size_t badAt[] = {700, 701, 3000, 9000};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto settle = [] (KernelRig& rig)
        {
            rig.set (P::Resonance, 12.0f);
            rig.set (P::EnvelopeAmount, 60.0f);
            rig.set (P::LfoAmount, 40.0f);
            rig.set (P::DoubleFilter, 1.0f);
            // Half mix lets the dry path be heard as well, so a bad input sample has to turn to
            // silence there too.
            rig.set (P::EffectDryWet, 50.0f);
        };
        KernelRig hurt, clean;
        settle (hurt);
        settle (clean);

        const auto signal = noise (12000, 0.5f, 7);
        auto bad = signal, silent = signal;
        for (auto i : badAt)
        {
            bad[i] = c.bad;
            silent[i] = 0.0f;
        }

        std::vector<std::vector<float>> outBad, outClean;
        if (c.inKey)
        {
            outBad = hurt.runKeyed ({signal, signal}, {bad}, 500);
            outClean = clean.runKeyed ({signal, signal}, {silent}, 500);
        }
        else
        {
            outBad = hurt.run ({bad, signal}, 500);
            outClean = clean.run ({silent, signal}, 500);
        }

        for (const auto& channel : outBad)
            for (float x : channel)
                ASSERT_TRUE (std::isfinite (x));
        EXPECT_EQ (outBad, outClean) << "exactly as if the bad samples had been silence";
    }
}

TEST (FilterKernel, SamplesAtTheEdgeOfTheFloatRangeNeverMakeTheOutputOrTheStateNonFinite)
{
    for (const bool oversampled : {false, true})
    {
        SCOPED_TRACE (oversampled ? "oversampled saturation" : "plain saturation");
        KernelRig hurt, clean;
        for (auto* rig : {&hurt, &clean})
        {
            rig->kernel.setOversampledSaturation (oversampled);
            rig->set (P::InputGain, 24.0f);
            rig->set (P::Sensibility, 24.0f);
            rig->set (P::Resonance, 24.0f);
            rig->set (P::EffectDryWet, 50.0f);
        }

        // Times the input gain, these pass the float range: the wet path hears
        // silence there, the dry path carries them as they are.
        auto signal = noise (8192, 0.5f, 3);
        auto huge = signal;
        // 24 dB is a factor of about 15.8, so the largest float becomes infinite after the input
        // gain although it is finite before. The signs alternate to cover both infinities.
        for (size_t i = 1000; i < 1010; ++i)
        {
            huge[i] = (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max();
            signal[i] = 0.0f;
        }

        const auto outHuge = hurt.run ({huge, huge}, 512);
        const auto outClean = clean.run ({signal, signal}, 512);
        // The dry path carries the largest float at full weight, and a wet part of ordinary size
        // is lost in its rounding, so the sum stays finite.
        for (const auto& channel : outHuge)
            for (float x : channel)
                ASSERT_TRUE (std::isfinite (x));

        // The dry path is delayed as much as the oversampled wet one.
        const size_t delay = oversampled ? (size_t) hurt.kernel.getOversampledSaturationLatency() : 0;
        // The dry signals of the two rigs differ at the ten huge samples, so just those are left
        // out. Outside them the outputs must agree, which they would not if the overflow had
        // reached the memory of the filter or the envelope.
        for (size_t i = 0; i < outHuge[0].size(); ++i)
            if (i < 1000 + delay || i >= 1010 + delay)
                ASSERT_EQ (outHuge[0][i], outClean[0][i]) << "sample " << i;
    }
}

TEST (FilterKernel, FastSweepsAtMaximumResonanceStayBounded)
{
    KernelRig rig (44100.0);
    rig.set (P::Resonance, 24.0f);
    rig.set (P::InputGain, 24.0f);
    std::vector<std::vector<float>> signal {noise (44100, 1.0f, 2), noise (44100, 1.0f, 3)};
    for (size_t offset = 0, k = 0; offset < signal[0].size(); offset += 441, ++k)
    {
        // setParameter() is called directly, without settling, so a ramp between 20 and 20000 Hz
        // is left running while the type changes too. 441 samples are 10 ms at this rate, which
        // makes 100 steps in the second.
        rig.kernel.setParameter (P::Frequency, k % 2 == 0 ? 20.0f : 20000.0f, 0);
        rig.kernel.setParameter (P::FilterType, (float) (k % 4), 0);
        rig.process (signal, offset, 441);
    }
    for (const auto& channel : signal)
        for (float x : channel)
            ASSERT_TRUE (std::isfinite (x) && std::fabs (x) <= 1.0f);
}

TEST (FilterKernel, MonoRunsOneChannel)
{
    KernelRig rig (48000.0, 1);
    rig.set (P::Frequency, 1000.0f);
    // One vector means a null second channel pointer, so the kernel may touch only the first. The
    // expected -3.01 dB at the cutoff is the same as in stereo.
    const auto out = rig.run ({sine (1000.0, 48000.0, 48000, 0.01f)}, 480);
    EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (out[0], 24000, 1000.0, 48000.0) / 0.01), -3.01, 0.05);
}

TEST (FilterKernel, ProcessBeforePreparePassesAudioThrough)
{
    // A bare kernel, since the rig would prepare it. The expected copies are taken first because
    // process() works in place.
    OrvaleFilterDSPKernel kernel;
    auto left = noise (64, 0.5f, 6), right = noise (64, 0.5f, 7);
    const auto expectedLeft = left, expectedRight = right;
    float* pointers[2] = {left.data(), right.data()};
    kernel.inputs[0] = pointers;
    kernel.outputs[0] = pointers;
    kernel.process (64);
    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
}

TEST (FilterKernel, ProcessingNeverAllocates)
{
    KernelRig rig;
    rig.set (P::EnvelopeAmount, 70.0f);
    rig.set (P::LfoAmount, 60.0f);
    rig.set (P::LfoWaveform, 5.0f);
    rig.set (P::DoubleFilter, 1.0f);
    std::vector<std::vector<float>> signal {noise (20000, 0.8f, 21), noise (20000, 0.8f, 22)};
    // One block goes through before counting starts. The signal vectors also exist by then,
    // because their own memory would be counted otherwise.
    rig.process (signal, 0, 512);

    // Every LFO shape synced to a playing transport, and some free.
    const struct
    {
        size_t n;
        int shape;
        bool synced;
    } blocks[] {{1, 5, false},   {255, 0, true}, {256, 1, true}, {257, 2, false}, {4096, 3, true},
                {1000, 4, true}, {3, 5, true},   {700, 2, true}, {64, 0, false}};

    AllocationCounter::Scope scope;
    size_t offset = 512;
    for (const auto& b : blocks)
    {
        // Parameters change before each block inside the counted stretch, so setParameter() must
        // not allocate either. The transport position moves by 1.7 quarter notes whatever the
        // block length, so it leaps from one block to the next.
        rig.kernel.setParameter (P::Frequency, 200.0f + (float) b.n, 0);
        rig.kernel.setParameter (P::FilterType, (float) (b.n % 4), 0);
        rig.kernel.setParameter (P::LfoWaveform, (float) b.shape, 0);
        rig.kernel.setParameter (P::LfoSyncMode, b.synced ? 1.0f : 0.0f, 0);
        rig.kernel.transportInfo.isPlaying = b.synced;
        rig.kernel.transportInfo.ppqPosition += 1.7;
        rig.process (signal, offset, b.n);
        offset += b.n;
    }
    EXPECT_EQ (scope.count(), 0u);
}

namespace
{
/** Kick-like hits: a decaying 60 Hz burst every quarter second at 48 kHz. */
std::vector<float> drumHits (size_t n)
{
    std::vector<float> v (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        // The remainder restarts the clock every 12000 samples. A hit starts from zero, peaks just
        // under 0.8 about 4 ms in and has decayed to under a thousandth by the next.
        const double t = (double) (i % 12000) / 48000.0;
        v[i] = (float) (0.9 * std::exp (-t * 30.0) * std::sin (2.0 * M_PI * 60.0 * t));
    }
    return v;
}

/** The kernel's published values after a block: meters and modulated cutoff. */
struct Published
{
    float meter0, meter1, cutoffNotes;
};

Published published (const KernelRig& rig)
{
    return {rig.monitor (P::EnvelopeMeter, 0), rig.monitor (P::EnvelopeMeter, 1), rig.monitor (P::Frequency)};
}

// 80 % of 88 semitones lets the envelope move the cutoff by up to about 70, so a wrong detector
// source shows plainly. Tests that need an instant attack set it to 0 after this call, which would
// otherwise overwrite it.
void setKeyedEnvelope (KernelRig& rig)
{
    rig.set (P::EnvelopeAmount, 80.0f);
    rig.set (P::EnvelopeAttack, 1.0f);
    rig.set (P::EnvelopeRelease, 50.0f);
    rig.set (P::Resonance, 6.0f);
}
} // namespace

TEST (FilterKernelKey, AnAbsentKeyLeavesEverySampleAsWithoutTheSecondEntry)
{
    // Three ways a host gives no key: no second entry, an entry whose channel
    // pointers are null (a disabled bus), a null entry. All must match the
    // one-bus kernel sample for sample, including the published values.
    const std::vector<std::vector<float>> input {noise (6000, 0.7f, 31), noise (6000, 0.7f, 32)};

    KernelRig plain;
    setKeyedEnvelope (plain);
    const auto expected = plain.run (input, 700);
    const auto expectedPublished = published (plain);

    for (int variant = 0; variant < 2; ++variant)
    {
        KernelRig rig;
        setKeyedEnvelope (rig);
        std::vector<std::vector<float>> out;
        if (variant == 0)
        {
            out = rig.runKeyed (input, {}, 700);
        }
        else
        {
            rig.kernel.inputs.assign (2, nullptr);
            out = rig.run (input, 700);
        }
        EXPECT_FALSE (rig.kernel.isKeyActive());
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < out[c].size(); ++i)
                ASSERT_EQ (out[c][i], expected[c][i]) << "variant " << variant << " channel " << c << " sample " << i;
        EXPECT_EQ (published (rig).meter0, expectedPublished.meter0);
        EXPECT_EQ (published (rig).cutoffNotes, expectedPublished.cutoffNotes);
    }
}

TEST (FilterKernelKey, AKeyEqualToTheInputGivesTheUnkeyedOutput)
{
    // At 0 dB input gain the input after the gain is the input itself, so a key
    // that copies it must take exactly the same envelope path (sensibility,
    // attack, release, amount) and give the same samples.
    const std::vector<std::vector<float>> input {drumHits (9000), noise (9000, 0.5f, 33)};

    KernelRig plain;
    setKeyedEnvelope (plain);
    plain.set (P::Sensibility, 9.0f);
    const auto expected = plain.run (input, 333);

    KernelRig keyed;
    setKeyedEnvelope (keyed);
    keyed.set (P::Sensibility, 9.0f);
    const auto out = keyed.runKeyed (input, input, 333);

    // Were the key ignored the outputs would match as well, so the test has to make sure that it
    // was in use.
    EXPECT_TRUE (keyed.kernel.isKeyActive());
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < out[c].size(); ++i)
            ASSERT_EQ (out[c][i], expected[c][i]) << "channel " << c << " sample " << i;
}

TEST (FilterKernelKey, TheKeyDrivesTheEnvelopeInsteadOfTheInput)
{
    // 12512 samples: the last 256-sample sub-block starts 256 samples into a
    // hit, where the (instant-attack) envelope has just jumped to the hit.
    const size_t n = 12512;
    const float baseNote = OrvaleDSP::noteFromFrequency (800.0f);
    const std::vector<float> silence (n, 0.0f);

    struct Case
    {
        const char* what;
        std::vector<float> main, key;
        float inputGainDb, sensibilityDb;
        bool cutoffMoves;
    };
    const std::vector<Case> cases {
        {"silent input, drum key", silence, drumHits (n), 0.0f, 3.0f, true},
        {"silent input, drum key, input gain up", silence, drumHits (n), 24.0f, 3.0f, true},
        {"silent input, drum key, sensibility down", silence, drumHits (n), 0.0f, -20.0f, true},
        {"loud input, silent key", noise (n, 0.9f, 34), silence, 0.0f, 24.0f, false},
    };

    std::vector<Published> results;
    for (const auto& c : cases)
    {
        KernelRig rig;
        setKeyedEnvelope (rig);
        rig.set (P::EnvelopeAttack, 0.0f);
        rig.set (P::InputGain, c.inputGainDb);
        rig.set (P::Sensibility, c.sensibilityDb);
        // Calls of 256 put the start of the last one at 48 * 256 = 12288, 288 samples into the
        // second hit, which begins at 12000. The call before it held the hit's peak, near sample
        // 12190, so the envelope published here stands at that peak.
        rig.runKeyed ({c.main, c.main}, {c.key}, 256);

        const auto p = published (rig);
        results.push_back (p);
        if (c.cutoffMoves)
        {
            // The case with the least room is -20 dB sensibility: a peak of about 0.8 falls to
            // 0.08, and 0.08 of some 70 semitones is about 5.6, just over the 5 asked for. With +3
            // dB the same peak passes 1 and the envelope is full.
            EXPECT_GT (p.cutoffNotes, baseNote + 5.0f) << c.what;
            EXPECT_LT (p.meter0, 2.98f - 0.1f) << c.what << ": the meter shows the key";
        }
        else
        {
            EXPECT_NEAR (p.cutoffNotes, baseNote, 1.0e-3f) << c.what << ": the cutoff stays at its base";
            EXPECT_FLOAT_EQ (p.meter0, 2.98f) << c.what << ": an empty meter";
        }
        EXPECT_EQ (p.meter0, p.meter1) << c.what << ": a mono key drives both channels alike";
    }

    // The key skips the input gain: +24 dB on the (silent) input changes nothing;
    // the sensibility does apply to it.
    EXPECT_EQ (results[0].cutoffNotes, results[1].cutoffNotes);
    EXPECT_EQ (results[0].meter0, results[1].meter0);
    EXPECT_LT (results[2].cutoffNotes, results[0].cutoffNotes - 5.0f);
}

TEST (FilterKernelKey, EachChannelFollowsItsOwnKeyChannel)
{
    // A stereo key with hits on the left only: the left envelope opens, the
    // right one stays shut; a mono key of the same hits opens both.
    const size_t n = 12512;
    const std::vector<float> silence (n, 0.0f);

    KernelRig stereoKey;
    setKeyedEnvelope (stereoKey);
    stereoKey.set (P::EnvelopeAttack, 0.0f);
    stereoKey.runKeyed ({silence, silence}, {drumHits (n), silence}, 256);
    EXPECT_LT (stereoKey.monitor (P::EnvelopeMeter, 0), 2.88f);
    EXPECT_FLOAT_EQ (stereoKey.monitor (P::EnvelopeMeter, 1), 2.98f);

    KernelRig monoKey;
    setKeyedEnvelope (monoKey);
    monoKey.set (P::EnvelopeAttack, 0.0f);
    monoKey.runKeyed ({silence, silence}, {drumHits (n)}, 256);
    // Both sides of the mono key run must equal the left side of the stereo run, since all three
    // detectors saw the same hits from the same starting state.
    EXPECT_EQ (monoKey.monitor (P::EnvelopeMeter, 0), stereoKey.monitor (P::EnvelopeMeter, 0));
    EXPECT_EQ (monoKey.monitor (P::EnvelopeMeter, 1), stereoKey.monitor (P::EnvelopeMeter, 0));

}

TEST (FilterKernelKey, AMonoInputFollowsBothSidesOfAStereoKey)
{
    // A mono track keyed from a stereo bus: hits on either side, or on both,
    // open the filter as the same hits from a mono key do. The detector takes
    // the louder side sample by sample, so hits split between the sides with
    // opposite signs (which a sum would cancel) still count in full.
    const size_t n = 12512;
    const std::vector<float> silence (n, 0.0f);
    const auto hits = drumHits (n);
    std::vector<float> invertedHits (n);
    for (size_t i = 0; i < n; ++i)
        invertedHits[i] = -hits[i];

    // Each key gets a new mono kernel, so no envelope lingers from the key before. A single signal
    // vector leaves the second channel pointer null while the key may still bring two.
    auto envelopeMeterFor = [&] (std::vector<std::vector<float>> key)
    {
        KernelRig mono (48000.0, 1);
        setKeyedEnvelope (mono);
        mono.set (P::EnvelopeAttack, 0.0f);
        mono.runKeyed ({silence}, std::move (key), 256);
        return mono.monitor (P::EnvelopeMeter, 0);
    };

    const float fromMonoKey = envelopeMeterFor ({hits});
    // Checked first, as the equalities below would also hold between envelopes that never opened.
    ASSERT_LT (fromMonoKey, 2.88f) << "the hits open the envelope";

    struct Case
    {
        const char* what;
        std::vector<std::vector<float>> key;
    };
    const Case cases[] = {
        {"hits on the left", {hits, silence}},
        {"hits on the right", {silence, hits}},
        {"hits on both sides", {hits, hits}},
        {"hits on both sides, opposite signs", {hits, invertedHits}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (envelopeMeterFor (c.key), fromMonoKey) << c.what;

    EXPECT_FLOAT_EQ (envelopeMeterFor ({silence, silence}), 2.98f) << "a silent stereo key leaves the envelope shut";
}

TEST (FilterKernelKey, KeyedProcessingNeverAllocates)
{
    // A stereo input with a mono key, and a mono input with a linked stereo key.
    for (const int channels : {2, 1})
    {
        KernelRig rig (48000.0, channels);
        setKeyedEnvelope (rig);
        std::vector<std::vector<float>> signal {noise (9000, 0.8f, 41), noise (9000, 0.8f, 42)};
        auto keyLeft = drumHits (9000);
        auto keyRight = noise (9000, 0.5f, 43);
        rig.kernel.inputs.resize (2);
        // With two input channels the null second pointer makes the key mono; with one, both key
        // sides are there and have to be linked. The input entry holds the address of this array,
        // so the loop below only changes the pointers in it to move the key along with the signal.
        float* keyPointers[2] = {keyLeft.data(), channels == 1 ? keyRight.data() : nullptr};
        rig.kernel.inputs[1] = keyPointers;
        rig.process (signal, 0, 512);

        AllocationCounter::Scope scope;
        size_t offset = 512;
        for (size_t n : {1, 255, 257, 4096, 1000})
        {
            keyPointers[0] = keyLeft.data() + offset;
            if (keyPointers[1] != nullptr)
                keyPointers[1] = keyRight.data() + offset;
            rig.process (signal, offset, n);
            offset += n;
        }
        EXPECT_EQ (scope.count(), 0u) << channels << " channels";
        EXPECT_TRUE (rig.kernel.isKeyActive());
    }
}

TEST (FilterKernel, RandomiseKeepsResonanceAndMixMusical)
{
    KernelRig rig;
    // The values are drawn at random, so a single round proves little; 200 rounds make a value out
    // of range likely to turn up. The output gain must not be among the results at all.
    for (int round = 0; round < 200; ++round)
        for (const auto& [parameter, value] : rig.kernel.randomise())
        {
            ASSERT_NE (parameter->index, P::OutputGain);
            if (parameter->index == P::Resonance)
            {
                ASSERT_GE (value, -10.0f);
                ASSERT_LE (value, 3.0f);
            }
            if (parameter->index == P::EffectDryWet)
            {
                ASSERT_GE (value, 50.0f);
                ASSERT_LE (value, 100.0f);
            }
        }
}

TEST (FilterKernelThread, ParameterStormWhileProcessing)
{
    KernelRig rig;
    std::atomic<bool> done {false};
    std::thread storm (
        [&]
        {
            std::mt19937 generator (99);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            // The thread goes on until the flag is set, so changes can land between process()
            // calls or in the middle of one. The seed fixes the values but not when they arrive,
            // so runs differ.
            while (!done.load())
            {
                rig.kernel.setParameter (P::FilterType, (float) (generator() % 4), 0);
                rig.kernel.setParameter (P::DoubleFilter, (float) (generator() % 2), 0);
                rig.kernel.setParameter (P::LfoWaveform, (float) (generator() % 6), 0);
                rig.kernel.setParameter (P::LfoSyncMode, (float) (generator() % 2), 0);
                rig.kernel.setParameter (P::LfoSyncRate, (float) (generator() % 15), 0);
                rig.kernel.setParameter (P::Frequency, 20.0f + 19980.0f * unit (generator), 0);
                rig.kernel.setParameter (P::Resonance, -24.0f + 48.0f * unit (generator), 0);
            }
        });

    std::vector<std::vector<float>> signal {noise (96000, 1.0f, 4), noise (96000, 1.0f, 5)};
    for (size_t offset = 0; offset < signal[0].size(); offset += 480)
        rig.process (signal, offset, 480);
    // The flag is set and the thread joined before the samples are checked, because a failing
    // ASSERT leaves the function at once and destroying a thread that is still joinable ends the
    // program.
    done = true;
    storm.join();

    for (const auto& channel : signal)
        for (float x : channel)
            ASSERT_TRUE (std::isfinite (x) && std::fabs (x) <= 1.0f);
}
