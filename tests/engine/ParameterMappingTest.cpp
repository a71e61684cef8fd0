/*
 * Checks the conversions between normalised values from 0 to 1 and plain parameter values, for the
 * pitch, cubic and linear mappings. The array functions overwrite their input, so a test that
 * needs the original values keeps a copy or computes the expected result itself. The last test
 * goes through the parameter list instead, to see that its parameters use the intended mapping.
 */
#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterMappings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (ParameterMapping, PitchMappingSpansTheRangeInEqualMusicalSteps)
{
    std::vector<float> values {0.0f, 0.5f, 1.0f, -0.5f, 1.5f};
    ParameterMappings::pitchNormalisedToPlain (20.0f, 20000.0f, values.data(), values.size());

    EXPECT_NEAR (values[0], 20.0f, 0.02f);
    EXPECT_NEAR (values[1], std::sqrt (20.0f * 20000.0f), 0.05f) << "the middle is the geometric mean";
    EXPECT_NEAR (values[2], 20000.0f, 0.02f);
    EXPECT_NEAR (values[3], 20.0f, 0.02f) << "below 0 clamps";
    EXPECT_NEAR (values[4], 20000.0f, 0.02f) << "above 1 clamps";

    // Each tenth of the normalised range is the same interval: 1000^0.1.
    for (int step = 0; step < 10; ++step)
    {
        // Both ends of one step: 20000 / 20 is 1000, so a tenth of the range must multiply the
        // frequency by 1000^0.1, about 1.995, wherever the step lies.
        float pair[2] = {step * 0.1f, (step + 1) * 0.1f};
        ParameterMappings::pitchNormalisedToPlain (20.0f, 20000.0f, pair, 2);
        EXPECT_NEAR (pair[1] / pair[0], std::pow (1000.0, 0.1), 1.0e-4) << "step " << step;
    }
}

TEST (ParameterMapping, PitchMappingRoundTripsAndClampsPlainValues)
{
    std::vector<float> plain {20.0f, 55.0f, 440.0f, 800.0f, 12345.0f, 20000.0f, 5.0f, 30000.0f};
    auto values = plain;
    ParameterMappings::pitchPlainToNormalised (20.0f, 20000.0f, values.data(), values.size());

    EXPECT_NEAR (values[6], 0.0f, 1.0e-6f) << "below the minimum clamps";
    EXPECT_NEAR (values[7], 1.0f, 1.0e-6f) << "above the maximum clamps";

    ParameterMappings::pitchNormalisedToPlain (20.0f, 20000.0f, values.data(), values.size());

    // The last two inputs were clamped and come back as 20 and 20000, not 5 and 30000, so only the
    // first six can round-trip. The tolerance scales with the frequency.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR (values[i], plain[i], plain[i] * 1.0e-5f) << plain[i];
}

TEST (ParameterMapping, CubicMappingGivesFineControlAtTheLowEnd)
{
    std::vector<float> values {0.0f, 0.5f, 1.0f, 2.0f};
    ParameterMappings::cubicNormalisedToPlain (0.0625f, 20.0f, values.data(), values.size());

    EXPECT_FLOAT_EQ (values[0], 0.0625f);
    // 0.5 cubed is 0.125, which gives 2.5546875; the inverse below must turn that same number back
    // into 0.5.
    EXPECT_NEAR (values[1], 0.0625f + 19.9375f * 0.125f, 1.0e-5f);
    EXPECT_FLOAT_EQ (values[2], 20.0f);
    EXPECT_FLOAT_EQ (values[3], 20.0f) << "above 1 clamps";

    std::vector<float> plain {0.0625f, 1.0f, 2.5546875f, 20.0f, 100.0f};
    ParameterMappings::cubicPlainToNormalised (0.0625f, 20.0f, plain.data(), plain.size());
    EXPECT_NEAR (plain[2], 0.5f, 1.0e-6f);
    EXPECT_NEAR (plain[3], 1.0f, 1.0e-6f);
    EXPECT_NEAR (plain[4], 1.0f, 1.0e-6f) << "above the maximum clamps";
    EXPECT_NEAR (plain[1], std::cbrt ((1.0f - 0.0625f) / 19.9375f), 1.0e-6f);
}

TEST (ParameterMapping, RunsLongerThanTheExponentTablesConvertEveryValue)
{
    // More than two full tables plus a remainder, so a conversion that stops at the table size or
    // drops the tail leaves wrong values behind.
    const size_t count = ParameterMappings::exponentTableSize * 2 + 17;
    std::vector<float> values (count, 0.5f);
    // From 0 to 8 the middle gives 8 * 0.5^3 = 1, and the way back is the cube root of 1/8.
    ParameterMappings::cubicNormalisedToPlain (0.0f, 8.0f, values.data(), count);

    for (size_t i = 0; i < count; ++i)
        ASSERT_FLOAT_EQ (values[i], 1.0f) << "index " << i;

    ParameterMappings::cubicPlainToNormalised (0.0f, 8.0f, values.data(), count);

    for (size_t i = 0; i < count; ++i)
        ASSERT_NEAR (values[i], 0.5f, 1.0e-6f) << "index " << i;
}

TEST (ParameterMapping, LinearParametersMapOverTheirRange)
{
    const OrvaleFilterParameterList list;
    const auto* outputGain = list.getRangedParameter (OrvaleFilterParameterList::OutputGain);
    const auto* lfoRate = list.getRangedParameter (OrvaleFilterParameterList::LfoRate);
    ASSERT_NE (outputGain, nullptr);
    ASSERT_NE (lfoRate, nullptr);

    // Halfway from -30 to 12 dB is -30 + 42 / 2 = -9.
    EXPECT_FLOAT_EQ (outputGain->toPlain (0.5f), -9.0f);
    EXPECT_FLOAT_EQ (outputGain->toNormalised (-9.0f), 0.5f);
    EXPECT_NEAR (lfoRate->toPlain (0.5f), 2.55f, 0.01f) << "not the linear 10.03 Hz";
}
