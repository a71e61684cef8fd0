#include "dsp/SyncedLfoShapes.h"

#include "DspTestSignals.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace OrvaleDSP;

/*  The synced LFO's vector operations against the scalar expressions they
    stand for, compared bit for bit (signed zeros included), over lengths that
    put every sample once in a vector body and once in a padded tail, and for
    every instruction set compiled in that this processor runs (those without
    fused multiply-add take other paths). The sine is the C library's, which
    has its own builds with and without fused multiply-add: it is compared on
    the instruction set chosen for this processor only. */

namespace
{
const std::vector<size_t> lengths {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 33, 255, 256};

using DspTestSignals::bitsOf;
using DspTestSignals::floatOf;

/** Equal bits, or both not a number. */
::testing::AssertionResult sameFloat (float actual, float expected)
{
    if (bitsOf (actual) == bitsOf (expected) || (std::isnan (actual) && std::isnan (expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " instead of " << expected;
}

float scalarWrap (float pos, float period)
{
    float x = std::fmod (pos, period);
    if (x < 0.0f)
        x += period;
    if (!(x < period))
        x = 0.0f;
    return x;
}

float scalarShape (int shape, float x, float period)
{
    const float u = x / period;
    switch (shape)
    {
        case 1:
        {
            float v = std::fmod (u + 0.25f, 1.0f);
            if (v > 0.5f)
                v = 1.0f - v;
            return 4.0f * v - 1.0f;
        }
        case 2:
            return 2.0f * u - 1.0f;
        case 3:
            return 2.0f * (1.0f - u) - 1.0f;
        case 4:
            return x <= period * 0.5f ? 1.0f : -1.0f;
        default:
            return std::sin (6.28318548f * u);
    }
}

/** Positions around and between whole periods, negative ones, signed zeros
    and the far and the invalid. */
std::vector<float> awkwardPositions (float period)
{
    std::vector<float> p {0.0f,
                          -0.0f,
                          1.0e-30f,
                          -1.0e-30f,
                          period,
                          -period,
                          period * 0.5f,
                          3.0e9f,
                          -3.0e9f,
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
    for (int k = -40; k <= 400; k += 7)
    {
        const float whole = period * (float) k;
        p.push_back (whole);
        p.push_back (std::nextafter (whole, -HUGE_VALF));
        p.push_back (std::nextafter (whole, HUGE_VALF));
        p.push_back (whole + period * 0.5f);
    }
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> song (-8.0f, 3000.0f);
    for (int i = 0; i < 2000; ++i)
        p.push_back (song (generator));
    return p;
}

/** Runs check once for every instruction set compiled in and supported here,
    then returns to the best one. */
template <typename Check>
void forEveryInstructionSet (Check check)
{
    for (int64_t target : hwy::SupportedAndGeneratedTargets())
    {
        hwy::SetSupportedTargetsForTest (target);
        SCOPED_TRACE (hwy::TargetName (target));
        check();
    }
    hwy::SetSupportedTargetsForTest (0);
}

// The periods the LFO meets: 4 bars down to half of 1/32 bar, triplets included.
const float periods[] {16.0f, 4.0f, 4.0f / 3.0f, 1.25f, 0.5f, 1.0f / 6.0f, 0.0625f};
// And some it should never meet, which must still fold as the scalar does.
const float oddPeriods[] {0.0f, -3.0f, 1.0e-30f, HUGE_VALF, NAN};
} // namespace

TEST (SyncedLfoShapes, PositionsAreTheScalarSums)
{
    std::vector<float> offsets (256);
    std::mt19937 generator (3);
    std::uniform_real_distribution<float> percent (0.0f, 100.0f);
    for (auto& o : offsets)
        o = percent (generator);

    const struct
    {
        float start;
        double step;
        bool hasShift;
        float shift;
        bool offset;
        float period;
    } cases[] {
        {7.3f, 1.0 / 24000.0, false, 0.0f, false, 16.0f},
        {-0.1f, 180.0 / 60.0 / 44100.0, true, -0.75f, true, 4.0f / 3.0f},
        {1234.5f, 97.0 / 60.0 / 96000.0, true, 0.05f, true, 0.0625f},
        {0.0f, 1.0 / 22050.0, true, -0.0f, false, 1.25f},
    };

    forEveryInstructionSet (
        [&]
        {
            for (const auto& c : cases)
                for (size_t n : lengths)
                {
                    std::vector<float> pos (n, 99.0f);
                    SyncedLfoShapes::positions (pos.data(), c.start, c.step, c.hasShift, c.shift,
                                                c.offset ? offsets.data() : nullptr, c.period, n);
                    for (size_t i = 0; i < n; ++i)
                    {
                        float expected = (float) ((double) c.start + (double) i * c.step);
                        if (c.hasShift)
                            expected = expected + c.shift;
                        if (c.offset)
                            expected = expected + c.period * offsets[i] / 100.0f;
                        ASSERT_TRUE (sameFloat (pos[i], expected)) << "start " << c.start << ", n " << n << ", i " << i;
                    }
                }
        });
}

TEST (SyncedLfoShapes, WrapIsFmodFoldedIntoThePeriod)
{
    std::vector<float> allPeriods (std::begin (periods), std::end (periods));
    allPeriods.insert (allPeriods.end(), std::begin (oddPeriods), std::end (oddPeriods));
    forEveryInstructionSet (
        [&]
        {
            for (float period : allPeriods)
            {
                const auto positions = awkwardPositions (period);
                for (size_t n : lengths)
                    for (size_t from = 0; from + n <= positions.size(); from += n * 5 + 1)
                    {
                        std::vector<float> x (n);
                        SyncedLfoShapes::wrap (x.data(), positions.data() + from, period, n);
                        for (size_t i = 0; i < n; ++i)
                            ASSERT_TRUE (sameFloat (x[i], scalarWrap (positions[from + i], period)))
                                << "period " << period << ", position " << std::hexfloat << positions[from + i];
                    }

                // In place, as the LFO uses it.
                auto inPlace = positions;
                SyncedLfoShapes::wrap (inPlace.data(), inPlace.data(), period, inPlace.size());
                for (size_t i = 0; i < positions.size(); ++i)
                    ASSERT_TRUE (sameFloat (inPlace[i], scalarWrap (positions[i], period))) << i;
            }
        });
}

namespace
{
/** Every shape in the list at every period, on wrapped positions and on the
    edges of the square and the ramps. */
void checkShapes (const std::vector<int>& shapes)
{
    for (float period : periods)
    {
        auto x = awkwardPositions (period);
        for (auto& v : x)
            v = scalarWrap (v, period);
        const float half = period * 0.5f;
        for (float edge : {0.0f, -0.0f, half, std::nextafter (half, 0.0f), std::nextafter (half, period),
                           std::nextafter (period, 0.0f), period * 0.25f, period * 0.75f})
            x.push_back (edge);

        for (int shape : shapes)
            for (size_t n : lengths)
                for (size_t from = 0; from + n <= x.size(); from += n * 9 + 1)
                {
                    std::vector<float> out (n);
                    SyncedLfoShapes::shape (out.data(), x.data() + from, period, shape, n);
                    for (size_t i = 0; i < n; ++i)
                        ASSERT_TRUE (sameFloat (out[i], scalarShape (shape, x[from + i], period)))
                            << "shape " << shape << ", period " << period << ", x " << std::hexfloat << x[from + i];
                }
    }
}
} // namespace

TEST (SyncedLfoShapes, ShapesAreTheScalarFormulas)
{
    forEveryInstructionSet ([] { checkShapes ({1, 2, 3, 4}); });
#if defined(__GLIBC__)
    checkShapes ({0, 5}); // 5 is not a shape here: it gives the sine
#endif
}

TEST (SyncedLfoShapes, SineIsTheLibrarySineToTheBit)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the sine is the GNU C library's";
#endif
    // Every 8191st float of the synced sine's range 0 ... 2 pi, both signs, and
    // the places where the library changes its path: 2^-12, 0.75, the
    // quadrants, 120 and what is not a number.
    std::vector<float> inputs;
    for (uint32_t bits = 0; bits <= bitsOf (6.2831855f); bits += 8191)
    {
        inputs.push_back (floatOf (bits));
        inputs.push_back (-floatOf (bits));
    }
    for (float edge : {0x1p-12f, 0.75f, 0.78539819f, 1.5707964f, 2.3561945f, 3.1415927f, 4.712389f, 100.0f, 119.99999f,
                       120.0f, 1.0e6f, 1.0e-40f, HUGE_VALF, -HUGE_VALF, NAN})
        for (float v : {edge, -edge, std::nextafter (edge, 0.0f), std::nextafter (edge, HUGE_VALF)})
            inputs.push_back (v);

    std::vector<float> out (inputs.size());
    SyncedLfoShapes::sine (out.data(), inputs.data(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        if (bitsOf (out[i]) != bitsOf (std::sin (inputs[i])))
            ASSERT_TRUE (sameFloat (out[i], std::sin (inputs[i]))) << std::hexfloat << inputs[i];

    for (size_t n : lengths)
    {
        std::vector<float> part (n);
        SyncedLfoShapes::sine (part.data(), inputs.data() + 1001, n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_TRUE (sameFloat (part[i], out[1001 + i])) << "a run of " << n;
    }
}
