#include "dsp/Lfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

/** An LFO with per-sample runs held constant, rendered in sub-blocks of 256
    like the kernel does, channel 0 before channel 1. */
struct LfoRig
{
    Lfo lfo;
    std::vector<float> rateRun = std::vector<float> (4096, 1.0f);
    std::vector<float> offsetRun = std::vector<float> (4096, 0.0f);
    std::vector<float> stereoRun = std::vector<float> (4096, 0.0f);
    std::vector<float> amountRun = std::vector<float> (4096, 100.0f);

    explicit LfoRig (int shape, bool smoothed = false)
    {
        lfo.prepare (2, rate);
        lfo.setWaveform (shape);
        lfo.smoothOutput = smoothed;
        lfo.seedRandom (12345);
    }

    void setStereoDegrees (float degrees) { std::fill (stereoRun.begin(), stereoRun.end(), degrees / 360.0f); }

    void playSynced (float bars, double quarterNotes, float bpm = 120.0f)
    {
        lfo.setSyncMode (1);
        lfo.setSyncRate (bars);
        lfo.isPlaying = true;
        lfo.bpm = bpm;
        lfo.timeSignatureNumerator = 4;
        lfo.songPosition = quarterNotes + 4.0;
    }

    /** Renders total samples of both channels in runs of the given sizes
        (in turn, 256 at most, as the kernel cuts them); synced positions
        advance with the runs the way the kernel advances them. */
    std::pair<std::vector<float>, std::vector<float>> render (size_t total, const std::vector<size_t>& runs = {256})
    {
        std::vector<float> left (total), right (total);
        const double start = lfo.songPosition;
        LfoInputs inputs {rateRun.data(), offsetRun.data(), stereoRun.data(), amountRun.data()};
        size_t run = 0;
        for (size_t s = 0, n = 0; s < total; s += n)
        {
            n = std::min<size_t> (runs[run++ % runs.size()], total - s);
            lfo.songPosition = start + (double) s / rate * (lfo.bpm / 60.0);
            lfo.render (left.data() + s, n, 0, inputs);
            lfo.render (right.data() + s, n, 1, inputs);
        }
        return {left, right};
    }

    float renderOneAt (double quarterNotes)
    {
        lfo.songPosition = quarterNotes + 4.0;
        LfoInputs inputs {rateRun.data(), offsetRun.data(), stereoRun.data(), amountRun.data()};
        float out = 0.0f;
        lfo.render (&out, 1, 0, inputs);
        return out;
    }
};
} // namespace

TEST (Lfo, FreeSawRampsOncePerSecondAndComesBackToZeroPhase)
{
    LfoRig rig (LfoShape::Saw);
    const auto [left, right] = rig.render (48000);

    EXPECT_FLOAT_EQ (left.front(), -1.0f);
    EXPECT_NEAR (left.back(), 1.0f - 2.0f / 48000.0f, 1.0e-4f);
    for (size_t i = 1; i < left.size(); ++i)
        ASSERT_GT (left[i], left[i - 1]) << "one ramp only, at " << i;

    const auto [next, nextRight] = rig.render (1);
    EXPECT_NEAR (next[0], -1.0f, 1.0e-4f) << "the phase is back at 0 after one period";
}

TEST (Lfo, FreeShapesStartWhereTheyShould)
{
    const struct
    {
        int shape;
        float atStart, atQuarter, atHalf;
    } cases[] = {
        {LfoShape::Sine, -1.0f, 0.0f, 1.0f},  {LfoShape::Triangle, -1.0f, 0.0f, 1.0f},
        {LfoShape::Saw, -1.0f, -0.5f, 0.0f},  {LfoShape::InverseSaw, 1.0f, 0.5f, 0.0f},
        {LfoShape::Square, 1.0f, 1.0f, 1.0f}, {17, -1.0f, 0.0f, 1.0f}, // unknown shapes fall back to sine
    };

    for (const auto& c : cases)
    {
        LfoRig rig (c.shape);
        const auto [out, unused] = rig.render (48000);
        EXPECT_NEAR (out[0], c.atStart, 1.0e-5f) << c.shape;
        EXPECT_NEAR (out[12000], c.atQuarter, 1.0e-4f) << c.shape;
        if (c.shape == LfoShape::Square)
        {
            EXPECT_EQ (out[23990], 1.0f);
            EXPECT_EQ (out[24010], -1.0f);
        }
        else
        {
            EXPECT_NEAR (out[24000], c.atHalf, 1.0e-4f) << c.shape;
        }
    }
}

TEST (Lfo, FreeRateIsClampedTo80Hertz)
{
    LfoRig rig (LfoShape::Saw);
    std::fill (rig.rateRun.begin(), rig.rateRun.end(), 500.0f);
    const auto [out, unused] = rig.render (2000);
    size_t wraps = 0;
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i] < out[i - 1])
            ++wraps;
    EXPECT_EQ (wraps, 3u) << "80 Hz at 48 kHz wraps every 600 samples";
}

TEST (Lfo, SyncedSquareAtAQuarterNote)
{
    LfoRig rig (LfoShape::Square);
    rig.playSynced (0.25f, 0.0);
    EXPECT_EQ (rig.renderOneAt (0.25), 1.0f);
    EXPECT_EQ (rig.renderOneAt (1.25), 1.0f);
    EXPECT_EQ (rig.renderOneAt (0.75), -1.0f);
    EXPECT_EQ (rig.renderOneAt (3.6), -1.0f);
}

TEST (Lfo, SyncedShapesFollowTheSongPosition)
{
    const struct
    {
        int shape;
        float bars;
        double position;
        float expected;
    } cases[] = {
        {LfoShape::Saw, 1.0f, 1.0, -0.5f}, // a quarter into a one-bar period
        {LfoShape::InverseSaw, 1.0f, 1.0, 0.5f},
        {LfoShape::Sine, 0.5f, 0.5, 1.0f}, // a quarter into a two-quarter period
        {LfoShape::Triangle, 1.0f, 1.0, 1.0f},
        {LfoShape::Triangle, 1.0f, 0.0, 0.0f},
        {LfoShape::Triangle, 1.0f, 3.0, -1.0f},
        {LfoShape::Saw, 4.0f, 24.0, 0.0f}, // half of a four-bar period
    };

    for (const auto& c : cases)
    {
        LfoRig rig (c.shape);
        rig.playSynced (c.bars, c.position);
        EXPECT_NEAR (rig.renderOneAt (c.position), c.expected, 1.0e-5f) << c.shape << " @ " << c.position;
    }
}

TEST (Lfo, SyncedKeepsItsPlaceHoursIntoTheSong)
{
    // A 1/32 note at 120 bpm: an eighth of a quarter note per period. Taken
    // as a float, the position an hour in moved the cutoff by semitones.
    constexpr float bars = 1.0f / 32.0f;
    constexpr double period = 0.125;
    const double start = 0.3;

    for (const int shape : {LfoShape::Saw, LfoShape::Sine, LfoShape::Triangle, LfoShape::InverseSaw})
    {
        LfoRig near (shape);
        near.playSynced (bars, start);
        const auto reference = near.render (2048).first;

        // 17 minutes, 68 minutes and 9 hours in, each at the same phase.
        for (const double periods : {16320.0, 65280.0, 518400.0})
        {
            SCOPED_TRACE (testing::Message() << "shape " << shape << ", " << periods << " periods in");
            LfoRig far (shape);
            far.playSynced (bars, start + periods * period);
            const auto output = far.render (2048).first;

            float worst = 0.0f;
            for (size_t i = 0; i < output.size(); ++i)
                worst = std::max (worst, std::abs (output[i] - reference[i]));
            EXPECT_LT (worst, 1.0e-4f) << "of the full swing of 2 (64 semitones at full amount)";
        }

        // Beyond the first minutes, whole periods more change no sample at all.
        LfoRig a (shape), b (shape);
        a.playSynced (bars, 100.3);
        b.playSynced (bars, 100.3 + 1.0e6 * period);
        EXPECT_EQ (a.render (1024).first, b.render (1024).first);
    }
}

TEST (Lfo, SyncedOffsetMovesTheShapeAlongThePeriod)
{
    LfoRig rig (LfoShape::Saw);
    rig.playSynced (1.0f, 0.0);
    std::fill (rig.offsetRun.begin(), rig.offsetRun.end(), 25.0f);
    EXPECT_NEAR (rig.renderOneAt (0.0), -0.5f, 1.0e-6f);
}

TEST (Lfo, SyncedBeforeTheSongStartStaysInRange)
{
    // Pre-roll, and a lagging channel near the start, give negative positions.
    for (int shape : {LfoShape::Sine, LfoShape::Triangle, LfoShape::Saw, LfoShape::InverseSaw, LfoShape::Square})
    {
        LfoRig rig (shape);
        rig.playSynced (0.25f, -0.3);
        const float before = rig.renderOneAt (-0.3);
        const float samePhase = rig.renderOneAt (0.7);
        EXPECT_GE (before, -1.0f) << shape;
        EXPECT_LE (before, 1.0f) << shape;
        EXPECT_NEAR (before, samePhase, 1.0e-5f) << shape;
    }
}

TEST (Lfo, StereoPhaseLagsWhenSyncedAndLeadsWhenFree)
{
    LfoRig synced (LfoShape::Saw);
    synced.setStereoDegrees (90.0f);
    synced.playSynced (0.25f, 0.0);
    const auto [l, r] = synced.render (24000); // one quarter note at 120 bpm
    EXPECT_NEAR (l[9000], -0.25f, 1.0e-3f);
    EXPECT_NEAR (r[9000], -0.75f, 1.0e-3f) << "channel 1 is a quarter period behind";
    EXPECT_NEAR (r[15000], l[9000], 1.0e-3f);

    LfoRig free (LfoShape::Saw);
    free.setStereoDegrees (90.0f);
    const auto [fl, fr] = free.render (24000);
    EXPECT_NEAR (fl[0], -1.0f, 1.0e-5f);
    EXPECT_NEAR (fr[0], -0.5f, 1.0e-5f) << "channel 1 is a quarter cycle ahead";

    LfoRig negative (LfoShape::Saw);
    negative.setStereoDegrees (-90.0f);
    const auto [nl, nr] = negative.render (256);
    EXPECT_NEAR (nl[0], 0.5f, 1.0e-5f) << "with a negative phase channel 0 is the shifted one";
    EXPECT_NEAR (nr[0], -1.0f, 1.0e-5f);
}

TEST (Lfo, SyncedOutputFollowsTheSongPositionWhateverTheRuns)
{
    // Host blocks of odd sizes start the runs anywhere, and so the vector
    // lanes and tails fall elsewhere. The synced LFO is a function of the song
    // position: only the rounding of each run's start differs, which can move
    // a hard edge (a wrap, a square or random step) by one sample; the
    // smoothing turns that into a small, short difference.
    for (int shape = 0; shape <= LfoShape::Random; ++shape)
    {
        LfoRig whole (shape, true), split (shape, true);
        for (auto* rig : {&whole, &split})
        {
            rig->setStereoDegrees (60.0f);
            std::fill (rig->offsetRun.begin(), rig->offsetRun.end(), 10.0f);
            rig->playSynced (1.0f / 16.0f, 2.3, 133.0f);
        }
        const auto [l, r] = whole.render (20000);
        const auto [sl, sr] = split.render (20000, {37, 1, 200, 129, 3, 256, 17});

        const bool hasEdges = shape != LfoShape::Sine && shape != LfoShape::Triangle;
        double worst = 0.0, total = 0.0;
        for (size_t i = 0; i < l.size(); ++i)
            for (double d : {std::fabs (sl[i] - l[i]), std::fabs (sr[i] - r[i])})
            {
                worst = std::max (worst, d);
                total += d;
            }
        EXPECT_LE (worst, hasEdges ? 0.03 : 1.0e-4) << "shape " << shape;
        EXPECT_LE (total / 40000.0, 1.0e-4) << "shape " << shape;
    }
}

TEST (Lfo, StoppedTransportRunsFreeAtTheSyncedPeriod)
{
    LfoRig rig (LfoShape::Saw);
    rig.playSynced (0.25f, 0.0);
    rig.lfo.isPlaying = false;
    const auto [out, unused] = rig.render (60000);
    std::vector<size_t> wraps;
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i] < out[i - 1])
            wraps.push_back (i);
    ASSERT_EQ (wraps.size(), 2u);
    EXPECT_NEAR ((double) wraps[0], 24000.0, 1.0) << "a quarter note at 120 bpm lasts 500 ms";
    EXPECT_NEAR ((double) (wraps[1] - wraps[0]), 24000.0, 1.0);
}

TEST (Lfo, SyncedRandomHoldsForHalfThePeriodAndTheLaggingChannelFollows)
{
    LfoRig rig (LfoShape::Random);
    rig.setStereoDegrees (90.0f);
    rig.playSynced (0.25f, 0.0);
    const auto [l, r] = rig.render (24000 * 4);

    // A new value every half quarter note (12000 samples at 120 bpm).
    std::set<float> values;
    for (size_t period = 1; period < 8; ++period)
    {
        const size_t start = period * 12000;
        for (size_t i = start + 2; i < start + 11990; ++i)
            ASSERT_EQ (l[i], l[start + 1]) << i;
        EXPECT_NE (l[start + 1], l[start - 1]) << "a new value at " << start;
        EXPECT_LE (std::fabs (l[start + 1]), 1.0f);
        values.insert (l[start + 1]);

        // Channel 1 picks the value up a quarter of the (halved) period later.
        EXPECT_EQ (r[start + 3000 + 2], l[start + 1]) << period;
        EXPECT_EQ (r[start + 3000 - 2], l[start - 1]) << period;
    }
    EXPECT_GE (values.size(), 6u);
}

TEST (Lfo, FreeRandomValuesStayInRangeAndChangeEveryHalfPeriod)
{
    LfoRig rig (LfoShape::Random);
    std::fill (rig.rateRun.begin(), rig.rateRun.end(), 20.0f);
    const auto [l, r] = rig.render (48000);
    std::set<float> values;
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_LE (std::fabs (l[i]), 1.0f);
        ASSERT_EQ (l[i], r[i]) << "no stereo phase: both channels draw together";
        values.insert (l[i]);
    }
    // 20 Hz: a draw every 25 ms, plus the first draws right at the start.
    EXPECT_GE (values.size(), 35u);
}

TEST (Lfo, FreeRandomWithStereoPhaseHandsTheValueOver)
{
    // 2 Hz: channel 0 draws every 250 ms; with +90 degrees channel 1 takes its
    // value over a quarter period (125 ms, 6000 samples) later. The held value
    // is output per sub-block, so both show at 256-sample boundaries.
    LfoRig rig (LfoShape::Random);
    std::fill (rig.rateRun.begin(), rig.rateRun.end(), 2.0f);
    rig.setStereoDegrees (90.0f);
    const auto [l, r] = rig.render (96000);

    std::vector<size_t> changes;
    for (size_t i = 1000; i < l.size(); ++i)
        if (l[i] != l[i - 1])
            changes.push_back (i);
    ASSERT_GE (changes.size(), 6u);

    for (size_t k = 1; k < changes.size(); ++k)
    {
        EXPECT_NEAR ((double) (changes[k] - changes[k - 1]), 12000.0, 256.0);
        const size_t c = changes[k];
        EXPECT_EQ (c % 256, 0u);
        if (c + 6512 < r.size())
        {
            EXPECT_EQ (r[c + 6512], l[c]) << "channel 1 follows " << c;
            EXPECT_EQ (r[c + 5488], l[c - 1]) << "channel 1 still holds the previous value " << c;
        }
    }
}

TEST (Lfo, ZeroAmountIsSilentForEveryShape)
{
    for (int shape = 0; shape <= LfoShape::Random; ++shape)
        for (bool synced : {false, true})
        {
            LfoRig rig (shape, true);
            std::fill (rig.amountRun.begin(), rig.amountRun.end(), 0.0f);
            if (synced)
                rig.playSynced (0.25f, 0.3);
            const auto [l, r] = rig.render (3000);
            for (size_t i = 0; i < l.size(); ++i)
            {
                ASSERT_EQ (l[i], 0.0f) << shape;
                ASSERT_EQ (r[i], 0.0f) << shape;
            }
        }
}

TEST (Lfo, AmountScalesTheShape)
{
    LfoRig rig (LfoShape::Square);
    std::fill (rig.amountRun.begin(), rig.amountRun.end(), 40.0f);
    const auto [l, r] = rig.render (256);
    EXPECT_FLOAT_EQ (l[0], 0.4f);
}

TEST (Lfo, SmoothingTurnsEdgesIntoAButterworthStepResponse)
{
    LfoRig rig (LfoShape::Square, true);
    std::fill (rig.rateRun.begin(), rig.rateRun.end(), 10.0f);
    const auto [out, unused] = rig.render (48000);

    float largestStep = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
        largestStep = std::max (largestStep, std::fabs (out[i] - out[i - 1]));
    EXPECT_LT (largestStep, 0.02f) << "the raw square jumps by 2";

    // The edge from -1 to +1 at 100 ms: a two-pole Butterworth overshoots by
    // about 4.3 % of the step and has settled well before the next edge.
    const size_t edge = 4800;
    const float peak = *std::max_element (out.begin() + (long) edge, out.begin() + (long) edge + 2400);
    EXPECT_NEAR (peak, 1.0f + 0.043f * 2.0f, 0.01f);
    EXPECT_NEAR (out[edge + 2300], 1.0f, 1.0e-3f);
    EXPECT_LT (out[edge + 24], 0.0f) << "0.5 ms after the edge the output is still on its way";
}

TEST (Lfo, SubBlocksAtZeroAmountLeaveTheLfoWhereItWouldHaveBeen)
{
    // At amount 0 the shapes are not made; when the amount comes back, the
    // output must be exactly that of an LFO that ran at full amount all along
    // (unsmoothed, so nothing but the shape is compared): the free phase kept
    // running, and the synced random hold kept drawing at the same positions.
    const size_t total = 24064, quietUntil = 12032; // whole sub-blocks
    for (int shape = 0; shape <= LfoShape::Random; ++shape)
        for (bool synced : {false, true})
        {
            if (shape == LfoShape::Random && !synced)
                continue; // the free random shape may start afresh

            std::vector<float> out[2][2];
            for (int paused = 0; paused < 2; ++paused)
            {
                LfoRig rig (shape);
                std::fill (rig.rateRun.begin(), rig.rateRun.end(), 7.0f);
                rig.setStereoDegrees (60.0f);
                if (synced)
                    rig.playSynced (1.0f / 32.0f, 0.1);
                const double start = rig.lfo.songPosition;
                const std::vector<float> silent (256, 0.0f), full (256, 100.0f);

                out[paused][0].resize (total);
                out[paused][1].resize (total);
                for (size_t s = 0; s < total; s += 256)
                {
                    LfoInputs inputs {rig.rateRun.data(), rig.offsetRun.data(), rig.stereoRun.data(),
                                      paused == 1 && s < quietUntil ? silent.data() : full.data()};
                    rig.lfo.songPosition = start + (double) s / rate * 2.0;
                    rig.lfo.render (out[paused][0].data() + s, 256, 0, inputs);
                    rig.lfo.render (out[paused][1].data() + s, 256, 1, inputs);
                }
            }

            for (size_t i = 0; i < quietUntil; ++i)
                ASSERT_EQ (out[1][0][i], 0.0f) << shape;
            for (size_t i = quietUntil; i < total; ++i)
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ (out[1][c][i], out[0][c][i])
                        << "shape " << shape << (synced ? " synced" : "") << ", channel " << c << ", sample " << i;
        }
}

TEST (Lfo, FreeRandomComingBackDrawsAFreshValueAtOnce)
{
    LfoRig rig (LfoShape::Sine);
    std::fill (rig.rateRun.begin(), rig.rateRun.end(), 2.0f);
    rig.render (48000);

    rig.lfo.setWaveform (LfoShape::Random);
    const auto [l, r] = rig.render (48000);
    EXPECT_NE (l[0], 0.0f) << "a value drawn at once, not the one from before the pause";
    std::set<float> values (l.begin(), l.end());
    // 2 Hz: a draw every 250 ms.
    EXPECT_GE (values.size(), 4u);
    EXPECT_LE (values.size(), 5u);
    for (float v : values)
        EXPECT_LE (std::fabs (v), 1.0f);
}

TEST (Lfo, BothChannelsAtOnceGiveWhatEachChannelGives)
{
    // renderChannels smooths the two channels side by side; it must give what
    // render() gives channel after channel, silence flags included, through an
    // amount that drops to zero (the smoothing rings out) and comes back.
    for (int shape = 0; shape <= LfoShape::Random; ++shape)
        for (bool synced : {false, true})
        {
            LfoRig together (shape, true), apart (shape, true);
            for (auto* rig : {&together, &apart})
            {
                std::fill (rig->rateRun.begin(), rig->rateRun.end(), 9.0f);
                rig->setStereoDegrees (-75.0f);
                if (synced)
                    rig->playSynced (1.0f / 16.0f, 0.7);
            }

            const std::vector<float> amounts[] = {std::vector<float> (256, 80.0f), std::vector<float> (256, 0.0f)};
            for (size_t block = 0; block < 60; ++block)
            {
                const float* amount = amounts[(block / 10) % 2].data();
                for (auto* rig : {&together, &apart})
                    rig->lfo.songPosition = 0.7 + 4.0 + (double) (block * 256) / rate * 2.0;

                float left[256], right[256], expectedLeft[256], expectedRight[256];
                float* outputs[2] = {left, right};
                bool silent[2] = {};
                LfoInputs inputs {together.rateRun.data(), together.offsetRun.data(), together.stereoRun.data(),
                                  amount};
                together.lfo.renderChannels (outputs, 2, 256, inputs, silent);
                const bool silentLeft = apart.lfo.render (expectedLeft, 256, 0, inputs);
                const bool silentRight = apart.lfo.render (expectedRight, 256, 1, inputs);

                ASSERT_EQ (silent[0], silentLeft) << shape << " block " << block;
                ASSERT_EQ (silent[1], silentRight) << shape << " block " << block;
                for (size_t i = 0; i < 256; ++i)
                {
                    ASSERT_EQ (left[i], expectedLeft[i]) << shape << (synced ? " synced" : "") << " block " << block;
                    ASSERT_EQ (right[i], expectedRight[i]) << shape << (synced ? " synced" : "") << " block " << block;
                }
            }
        }
}
