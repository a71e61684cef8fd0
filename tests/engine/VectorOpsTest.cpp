/*
 * Checks each VectorOps routine called here against a scalar result, taken either from the
 * standard library or from the same expression written out per sample. Lengths are chosen so that
 * differing numbers of samples remain after the last whole vector. Transcendentals are compared
 * within a tolerance, while arithmetic, ramps and fractional parts must match exactly. Where an
 * output buffer holds one extra marker sample, a changed marker reveals a write past the requested
 * length. Several routines also run with one buffer as both source and destination.
 */
#include "dsp/VectorOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace OrvaleDSP;

namespace
{
// Lengths around every vector width (4, 8, 16 lanes) plus the engine's maximum,
// so both the vector body and the padded tail are exercised.
const std::vector<size_t> lengths {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 256, 4095, 4096};

// Spreads n values evenly with both ends included: n = 3 from -3 to 5 gives -3, 1, 5. The divisor
// is held at 1 or more so that n = 1 yields just the start value instead of 0 / 0.
std::vector<float> ramp (size_t n, float from, float to)
{
    std::vector<float> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = from + (to - from) * (float) i / (float) std::max<size_t> (n - 1, 1);
    return v;
}

struct UnaryCase
{
    const char* name;
    std::function<void (float*, const float*, size_t)> op;
    std::function<double (double)> reference;
    float from, to;
    double relativeTolerance;
};
} // namespace

TEST (VectorOps, TranscendentalsMatchTheLibraryInPlaceAndOutOfPlace)
{
    const std::vector<UnaryCase> cases {
        {"exp", VectorOps::exp, [] (double x) { return std::exp (x); }, -90.0f, 80.0f, 1.0e-6},
        {"log", VectorOps::log, [] (double x) { return std::log (x); }, 1.0e-3f, 3.0e4f, 1.0e-6},
        {"sin", VectorOps::sin, [] (double x) { return std::sin (x); }, -7.0f, 7.0f, 1.0e-6},
        {"tanh", VectorOps::tanh, [] (double x) { return std::tanh (x); }, -30.0f, 30.0f, 1.0e-6},
    };

    for (const auto& c : cases)
        for (size_t n : lengths)
        {
            const auto src = ramp (n, c.from, c.to);
            std::vector<float> out (n + 1, 123.0f);
            c.op (out.data(), src.data(), n);
            auto inPlace = src;
            c.op (inPlace.data(), inPlace.data(), n);

            for (size_t i = 0; i < n; ++i)
            {
                const double expected = c.reference (src[i]);
                // Relative for large results, absolute below magnitude 1: exp (80) is about 5.5e34
                // and may be off by 5.5e28, while exp (-90) is about 8e-40 and may be off by 1e-6,
                // so a result flushed to zero passes.
                const double tolerance = c.relativeTolerance * std::max (1.0, std::fabs (expected));
                ASSERT_NEAR (out[i], expected, tolerance) << c.name << " n=" << n << " x=" << src[i];
                // Equality rather than a tolerance: sharing the buffer must not change a result,
                // even where the approximation itself is slightly off.
                ASSERT_EQ (inPlace[i], out[i]) << c.name << " n=" << n;
            }
            EXPECT_EQ (out[n], 123.0f) << c.name << " wrote past the end, n=" << n;
        }
}

TEST (VectorOps, ArithmeticIsExact)
{
    for (size_t n : lengths)
    {
        const auto a = ramp (n, -3.0f, 5.0f);
        const auto b = ramp (n, 2.0f, -1.5f);
        std::vector<float> out (n + 1, 77.0f);

        VectorOps::multiply (out.data(), a.data(), b.data(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (out[i], a[i] * b[i]) << n;

        VectorOps::add (out.data(), a.data(), b.data(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (out[i], a[i] + b[i]) << n;

        VectorOps::multiply (out.data(), a.data(), 0.88f, n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (out[i], a[i] * 0.88f) << n;

        VectorOps::add (out.data(), a.data(), -1.25f, n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (out[i], a[i] - 1.25f) << n;

        // From n = 3 up the ramp has values below, between and above the limits: -3, 1, 5 becomes
        // -1, 1, 2.
        VectorOps::clamp (out.data(), a.data(), -1.0f, 2.0f, n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (out[i], std::fmin (std::fmax (a[i], -1.0f), 2.0f)) << n;

        VectorOps::fill (out.data(), 0.5f, n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (out[i], 0.5f) << n;

        VectorOps::zero (out.data(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (out[i], 0.0f) << n;

        // The seven calls above share this buffer, so one check at the end covers them all.
        EXPECT_EQ (out[n], 77.0f) << "wrote past the end, n=" << n;
    }
}

TEST (VectorOps, InPlaceArithmetic)
{
    // 37 is no multiple of 4, 8 or 16, so a tail remains at each of those widths.
    auto a = ramp (37, -1.0f, 1.0f);
    const auto original = a;
    // Destination and both sources are one buffer, so inputs must be read before their results are
    // stored over them. The expected values therefore come from the copy.
    VectorOps::multiply (a.data(), a.data(), a.data(), a.size());
    VectorOps::add (a.data(), a.data(), 1.0f, a.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ (a[i], original[i] * original[i] + 1.0f);
}

TEST (VectorOps, MaxAbsFindsTheLargestMagnitudeAnywhere)
{
    for (size_t n : lengths)
        for (size_t where : {size_t (0), n / 2, n - 1})
        {
            std::vector<float> v (n, 0.25f);
            // Negative, so a maximum that ignored magnitude would return 0.25. For n = 1 the three
            // positions are all 0 and repeat the same check.
            v[where] = -3.5f;
            EXPECT_EQ (VectorOps::maxAbs (v.data(), n), 3.5f) << n << " at " << where;
        }

    // An empty run gives minus infinity, the neutral start of a maximum, not 0.
    EXPECT_EQ (VectorOps::maxAbs (nullptr, 0), -HUGE_VALF);
}

TEST (VectorOps, IsConstantLooksAtEverySample)
{
    // A difference in the body, in the tail after the last whole vector, or a
    // NaN anywhere makes a run move; lengths around the vector widths.
    for (size_t n : {1u, 2u, 7u, 16u, 17u, 33u, 256u, 4096u})
    {
        std::vector<float> run (n, 0.25f);
        EXPECT_TRUE (OrvaleDSP::VectorOps::isConstant (run.data(), n)) << n;
        for (size_t at : {(size_t) 0, n / 2, n - 1})
        {
            // A single sample has nothing to differ from, so changing it cannot make the run move.
            if (n == 1)
                continue;
            auto changed = run;
            // Only about three float steps above 0.25, so a comparison with a looser tolerance
            // would miss it.
            changed[at] = 0.2500001f;
            EXPECT_FALSE (OrvaleDSP::VectorOps::isConstant (changed.data(), n)) << n << " at " << at;
            changed[at] = std::nanf ("");
            EXPECT_FALSE (OrvaleDSP::VectorOps::isConstant (changed.data(), n)) << n << " NaN at " << at;
        }
    }
    EXPECT_TRUE (OrvaleDSP::VectorOps::isConstant (nullptr, 0));
}

TEST (VectorOps, RampAndFractionalPartAreExact)
{
    // Both replace scalar loops whose results the LFO's phase depends on:
    // they must give those loops' values to the bit, in every lane and tail.
    for (size_t n : {1u, 5u, 16u, 23u, 256u, 4096u})
    {
        std::vector<float> ramp (n), fractions (n), source (n);
        // Each value must come from its index, start + i * step; adding the step repeatedly would
        // gather rounding errors and fail the equality below.
        OrvaleDSP::VectorOps::ramp (ramp.data(), 0.37f, 0.000123f, n);
        for (size_t i = 0; i < n; ++i)
        {
            ASSERT_EQ (ramp[i], 0.37f + (float) i * 0.000123f) << n << " at " << i;
            source[i] = (float) i * 0.731f - 200.0f;
        }

        // The source starts at -200, so negative values are covered: -199.269 has floor -200 and
        // fraction 0.731, not -0.269.
        OrvaleDSP::VectorOps::fractionalPart (fractions.data(), source.data(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (fractions[i], source[i] - std::floor (source[i])) << n << " at " << i;
        // Runs last because it overwrites the source that the comparison above still needs.
        OrvaleDSP::VectorOps::fractionalPart (source.data(), source.data(), n);
        EXPECT_EQ (source, fractions) << "in place";
    }
}
