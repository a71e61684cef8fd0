/*
 * Checks the gain stage's two sources of level: a constant in decibels, and a run with one decibel
 * value per sample, which replaces the constant when its pointer is not null. Each test processes
 * buffers in place, then compares them with expected factors, with the untouched signal or with
 * each other.
 */
#include "dsp/Gain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (Gain, ConstantDecibelsBecomeTheRightFactor)
{
    // A factor is 10^(db/20): 6 dB gives 10^0.3 = 1.9952623. At -800 dB that is 1e-40, listed as
    // 0, and the tolerance shrinks to 1e-12.
    const struct
    {
        float db;
        float factor;
    } cases[] = {{6.0f, 1.9952623f}, {-12.0f, 0.2511886f}, {0.0f, 1.0f}, {24.0f, 15.848932f}, {-800.0f, 0.0f}};

    for (const auto& c : cases)
    {
        Gain gain;
        std::vector<float> buffer (33, 0.5f);
        gain.process (buffer.data(), buffer.size(), GainParameters {c.db, nullptr});
        for (float x : buffer)
            ASSERT_NEAR (x, 0.5f * c.factor, 1.0e-6f * c.factor + 1.0e-12f) << c.db;
    }
}

TEST (Gain, RunAppliesPerSampleAndZeroDecibelsLeavesTheSignal)
{
    Gain gain;
    std::vector<float> buffer (300), original (300), run (300);
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        buffer[i] = original[i] = std::sin (0.1f * (float) i);
        // Rises from -12 dB to 17.9 dB at sample 299, so the run holds both cuts and boosts.
        run[i] = -12.0f + 0.1f * (float) i;
    }

    std::vector<float> zeros (300, 0.0f);
    auto unchanged = buffer;
    gain.process (unchanged.data(), unchanged.size(), GainParameters {6.0f, zeros.data()});
    for (size_t i = 0; i < buffer.size(); ++i)
        ASSERT_EQ (unchanged[i], original[i]) << "the run, not the constant, must apply";

    gain.process (buffer.data(), buffer.size(), GainParameters {0.0f, run.data()});
    for (size_t i = 0; i < buffer.size(); ++i)
        ASSERT_NEAR (buffer[i], original[i] * std::pow (10.0f, run[i] / 20.0f), 2.0e-6f * std::fabs (buffer[i]) + 1e-9f)
            << i;
}

TEST (Gain, SettledRunGivesWhatTheMovingRunGivesAtTheSameValue)
{
    // A settled run takes one exponential for all samples; a run that moves
    // only in its last sample takes the per-sample path before it. Both agree
    // to the bit, for boosts, cuts and 0 dB.
    const size_t n = 45;
    std::vector<float> signal (n);
    for (size_t i = 0; i < n; ++i)
        signal[i] = std::sin (0.37f * (float) i);

    for (float db : {-30.0f, -7.3f, 0.0f, 0.01f, 3.0f, 12.0f, 24.0f})
    {
        Gain gain;
        std::vector<float> settledRun (n, db), movingRun (n, db);
        // One differing value at the end keeps the run from being constant. That sample gets
        // another gain, so the comparison below stops before it.
        movingRun.back() = db + 1.0f;
        auto settled = signal, moving = signal;
        gain.process (settled.data(), n, GainParameters {0.0f, settledRun.data()});
        gain.process (moving.data(), n, GainParameters {0.0f, movingRun.data()});
        for (size_t i = 0; i + 1 < n; ++i)
            ASSERT_EQ (settled[i], moving[i]) << db << " dB at " << i;
    }
}
