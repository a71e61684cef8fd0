#include "dsp/DryWet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using OrvaleDSP::DryWet;

namespace
{
/** Mixes a dry run of 1s with a wet run of 2s at one percentage and reports
    the gains that were applied: out = dryGain * 1 + wetGain * 2. Measuring
    the two separately makes the test independent of how the law is written. */
std::pair<float, float> gainsAt (float percent)
{
    DryWet mixer;
    std::vector<float> mix (16, percent);
    std::vector<float> dry (16, 1.0f), silence (16, 0.0f);
    std::vector<float> wetOnly (16, 2.0f);

    auto drySilent = silence;
    mixer.mix (dry.data(), drySilent.data(), 16, mix.data());
    mixer.mix (silence.data(), wetOnly.data(), 16, mix.data());
    return {drySilent[5], wetOnly[5] / 2.0f};
}
} // namespace

TEST (DryWet, CrossfadeLawWithPowerCurve)
{
    const struct
    {
        float percent, dryGain, wetGain;
    } cases[] = {
        {0.0f, 1.0f, 0.0f},   {25.0f, 1.0f, 0.3535534f}, {50.0f, 1.0f, 1.0f},  {75.0f, 0.3535534f, 1.0f},
        {100.0f, 0.0f, 1.0f}, {-20.0f, 1.0f, 0.0f},      {140.0f, 0.0f, 1.0f}, {10.0f, 1.0f, 0.0894427f},
    };

    for (const auto& c : cases)
    {
        const auto [dryGain, wetGain] = gainsAt (c.percent);
        EXPECT_NEAR (dryGain, c.dryGain, 1.0e-6f) << c.percent << "%";
        EXPECT_NEAR (wetGain, c.wetGain, 1.0e-6f) << c.percent << "%";
    }
}

TEST (DryWet, EndsPassOneSignalExactlyAndTheMiddleSumsBoth)
{
    DryWet mixer;
    std::vector<float> dry (100), wet (100);
    for (size_t i = 0; i < dry.size(); ++i)
    {
        dry[i] = 0.37f * std::sin (0.3f * (float) i);
        wet[i] = -0.61f * std::cos (0.7f * (float) i);
    }

    auto out = wet;
    std::vector<float> mix (100, 0.0f);
    mixer.mix (dry.data(), out.data(), 100, mix.data());
    EXPECT_EQ (out, dry);

    out = wet;
    std::fill (mix.begin(), mix.end(), 100.0f);
    mixer.mix (dry.data(), out.data(), 100, mix.data());
    EXPECT_EQ (out, wet);

    out = dry;
    std::fill (mix.begin(), mix.end(), 50.0f);
    mixer.mix (dry.data(), out.data(), 100, mix.data());
    for (size_t i = 0; i < dry.size(); ++i)
        EXPECT_EQ (out[i], 2.0f * dry[i]);
}

TEST (DryWet, FollowsTheMixRunPerSample)
{
    DryWet mixer;
    std::vector<float> dry (4, 1.0f), wet (4, 0.0f), mix {0.0f, 25.0f, 75.0f, 100.0f};
    mixer.mix (dry.data(), wet.data(), 4, mix.data());
    EXPECT_NEAR (wet[0], 1.0f, 1e-7f);
    EXPECT_NEAR (wet[1], 1.0f, 1e-7f);
    EXPECT_NEAR (wet[2], 0.3535534f, 1e-6f);
    EXPECT_NEAR (wet[3], 0.0f, 1e-7f);
}

TEST (DryWet, LinearBlendWithoutTheCrossfadeLaw)
{
    DryWet mixer;
    mixer.crossfadeLaw = false;
    std::vector<float> dry (4, 1.0f), wet (4, 3.0f), mix (4, 25.0f);
    mixer.mix (dry.data(), wet.data(), 4, mix.data());
    EXPECT_FLOAT_EQ (wet[0], 0.75f + 0.25f * 3.0f);
}

TEST (DryWet, SettledMixGivesWhatTheMovingMixGivesAtTheSameValue)
{
    // A settled run takes a shortcut; a run that moves only in its last sample
    // takes the per-sample path for the samples before it. Both must agree to
    // the bit, with the linear law as well.
    const size_t n = 37;
    std::vector<float> dry (n), wet (n);
    for (size_t i = 0; i < n; ++i)
    {
        dry[i] = std::sin (0.3f * (float) i);
        wet[i] = 0.7f * std::cos (0.2f * (float) i);
    }

    for (bool crossfade : {true, false})
    {
        for (float percent : {-5.0f, 0.0f, 0.5f, 25.0f, 50.0f, 70.0f, 99.9f, 100.0f, 130.0f})
        {
            DryWet mixer;
            mixer.crossfadeLaw = crossfade;
            std::vector<float> settledRun (n, percent), movingRun (n, percent);
            movingRun.back() = percent + 1.0f;

            auto settled = wet, moving = wet;
            mixer.mix (dry.data(), settled.data(), n, settledRun.data());
            mixer.mix (dry.data(), moving.data(), n, movingRun.data());
            for (size_t i = 0; i + 1 < n; ++i)
                ASSERT_EQ (settled[i], moving[i]) << percent << " % at " << i << (crossfade ? "" : " (linear)");
        }
    }
}
