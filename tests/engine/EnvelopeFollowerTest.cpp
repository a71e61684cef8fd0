/*
 * Drives a two-channel envelope follower at 48 kHz in blocks of 256 samples and checks both the
 * envelope it writes per sample and the level it holds at the block's end. The held level lies in
 * the square-root domain and the written envelope is its square, so an input of 0.25 leaves a
 * level of 0.5. That level carries over from call to call, so the order and number of calls decide
 * the expected values, and tests that compare two settings use two followers.
 */
#include "dsp/EnvelopeFollower.h"
#include "DspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct Follower
{
    EnvelopeFollower follower;
    std::vector<float> zeroDb = std::vector<float> (4096, 0.0f);
    std::vector<float> out = std::vector<float> (4096, -1.0f);

    Follower() { follower.prepare (2, rate); }

    const std::vector<float>& follow (const std::vector<float>& input, float attack, float release,
                                      uint64_t channel = 0, const float* sensitivity = nullptr)
    {
        // The fill of -1 is a value no squared envelope can have, so a sample left unwritten shows
        // up in the comparisons. The returned reference is to this one buffer, which the next call
        // overwrites. The default sensitivity holds 4096 values, the longest input it can serve.
        out.assign (input.size(), -1.0f);
        follower.follow (input.data(), input.size(), channel, attack, release,
                         sensitivity != nullptr ? sensitivity : zeroDb.data(), out.data());
        return out;
    }
};
} // namespace

TEST (EnvelopeFollower, ZeroAttackJumpsWithinOneSubBlock)
{
    Follower f;
    const std::vector<float> input (256, 0.25f);

    const auto& first = f.follow (input, 0.0f, 200.0f);
    // The glide starts from the old level, here 0, and arrives one sample later; the next block
    // starts from 0.25 already.
    EXPECT_EQ (first[0], 0.0f);
    for (size_t i = 1; i < first.size(); ++i)
        ASSERT_FLOAT_EQ (first[i], 0.25f) << i;
    EXPECT_FLOAT_EQ (f.follower.getLevel (0), 0.5f);

    const auto& second = f.follow (input, 0.0f, 200.0f);
    for (float x : second)
        ASSERT_FLOAT_EQ (x, 0.25f);
}

TEST (EnvelopeFollower, AttackCoversItsShareOfTheDistancePerSubBlock)
{
    Follower f;
    const std::vector<float> step (256, 1.0f);
    double expected = 0.0;
    const double share = 256.0 / 960.0; // 20 ms at 48 kHz

    for (int block = 0; block < 3; ++block)
    {
        const double start = expected;
        const auto& out = f.follow (step, 20.0f, 200.0f);
        // The levels run 0.267, 0.462, 0.606: each block covers 256/960 of what is left to 1, so
        // they approach it without arriving.
        expected += (1.0 - expected) * share;
        EXPECT_NEAR (f.follower.getLevel (0), expected, 1.0e-5) << block;
        // A straight glide in the square-root domain, squared on the way out.
        const double mid = start + 128.0 * (1.0 - start) / 960.0;
        EXPECT_NEAR (out[128], mid * mid, 1.0e-5) << block;
    }
}

TEST (EnvelopeFollower, ReleaseGlidesDownAtItsSlope)
{
    Follower f;
    const std::vector<float> full (256, 1.0f), silence (256, 0.0f);
    f.follow (full, 0.0f, 2000.0f);
    f.follow (full, 0.0f, 2000.0f);
    ASSERT_FLOAT_EQ (f.follower.getLevel (0), 1.0f);

    const auto& out = f.follow (silence, 0.0f, 2000.0f);
    // 2000 ms are 96000 samples for the full distance of 1, so one block lowers the level by 256 /
    // 96000, to about 0.9973.
    const double perSample = 1.0 / 96000.0;
    EXPECT_NEAR (std::sqrt (out[100]), 1.0 - 100.0 * perSample, 1.0e-6);
    EXPECT_NEAR (f.follower.getLevel (0), 1.0 - 256.0 * perSample, 1.0e-6);

    // The slope is re-evaluated from the new distance each sub-block.
    const double s = f.follower.getLevel (0);
    f.follow (silence, 0.0f, 2000.0f);
    EXPECT_NEAR (f.follower.getLevel (0), s - 256.0 * s / 96000.0, 1.0e-6);
}

TEST (EnvelopeFollower, NeverPassesFullScaleOrTheMeasuredLevel)
{
    Follower f;
    const std::vector<float> loud (256, 4.0f);
    for (int i = 0; i < 4; ++i)
        for (float x : f.follow (loud, 0.0f, 100.0f))
            ASSERT_LE (x, 1.0f);
    EXPECT_EQ (f.follower.getLevel (0), 1.0f);

    // 0.005 ms is a quarter of a sample, so a single release step would fall far below the target
    // unless it stops there.
    const std::vector<float> half (256, 0.25f);
    for (int i = 0; i < 40; ++i)
        for (float x : f.follow (half, 0.0f, 0.005f))
            ASSERT_GE (x, 0.25f - 1.0e-6f) << "a fast release must stop at the measured level";
}

TEST (EnvelopeFollower, SineSettlesAtItsPeak)
{
    Follower f;
    const auto sine = DspTestSignals::sine (100.0, rate, 48000, 0.5f);
    std::vector<float> block (256);
    // At 100 Hz a crest or trough comes every 240 samples, so each block of 256 holds one and the
    // measured peak does not wobble.
    for (size_t offset = 0; offset + 256 <= sine.size(); offset += 256)
    {
        std::copy (sine.begin() + (long) offset, sine.begin() + (long) offset + 256, block.begin());
        f.follow (block, 20.0f, 200.0f);
    }
    EXPECT_NEAR (f.follower.getLevel (0), std::sqrt (0.5f), 1.0e-3f);
    EXPECT_NEAR (f.out[255], 0.5f, 2.0e-3f);
}

TEST (EnvelopeFollower, SensitivityDrivesTheDetectorOnly)
{
    Follower reference, boosted;
    const std::vector<float> fullScale (256, 1.0f);
    const std::vector<float> quiet (256, (float) std::pow (10.0, -24.0 / 20.0));
    const std::vector<float> plus24 (256, 24.0f);

    for (int i = 0; i < 3; ++i)
    {
        const auto expected = reference.follow (fullScale, 20.0f, 200.0f);
        const auto& actual = boosted.follow (quiet, 20.0f, 200.0f, 0, plus24.data());
        for (size_t k = 0; k < 256; ++k)
            ASSERT_NEAR (actual[k], expected[k], 1.0e-5f) << i << ":" << k;
    }
}

TEST (EnvelopeFollower, ChannelsAreIndependentAndResetClears)
{
    Follower f;
    const std::vector<float> loud (256, 1.0f);
    f.follow (loud, 0.0f, 200.0f, 1);
    f.follow (loud, 0.0f, 200.0f, 1);
    EXPECT_EQ (f.follower.getLevel (0), 0.0f);
    EXPECT_EQ (f.follower.getLevel (1), 1.0f);

    f.follower.reset();
    EXPECT_EQ (f.follower.getLevel (1), 0.0f);
}

TEST (EnvelopeFollower, SettledSensitivityMeasuresTheSamePeakAsAMovingOne)
{
    // A settled sensitivity scales the peak instead of every sample. Against a
    // run that moves only where the input is silent (so the peak is the same
    // by definition), the envelopes must agree to the bit, sub-block after
    // sub-block, for many peaks and sensitivities.
    for (float db : {-12.0f, -0.7f, 0.0f, 3.0f, 9.9f, 24.0f})
    {
        Follower settled, moving;
        std::vector<float> settledRun (256, db), movingRun (256, db);
        // One differing value at the end makes this run count as moving, and the silent last input
        // sample keeps the extra 5 dB from touching the peak.
        movingRun.back() = db + 5.0f;
        for (int block = 0; block < 12; ++block)
        {
            std::vector<float> input (256);
            for (size_t i = 0; i + 1 < input.size(); ++i)
                input[i] = 0.9f * std::sin (0.05f * (float) (i * (size_t) (block + 1)) + (float) block);
            input.back() = 0.0f;
            const auto a = settled.follow (input, 5.0f, 100.0f, 0, settledRun.data());
            const auto b = moving.follow (input, 5.0f, 100.0f, 0, movingRun.data());
            ASSERT_EQ (a, b) << db << " dB, block " << block;
        }
    }
}
