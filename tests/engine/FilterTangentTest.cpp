#include "dsp/FilterTangent.h"

#include "DspTestSignals.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace OrvaleDSP;

/*  The filter's vector tangent against the C library's tanf, bit for bit, on
    every instruction set compiled in that this processor runs: a sweep through
    the arguments a filter meets (every few floats from below the lowest cutoff
    at the highest rate up past Nyquist), the edges of the library's paths, and
    arguments the vector code leaves to the library. The sweep is handed over
    in runs of odd lengths, so that every lane position and the padded tail are
    used. (Every float from 2^-17 to 3 was checked once the same way.) */

namespace
{
using DspTestSignals::bitsOf;
using DspTestSignals::floatOf;

std::vector<float> arguments()
{
    std::vector<float> x;
    // 2^-15 ... 3, every 211th float.
    for (uint32_t bits = 0x38000000u; bits < 0x40400000u; bits += 211)
        x.push_back (floatOf (bits));
    // Around the switches: 2^-13, 0.6744, pi/4, pi/2, 3 pi / 4.
    for (uint32_t edge : {0x39000000u, 0x3f2ca140u, 0x3f490fdau, 0x3fc90fdbu, 0x4016cbe4u})
        for (uint32_t bits = edge - 40; bits < edge + 40; ++bits)
            x.push_back (floatOf (bits));
    const float inf = std::numeric_limits<float>::infinity();
    for (float special : {0.0f, -0.0f, 1.0e-30f, -0.5f, -1.0f, -2.0f, 100.0f, 1.0e30f, inf, -inf,
                          std::numeric_limits<float>::quiet_NaN()})
        x.push_back (special);
    return x;
}
} // namespace

TEST (FilterTangent, MatchesTheLibraryBitForBitOnEveryInstructionSet)
{
    const auto x = arguments();
    std::vector<float> expected (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        expected[i] = std::tan (x[i]);

    for (int64_t target : hwy::SupportedAndGeneratedTargets())
    {
        hwy::SetSupportedTargetsForTest (target);
        SCOPED_TRACE (hwy::TargetName (target));

        std::vector<float> y (x.size(), -7.0f);
        const size_t runLengths[] {1, 3, 7, 16, 17, 33, 129};
        for (size_t start = 0, r = 0; start < x.size(); ++r)
        {
            const size_t n = std::min (runLengths[r % std::size (runLengths)], x.size() - start);
            FilterTangent::tan (y.data() + start, x.data() + start, n);
            start += n;
        }

        size_t mismatches = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (bitsOf (y[i]) != bitsOf (expected[i]) && !(std::isnan (y[i]) && std::isnan (expected[i])))
                if (++mismatches <= 5)
                    ADD_FAILURE() << "tan (" << std::hexfloat << x[i] << ") = " << y[i] << ", library " << expected[i];
        EXPECT_EQ (mismatches, 0u);

        // In place, as the filter calls it.
        std::vector<float> inPlace (x.begin(), x.begin() + 101);
        FilterTangent::tan (inPlace.data(), inPlace.data(), inPlace.size());
        for (size_t i = 0; i < inPlace.size(); ++i)
            EXPECT_EQ (bitsOf (inPlace[i]), bitsOf (expected[i])) << std::hexfloat << x[i];
    }
    hwy::SetSupportedTargetsForTest (0);
}
