/*
 * Checks the biquad design against known coefficients, and the running filter against measured
 * sine gains and a simple reference section. Most comparisons with the reference or with a second
 * filter are exact, so they also fix the order of the arithmetic and the moment at which new
 * coefficients take effect. Filters are set up in one order, type and layout first, then prepare,
 * then processing, and the memory they carry from call to call is part of what is tested.
 */
#include "dsp/BiquadFilter.h"
#include "dsp/FilterSchedule.h"
#include "DspTestSignals.h"

#include <gtest/gtest.h>

#include <random>

using namespace DspTestSignals;

namespace
{
constexpr double rate = 48000.0;

// The sample rate is a field, not an argument of computeCoefficients, so it is set before the
// design runs.
BiquadCoefficients designed (float hz, float resonanceDb, float gainDb, int type, float sampleRate = 48000.0f)
{
    BiquadCoefficients c;
    c.sampleRate = sampleRate;
    c.computeCoefficients (hz, resonanceDb, gainDb, type);
    return c;
}

/** A plain transposed direct form II section: the reference the filter must match. */
struct ReferenceSection
{
    // The memory outlives a call to run, so successive calls with different coefficients continue
    // one signal, as a filter does across blocks or type changes.
    double z1 = 0.0, z2 = 0.0;

    void run (const BiquadCoefficients& c, float* samples, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const double x = samples[i];
            // The sum is kept in double and only the output is rounded to float. Tests compare
            // with ASSERT_EQ, so regrouping these terms could break them through rounding alone.
            const double y = c.b0 * x + z1;
            // This reads the z2 of the previous sample, so it has to come before z2 is
            // overwritten.
            z1 = c.b1 * x - c.a1 * y + z2;
            z2 = c.b2 * x - c.a2 * y;
            samples[i] = (float) y;
        }
    }
};

// The fixed seed makes a run repeatable; tests pass different seeds where two signals must not be
// alike.
std::vector<float> noise (size_t n, unsigned seed = 7)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = d (generator);
    return v;
}

/** Runs a prepared filter over a whole signal in host-sized blocks. */
void runFilter (BiquadFilter& filter, std::vector<float>& signal, const BiquadFilterParameters& p, size_t blockSize = 512)
{
    // The last block is cut to what is left: 1200 samples run as 512, 512 and 176. All of them go
    // to channel 0, so the filter's memory continues from block to block.
    for (size_t offset = 0; offset < signal.size(); offset += blockSize)
        filter.process (signal.data() + offset, std::min (blockSize, signal.size() - offset), 0, p);
}

// Sets just the single values and leaves the run pointers as they are by default; tests with
// moving parameters fill in frequencyRun and resonanceRun themselves.
BiquadFilterParameters constants (float hz, float resonanceDb, float gainDb = 0.0f)
{
    BiquadFilterParameters p;
    p.frequency = hz;
    p.resonance = resonanceDb;
    p.gain = gainDb;
    return p;
}
} // namespace

TEST (BiquadCoefficients, ButterworthLowpassAtOneKilohertz)
{
    // A resonance of -3 dB is a Q of 10^(-3/20) = 0.708, close to the Butterworth 0.7071. The
    // expected numbers give unity gain at DC: b0 + b1 + b2 = 0.015666, and 1 + a1 + a2 is the
    // same.
    const auto c = designed (1000.0f, -3.0f, 0.0f, BiquadType::Lowpass);
    EXPECT_NEAR (c.b0, 0.00391652, 1.0e-6);
    EXPECT_NEAR (c.b1, 0.00783304, 1.0e-6);
    EXPECT_NEAR (c.b2, 0.00391652, 1.0e-6);
    EXPECT_NEAR (c.a1, -1.8155229, 1.0e-6);
    EXPECT_NEAR (c.a2, 0.8311890, 1.0e-6);
}

TEST (BiquadCoefficients, PeakAtZeroGainIsFlat)
{
    // With no gain the numerator equals the denominator, so the section passes its input unchanged
    // whatever the resonance. b0 and b2 get a tolerance for rounding, while b1 and a1 have to be
    // identical.
    for (float resonance : {-12.0f, -3.0f, 0.0f, 18.0f})
    {
        const auto c = designed (2500.0f, resonance, 0.0f, BiquadType::Peak);
        EXPECT_NEAR (c.b0, 1.0f, 1.0e-6f);
        EXPECT_EQ (c.b1, c.a1);
        EXPECT_NEAR (c.b2, c.a2, 1.0e-6f);
    }
}

TEST (BiquadCoefficients, UnknownTypeKeepsThePreviousSet)
{
    auto c = designed (1000.0f, -3.0f, 0.0f, BiquadType::Highpass);
    const auto before = c;
    // The frequency and resonance below differ from those of the first design, so a set computed
    // in spite of the unknown type would show up as changed coefficients.
    for (int type : {-1, 8, 42})
    {
        c.computeCoefficients (3000.0f, 6.0f, 0.0f, type);
        EXPECT_EQ (c.b0, before.b0);
        EXPECT_EQ (c.b1, before.b1);
        EXPECT_EQ (c.b2, before.b2);
        EXPECT_EQ (c.a1, before.a1);
        EXPECT_EQ (c.a2, before.a2);
    }
}

TEST (BiquadFilter, MeasuredResponseOfEveryType)
{
    // One filter setting and the gain expected at one probe frequency. The bandpass far below its
    // centre shows how a value arises: 6 dB is a Q of about 2, and at a tenth of the centre
    // frequency the gain is about 0.1 / 2 = 0.05, or -26 dB.
    struct Case
    {
        const char* name;
        int type;
        float cutoff, resonanceDb, gainDb;
        double probeHz, expectedDb, toleranceDb;
    };

    // Probe frequencies are whole numbers of cycles per measuring window.
    const std::vector<Case> cases {
        {"lowpass at cutoff", BiquadType::Lowpass, 1000.0f, -3.0f, 0.0f, 1000.0, -3.01, 0.02},
        {"lowpass passband", BiquadType::Lowpass, 1000.0f, -3.0f, 0.0f, 20.0, 0.0, 0.02},
        {"lowpass one octave up", BiquadType::Lowpass, 1000.0f, -3.0f, 0.0f, 2000.0, -12.4, 0.3},
        {"highpass at cutoff", BiquadType::Highpass, 1000.0f, -3.0f, 0.0f, 1000.0, -3.01, 0.02},
        {"highpass stopband", BiquadType::Highpass, 1000.0f, -3.0f, 0.0f, 100.0, -40.0, 0.3},
        {"bandpass centre", BiquadType::Bandpass, 1000.0f, 6.0f, 0.0f, 1000.0, 0.0, 0.02},
        {"bandpass far below", BiquadType::Bandpass, 1000.0f, 6.0f, 0.0f, 100.0, -26.0, 0.5},
        {"notch centre", BiquadType::Notch, 1000.0f, 0.0f, 0.0f, 1000.0, -60.0, 60.0},
        {"notch far away", BiquadType::Notch, 1000.0f, 0.0f, 0.0f, 10000.0, 0.0, 0.3},
        {"peak boost centre", BiquadType::Peak, 1000.0f, 0.0f, 6.0f, 1000.0, 6.0, 0.02},
        {"peak cut centre", BiquadType::Peak, 1000.0f, 0.0f, -9.0f, 1000.0, -9.0, 0.02},
        {"low shelf boost below", BiquadType::LowShelf, 500.0f, 6.0f, 0.0f, 20.0, 6.0, 0.05},
        {"low shelf cut below", BiquadType::LowShelf, 500.0f, -6.0f, 0.0f, 20.0, -6.0, 0.05},
        {"low shelf above", BiquadType::LowShelf, 500.0f, 6.0f, 0.0f, 15000.0, 0.0, 0.1},
        {"high shelf boost above", BiquadType::HighShelf, 500.0f, 6.0f, 0.0f, 15000.0, 6.0, 0.1},
        {"high shelf cut above", BiquadType::HighShelf, 500.0f, -6.0f, 0.0f, 15000.0, -6.0, 0.1},
        {"high shelf below", BiquadType::HighShelf, 500.0f, 6.0f, 0.0f, 20.0, 0.0, 0.05},
        {"allpass at cutoff", BiquadType::Allpass, 1000.0f, 0.0f, 0.0f, 1000.0, 0.0, 0.02},
        {"allpass elsewhere", BiquadType::Allpass, 1000.0f, 0.0f, 0.0f, 7000.0, 0.0, 0.02},
    };

    for (const auto& c : cases)
    {
        // A new filter per case, so no memory from the previous type leaks into the measurement.
        BiquadFilter filter;
        filter.setType (c.type);
        filter.prepare (1, rate);
        // The lambda filters the test sine in place, and gainDbAt turns the result into a gain in
        // dB.
        const double measured = gainDbAt (c.probeHz, rate,
                                          [&] (std::vector<float>& s)
                                          { runFilter (filter, s, constants (c.cutoff, c.resonanceDb, c.gainDb)); });
        // A notch has a null at its centre, where the measured level is mostly residue and has no
        // useful exact value. Only an upper bound is checked, so the -60 and 60 in that row are
        // not used.
        if (c.type == BiquadType::Notch && c.probeHz == c.cutoff)
            EXPECT_LT (measured, -40.0) << c.name;
        else
            EXPECT_NEAR (measured, c.expectedDb, c.toleranceDb) << c.name;
    }
}

TEST (BiquadFilter, TwoStagesDoubleTheAttenuation)
{
    BiquadFilter filter;
    filter.setType (BiquadType::Lowpass);
    // The layout is set before prepare, as in the other tests. Two equal stages in series add
    // their decibels: 2 * -3.01 = -6.02.
    filter.statesPerChannel = 2;
    filter.stageCount = 2;
    filter.prepare (1, rate);
    EXPECT_NEAR (gainDbAt (1000.0, rate, [&] (auto& s) { runFilter (filter, s, constants (1000.0f, -3.0f)); }), -6.02,
                 0.03);
}

TEST (BiquadFilter, ConstantRunsEqualOneCoefficientSetOverTheBlock)
{
    BiquadFilter filter;
    filter.setType (BiquadType::Lowpass);
    // Each block of 512 spans 64 control intervals. As the runs never change, those boundaries
    // must leave no trace in the output.
    filter.controlInterval = 8;
    filter.prepare (2, rate);

    const std::vector<float> frequency (512, 1200.0f), resonance (512, 4.0f);
    BiquadFilterParameters p;
    p.frequencyRun = frequency.data();
    p.resonanceRun = resonance.data();

    auto signal = noise (2048);
    auto expected = signal;
    ReferenceSection reference;
    const auto c = designed (1200.0f, 4.0f, 0.0f, BiquadType::Lowpass);

    // The same runs are passed again for each of the four blocks, on channel 1 of two. The
    // reference keeps its memory between blocks, so a filter that lost its own at a block boundary
    // would differ from sample 512 on.
    for (size_t offset = 0; offset < signal.size(); offset += 512)
    {
        filter.process (signal.data() + offset, 512, 1, p);
        reference.run (c, expected.data() + offset, 512);
    }
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ (signal[i], expected[i]) << i;
}

TEST (BiquadFilter, CoefficientsFollowTheRunEveryControlInterval)
{
    BiquadFilter filter;
    filter.setType (BiquadType::Lowpass);
    filter.controlInterval = 8;
    filter.prepare (1, rate);

    std::vector<float> frequency (64), resonance (64, -3.0f);
    // A steep ramp, 50 Hz per sample, so that taking the cutoff from the wrong sample changes the
    // result.
    for (size_t i = 0; i < frequency.size(); ++i)
        frequency[i] = 200.0f + 50.0f * (float) i;
    BiquadFilterParameters p;
    p.frequencyRun = frequency.data();
    p.resonanceRun = resonance.data();

    auto signal = noise (64, 3);
    auto expected = signal;
    filter.process (signal.data(), signal.size(), 0, p);

    ReferenceSection reference;
    // The value at the start of an interval holds for all eight samples: samples 8 to 15 use
    // frequency[8] = 600 Hz, although the run has reached 950 Hz by sample 15.
    for (size_t offset = 0; offset < 64; offset += 8)
        reference.run (designed (frequency[offset], -3.0f, 0.0f, BiquadType::Lowpass), expected.data() + offset, 8);

    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ (signal[i], expected[i]) << i;
}

TEST (BiquadFilter, TypeChangeKeepsTheMemory)
{
    BiquadFilter filter;
    filter.setType (BiquadType::Notch);
    filter.prepare (1, rate);
    auto signal = noise (1024, 11);
    auto expected = signal;

    filter.process (signal.data(), 512, 0, constants (900.0f, 3.0f));
    // The reset between the two halves is deliberate: the delay line has to survive it as well as
    // the type change.
    filter.reset();
    filter.setType (BiquadType::Bandpass);
    filter.process (signal.data() + 512, 512, 0, constants (900.0f, 3.0f));

    // One section runs both halves, so the bandpass starts from what the notch left in z1 and z2.
    ReferenceSection reference;
    reference.run (designed (900.0f, 3.0f, 0.0f, BiquadType::Notch), expected.data(), 512);
    reference.run (designed (900.0f, 3.0f, 0.0f, BiquadType::Bandpass), expected.data() + 512, 512);

    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ (signal[i], expected[i]) << i;
}

TEST (BiquadFilter, ResetLeavesTheMemoryAndPrepareClearsIt)
{
    // The same input is used for all passes, so any difference between outputs comes from the
    // memory at the start of a pass.
    const auto input = noise (256, 5);
    auto fresh = input;
    {
        BiquadFilter filter;
        filter.setType (BiquadType::Lowpass);
        filter.prepare (1, rate);
        filter.process (fresh.data(), fresh.size(), 0, constants (700.0f, 0.0f));
    }

    BiquadFilter filter;
    filter.setType (BiquadType::Lowpass);
    filter.prepare (1, rate);
    auto first = input;
    filter.process (first.data(), first.size(), 0, constants (700.0f, 0.0f));

    auto afterReset = input;
    filter.reset();
    filter.process (afterReset.data(), afterReset.size(), 0, constants (700.0f, 0.0f));
    // Comparing whole vectors, this needs just one differing sample; the first pass left a
    // non-zero memory that the second one starts from.
    EXPECT_NE (afterReset, fresh) << "reset must not clear the delay line";

    auto afterPrepare = input;
    filter.prepare (1, rate);
    filter.process (afterPrepare.data(), afterPrepare.size(), 0, constants (700.0f, 0.0f));
    EXPECT_EQ (afterPrepare, fresh);
}

TEST (BiquadFilter, ANewSampleRateRecomputesUnchangedInputs)
{
    BiquadFilter filter;
    filter.setType (BiquadType::Lowpass);
    filter.prepare (1, 48000.0);
    // Silence is enough, because the test looks at the coefficients and not at the output.
    std::vector<float> block (64, 0.0f);
    filter.process (block.data(), block.size(), 0, constants (1000.0f, -3.0f));
    EXPECT_NEAR (filter.getCoefficients().a1, -1.8155229f, 1.0e-6f);

    filter.prepare (1, 96000.0);
    // The settings are the same as in the first call and only the rate has changed. A filter that
    // skips the design when its inputs are unchanged would still hold the 48 kHz set here.
    filter.process (block.data(), block.size(), 0, constants (1000.0f, -3.0f));
    const auto expected = designed (1000.0f, -3.0f, 0.0f, BiquadType::Lowpass, 96000.0f);
    EXPECT_EQ (filter.getCoefficients().a1, expected.a1);
    EXPECT_EQ (filter.getCoefficients().b0, expected.b0);
}

TEST (BiquadFilter, ChannelsKeepSeparateMemory)
{
    BiquadFilter filter;
    filter.setType (BiquadType::Lowpass);
    filter.prepare (2, rate);
    const auto input = noise (512, 9);
    auto left = input, right = input;
    std::vector<float> loud (512, 1.0f);

    // Channel 0 is driven with a constant 1 first. If channel 1 shared its memory, the noise that
    // follows would start from that state.
    filter.process (loud.data(), 512, 0, constants (500.0f, 6.0f));
    filter.process (right.data(), 512, 1, constants (500.0f, 6.0f));

    // The reference is an untouched filter on its channel 0, so the final comparison also shows
    // that both channels filter alike.
    BiquadFilter other;
    other.setType (BiquadType::Lowpass);
    other.prepare (2, rate);
    other.process (left.data(), 512, 0, constants (500.0f, 6.0f));
    EXPECT_EQ (left, right);
}

TEST (BiquadFilter, ChannelsTogetherGiveWhatEachChannelAloneGives)
{
    // processChannels runs the channels (and a second filter in series) side
    // by side; it must give, to the bit, what process() gives channel by
    // channel and filter by filter: with different cutoff runs per channel,
    // a run that moves every sample, odd lengths, and in the layouts it does
    // not fuse (two stages per filter) as well. The kernel's schedule runs the
    // LFO's smoothing (another filter, settled, on two other buffers) inside
    // that pass: it must come out as its own call would leave it, whether it
    // shares the pass (as long as the filters' sub-block or shorter) or not
    // (longer, or beside a layout that is not fused).
    enum Smoothing
    {
        none,
        sameLength,
        shorter,
        longer
    };
    // Each length is one call, at most 256 because the parameter runs hold 256 values. Odd and
    // tiny lengths such as 37, 5 and 1 end a call in the middle of a control interval.
    const struct
    {
        int channels;
        bool inSeries;
        int stages;
        std::vector<size_t> lengths;
        Smoothing smoothing = none;
    } cases[] = {
        {2, false, 1, {256, 256, 37, 5, 256}},
        {2, true, 1, {256, 100, 1, 256}},
        {1, false, 1, {256, 13, 256}},
        {1, true, 1, {7, 256, 256}},
        {2, true, 2, {256, 99, 256}},
        {2, false, 1, {256, 256, 37, 5, 256}, sameLength},
        {2, true, 1, {256, 100, 1, 256}, shorter},
        {2, false, 1, {256, 99, 256}, longer},
        {1, false, 1, {256, 13, 256}, sameLength},
        {2, true, 2, {256, 99, 256}, shorter},
    };

    for (const auto& c : cases)
    {
        // Two pairs with identical settings and separate memory: one for the joint pass, one for
        // the plain calls that give the expected output.
        BiquadFilter together[2], alone[2];
        for (auto* filters : {together, alone})
            for (int f = 0; f < 2; ++f)
            {
                filters[f].setType (f == 0 ? BiquadType::Lowpass : BiquadType::Bandpass);
                filters[f].controlInterval = 8;
                filters[f].statesPerChannel = c.stages;
                filters[f].stageCount = c.stages;
                filters[f].prepare (c.channels, rate);
            }

        // The cutoff climbs exponentially, twice as fast on channel 1. Channel 0 ends near 3.8
        // kHz, while channel 1 passes half the sample rate from sample 220 on, so both paths must
        // treat such values alike too.
        std::vector<float> cutoff[2], resonance (256, 9.0f);
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < 256; ++i)
                cutoff[ch].push_back (300.0f * std::exp (0.01f * (float) i * (float) (ch + 1)));

        BiquadFilter smoothingTogether, smoothingAlone;
        for (auto* filter : {&smoothingTogether, &smoothingAlone})
        {
            filter->setType (BiquadType::Lowpass);
            filter->prepare (2, rate);
        }
        // No runs are set here, so the smoothing filters work with fixed values.
        BiquadFilterParameters settled[2];
        settled[0].frequency = settled[1].frequency = 100.0f;
        settled[0].resonance = settled[1].resonance = -3.0f;

        // Different seeds per buffer make swapped channels visible. The copies start out equal to
        // the originals and are filtered by the plain calls.
        std::vector<float> signal[2] = {noise (2048, 11), noise (2048, 12)};
        std::vector<float> expected[2] = {signal[0], signal[1]};
        std::vector<float> other[2] = {noise (2048, 13), noise (2048, 14)};
        std::vector<float> otherExpected[2] = {other[0], other[1]};
        size_t offset = 0, otherOffset = 0;
        for (size_t length : c.lengths)
        {
            BiquadFilterParameters p[2];
            float* buffers[2] = {signal[0].data() + offset, signal[1].data() + offset};
            // For a length of 256 this gives 256, 171 or 261. At length 1 the shorter case also
            // gives 1, since 1 / 3 is 0. These buffers advance by their own offset because the
            // lengths differ.
            const size_t otherLength = c.smoothing == sameLength ? length
                                       : c.smoothing == shorter  ? length - length / 3
                                       : c.smoothing == longer   ? length + 5
                                                                 : 0;
            float* otherBuffers[2] = {other[0].data() + otherOffset, other[1].data() + otherOffset};
            for (int ch = 0; ch < 2; ++ch)
            {
                // The runs start again at their first value in each call, while the signal moves
                // on by offset.
                p[ch].frequencyRun = cutoff[ch].data();
                p[ch].resonanceRun = resonance.data();
            }
            BiquadFilter* next = c.inSeries ? &together[1] : nullptr;
            if (c.smoothing == none)
                together[0].processChannels (buffers, p, c.channels, length, next);
            else
                FilterSchedule::filterWithLfoSmoothing (together[0], buffers, p, c.channels, length, next,
                                                        {&smoothingTogether, otherBuffers, settled, otherLength});
            // Without smoothing otherLength is 0 and the loop is skipped.
            for (int ch = 0; ch < 2 && otherLength > 0; ++ch)
                smoothingAlone.process (otherExpected[ch].data() + otherOffset, otherLength, (uint64_t) ch,
                                        settled[ch]);
            otherOffset += otherLength;

            // Expected order per channel: the whole block through the first filter, then its
            // output through the second.
            for (int ch = 0; ch < c.channels; ++ch)
            {
                alone[0].process (expected[ch].data() + offset, length, (uint64_t) ch, p[ch]);
                if (c.inSeries)
                    alone[1].process (expected[ch].data() + offset, length, (uint64_t) ch, p[ch]);
            }
            offset += length;
        }

        // Both buffers are checked even in the cases with one channel, where the second must still
        // hold its original noise.
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < offset; ++i)
                ASSERT_EQ (signal[ch][i], expected[ch][i])
                    << c.channels << " channels, series " << c.inSeries << ", stages " << c.stages << ", channel " << ch
                    << " at " << i;
        // Covers the samples smoothed so far; with no smoothing otherOffset stays 0 and nothing is
        // compared.
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < otherOffset; ++i)
                ASSERT_EQ (other[ch][i], otherExpected[ch][i])
                    << "smoothing " << c.smoothing << ", " << c.channels << " channels, series " << c.inSeries
                    << ", channel " << ch << " at " << i;
    }
}
