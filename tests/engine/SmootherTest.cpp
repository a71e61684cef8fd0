/*
 * Checks how parameter values glide between targets and which buffer a reader is then given.
 * setTarget leaves a target with its ramp length in samples, and the next renderBlock takes it up
 * and fills the smoother's buffer, starting from the value reached so far. Targets that follow one
 * another before a block replace each other. The last tests cover ParameterBufferList, which hands
 * out either a modulation buffer or the smoothed values for a channel and parameter.
 */
#include "params/NoteConversion.h"
#include "params/ParameterBufferList.h"
#include "params/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Returns a copy because the smoother writes its next block into the same buffer, and tests
// compare runs from two blocks.
std::vector<float> render (ParameterSmoother& smoother, uint64_t numSamples)
{
    smoother.renderBlock (numSamples);
    return {smoother.getBuffer(), smoother.getBuffer() + numSamples};
}
} // namespace

TEST (Smoother, ZeroRampJumpsAtTheNextBlock)
{
    ParameterSmoother smoother;
    smoother.setTarget (0.25f, 0, false);

    for (float v : render (smoother, 64))
        ASSERT_EQ (v, 0.25f);

    EXPECT_EQ (smoother.getRemaining(), 0u);
}

TEST (Smoother, RampEndingInsideABlockHoldsTheEndValueExactly)
{
    ParameterSmoother smoother;
    smoother.setTarget (1.0f, 100, false);
    const auto run = render (smoother, 256);

    EXPECT_FLOAT_EQ (run[0], 0.0f) << "the ramp starts from the value reached so far";
    EXPECT_NEAR (run[50], 0.5f, 1.0e-5f);

    for (size_t i = 1; i < 100; ++i)
        ASSERT_GT (run[i], run[i - 1]) << "rises linearly up to its end, sample " << i;

    // Compared exactly: the end value must be set as such, since a sum of 100 float steps could
    // miss 1.0 by rounding.
    for (size_t i = 100; i < run.size(); ++i)
        ASSERT_EQ (run[i], 1.0f) << "no overshoot after the end, sample " << i;

    EXPECT_EQ (smoother.getRemaining(), 0u);
}

TEST (Smoother, NewTargetMidRampContinuesWithoutAJump)
{
    ParameterSmoother smoother;
    smoother.setTarget (1.0f, 100, false);
    const auto first = render (smoother, 50);

    smoother.setTarget (-1.0f, 100, false);
    const auto second = render (smoother, 128);

    // The first run stops at 0.49 with steps of 0.01, so the new ramp starts at 0.50. It takes its
    // full 100 samples down to -1, a step of -0.015, which puts sample 99 at -0.985 and the target
    // itself at sample 100.
    const float expectedStart = first.back() + (first[49] - first[48]);
    EXPECT_NEAR (second[0], expectedStart, 1.0e-5f) << "continues one step after the last rendered value";
    EXPECT_EQ (smoother.getRemaining(), 0u);

    for (size_t i = 1; i < 100; ++i)
        ASSERT_LT (second[i], second[i - 1]) << "a full-length ramp down, sample " << i;

    EXPECT_NEAR (second[99], -1.0f + (expectedStart + 1.0f) / 100.0f, 1.0e-5f);
    EXPECT_EQ (second[100], -1.0f);
}

TEST (Smoother, SeveralTargetsBetweenBlocksKeepTheLastFromTheCurrentValue)
{
    ParameterSmoother smoother;
    smoother.setTarget (4.0f, 0, false);
    render (smoother, 16);

    smoother.setTarget (100.0f, 10, false);
    smoother.setTarget (-50.0f, 10, false);
    // Only this target counts: from 4 to 8 in 8 samples is 0.5 per sample, so sample 4 reads 6.
    smoother.setTarget (8.0f, 8, false);
    const auto run = render (smoother, 16);

    EXPECT_FLOAT_EQ (run[0], 4.0f);
    EXPECT_FLOAT_EQ (run[4], 6.0f);
    EXPECT_FLOAT_EQ (run[8], 8.0f);
    EXPECT_FLOAT_EQ (run[15], 8.0f);
}

TEST (Smoother, IntegerTargetsRoundHalfAwayFromZero)
{
    struct Case
    {
        float value;
        float expected;
    };

    // Rounding half to even would turn 2.5 into 2 and fail here. The sign of the last zero is not
    // checked, as -0.0 equals 0.0 in EXPECT_EQ.
    for (const auto& c : {Case {2.5f, 3.0f}, Case {-2.5f, -3.0f}, Case {1.49f, 1.0f}, Case {-0.4f, -0.0f}})
    {
        ParameterSmoother smoother;
        smoother.setTarget (c.value, 32, true);
        const auto run = render (smoother, 64);

        EXPECT_EQ (run.back(), c.expected) << c.value;
        EXPECT_EQ (smoother.getEndValue(), c.expected) << c.value;
        EXPECT_EQ (smoother.getRequested(), c.value) << "the request is kept before rounding";
    }
}

TEST (Smoother, SettledBuffersRefillOnlyWhenTheBlockLengthChanges)
{
    ParameterSmoother smoother;
    smoother.setTarget (3.0f, 0, false);

    EXPECT_TRUE (smoother.renderBlock (512));
    EXPECT_FALSE (smoother.renderBlock (512));
    EXPECT_TRUE (smoother.renderBlock (480));
    EXPECT_FALSE (smoother.renderBlock (480));
    // Only the previous block's length counts: 512 was filled before, but 480 has come in between.
    EXPECT_TRUE (smoother.renderBlock (512));

    smoother.setTarget (3.0f, 0, false);
    EXPECT_TRUE (smoother.renderBlock (512)) << "a new target renders again even at the same value";
}

TEST (Smoother, SettleEndsTheRampAtTheRequestedValue)
{
    ParameterSmoother smoother;
    smoother.setTarget (5.0f, 1000, false);
    // Called while the target is still pending, so it has to take up the target as well as skip
    // the 1000 samples of ramp.
    smoother.settle();

    for (float v : render (smoother, 32))
        ASSERT_EQ (v, 5.0f);

    EXPECT_EQ (smoother.getRemaining(), 0u);
    EXPECT_FALSE (smoother.hasPendingTarget());
}

TEST (Smoother, FrequencyRampsLinearlyInNotes)
{
    ParameterSmoother smoother;
    smoother.setTarget (OrvaleDSP::noteFromFrequency (100.0f), 0, false);
    render (smoother, 8);
    smoother.setTarget (OrvaleDSP::noteFromFrequency (1000.0f), 64, false);
    const auto run = render (smoother, 128);

    EXPECT_NEAR (run[64], 83.21f, 0.01f) << "1000 Hz held as its note";
    const float firstStep = run[1] - run[0];

    for (size_t i = 2; i < 64; ++i)
        ASSERT_NEAR (run[i] - run[i - 1], firstStep, 1.0e-4f) << "equal note steps, sample " << i;

    // The ramp runs from about note 43.35 to 83.21, so sample 32 is near 63.28, or 316 Hz. A ramp
    // linear in hertz would be at 550 Hz there.
    EXPECT_NEAR (OrvaleDSP::frequencyFromNote (run[32]), std::sqrt (100.0f * 1000.0f), 0.5f)
        << "half way in notes is the geometric mean in hertz";
}

TEST (ParameterBufferListTest, EntriesGrowOnDemandAndStartEmpty)
{
    ParameterBufferList list;
    // Asking for index 5 creates entries 0 to 5, so even this read changes the list.
    EXPECT_EQ (list.getBuffer (0, 5), nullptr);
    EXPECT_EQ (list.size(), 6u);
    EXPECT_TRUE (list.getEntry (3).perChannel);
    EXPECT_EQ (list.getModulationBuffer (3), nullptr);
}

TEST (ParameterBufferListTest, ModulatedEntriesReadTheirOwnBufferForChannelZeroOnly)
{
    ParameterBufferList list;
    // Each pair is a parameter index and its per-channel flag. With one channel, parameter 4 has a
    // modulation buffer for channel 0 alone, while parameter 1 shares its buffer among all
    // channels.
    list.addModulationBuffers ({{4, true}, {1, false}});
    EXPECT_EQ (list.channelCount, 1);
    EXPECT_FALSE (list.getEntry (1).perChannel);

    const float smoothed[4] = {1, 2, 3, 4};
    list.getEntry (4).values = smoothed;
    list.getEntry (1).values = smoothed;

    float* modulation = list.getModulationBuffer (4);
    ASSERT_NE (modulation, nullptr);
    for (uint64_t i = 0; i < ParameterBufferList::blockCapacity; ++i)
        ASSERT_EQ (modulation[i], 0.0f) << "zero-filled";

    EXPECT_EQ (list.getBuffer (0, 4), modulation);
    EXPECT_EQ (list.getRun (4), modulation);
    EXPECT_EQ (list.getBuffer (1, 4), smoothed) << "a channel without its own buffer reads the smoothed values";
    EXPECT_EQ (list.getBuffer (1, 1), list.getModulationBuffer (1)) << "not per channel: every channel shares buffer 0";
    EXPECT_EQ (list.getBuffer (0, 2), nullptr);
}
