// Compiled once per instruction set (see VectorOps.cpp), and without
// contraction of multiplies and adds (CMakeLists.txt): every result must be the
// float of the library's scalar expression.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/FilterTangent.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/VectorRuns-inl.h"

#include <cmath>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace OrvaleDSP
{
namespace HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    // Floats in as many lanes as a vector of doubles has, so that the
    // reduction in double converts lane for lane.
    using DoubleTag = hn::ScalableTag<double>;
    using FloatTag = hn::Rebind<float, DoubleTag>;
    using FloatVec = hn::Vec<FloatTag>;

    // The library's constants: 2/pi scaled by 2^24 and pi/2 for the reduction,
    // pi/4 in two parts and the kernel's polynomial.
    constexpr double hpiInv = 0x1.45f306dc9c883p+23;
    constexpr double hpi = 0x1.921fb54442d18p+0;
    constexpr float pio4 = 7.8539812565e-01f;
    constexpr float pio4lo = 3.7748947079e-08f;
    constexpr float T[] = {3.3333334327e-01f, 1.3333334029e-01f, 5.3968254477e-02f, 2.1869488060e-02f,
                           8.8632395491e-03f, 3.5920790397e-03f, 1.4562094584e-03f, 5.8804126456e-04f,
                           2.4646313977e-04f, 7.8179444245e-05f, 7.1407252108e-05f, -1.8558637748e-05f,
                           2.5907305826e-05f};

    HWY_INLINE FloatVec tangentOf (FloatVec input)
    {
        const DoubleTag dd;
        const FloatTag df;
        const hn::RebindToSigned<FloatTag> di;
        auto set = [&] (float value) { return hn::Set (df, value); };
        auto fromBits = [&] (uint32_t bits) { return hn::BitCast (df, hn::Set (di, (int32_t) bits)); };

        // Up to pi/4 the kernel takes x itself (iy = 1); above, the library
        // reduces to x - n pi/2 in double, split into a float and its
        // remainder, with n = 1 up to 3 pi / 4 (iy = -1).
        const auto absX = hn::Abs (input);
        const auto direct = hn::Le (absX, fromBits (0x3f490fdau));
        const auto dx = hn::PromoteTo (dd, input);
        const auto scaled = hn::Trunc (hn::Mul (dx, hn::Set (dd, hpiInv)));
        const auto quadrant = hn::Floor (hn::Mul (hn::Add (scaled, hn::Set (dd, 8388608.0)), hn::Set (dd, 0x1p-24)));
        const auto reducedD = hn::Sub (dx, hn::Mul (quadrant, hn::Set (dd, hpi)));
        const auto reduced = hn::DemoteTo (df, reducedD);
        const auto reducedTail = hn::DemoteTo (df, hn::Sub (reducedD, hn::PromoteTo (dd, reduced)));
        const auto firstQuadrant = hn::Eq (hn::DemoteTo (df, quadrant), set (1.0f));
        auto covered = hn::Or (direct, hn::And (firstQuadrant, hn::Lt (input, fromBits (0x4016cbe4u))));

        auto x = hn::IfThenElse (direct, input, reduced);
        auto y = hn::IfThenZeroElse (direct, reducedTail);
        const auto iy = hn::IfThenElse (direct, set (1.0f), set (-1.0f));
        const auto negative = hn::Lt (x, hn::Zero (df));
        covered = hn::AndNot (hn::Lt (hn::Abs (x), fromBits (0x39000000u)), covered);

        // From 0.6744 on the kernel works on pi/4 - |x|.
        const auto big = hn::Ge (hn::Abs (x), fromBits (0x3f2ca140u));
        {
            const auto xb = hn::Abs (x);
            const auto yb = hn::IfThenElse (negative, hn::Neg (y), y);
            const auto folded = hn::Add (hn::Sub (set (pio4), xb), hn::Sub (set (pio4lo), yb));
            covered = hn::AndNot (hn::And (big, hn::Lt (hn::Abs (folded), set (0x1p-13f))), covered);
            x = hn::IfThenElse (big, folded, x);
            y = hn::IfThenZeroElse (big, y);
        }

        const auto z = hn::Mul (x, x);
        const auto w = hn::Mul (z, z);
        auto r = hn::Add (
            set (T[1]),
            hn::Mul (
                w, hn::Add (
                       set (T[3]),
                       hn::Mul (w, hn::Add (set (T[5]),
                                            hn::Mul (w, hn::Add (set (T[7]),
                                                                 hn::Mul (w, hn::Add (set (T[9]),
                                                                                      hn::Mul (w, set (T[11])))))))))));
        const auto v = hn::Mul (
            z,
            hn::Add (
                set (T[2]),
                hn::Mul (
                    w, hn::Add (
                           set (T[4]),
                           hn::Mul (
                               w, hn::Add (set (T[6]),
                                           hn::Mul (w, hn::Add (set (T[8]),
                                                                hn::Mul (w, hn::Add (set (T[10]),
                                                                                     hn::Mul (w, set (T[12]))))))))))));
        const auto s = hn::Mul (z, x);
        r = hn::Add (y, hn::Mul (z, hn::Add (hn::Mul (s, hn::Add (r, v)), y)));
        r = hn::Add (r, hn::Mul (set (T[0]), s));
        const auto sum = hn::Add (x, r);

        // Near pi/4: iy - 2 (x - (w^2 / (w + iy) - r)), with the input's sign.
        auto bigResult = hn::Sub (
            iy, hn::Mul (set (2.0f), hn::Sub (x, hn::Sub (hn::Div (hn::Mul (sum, sum), hn::Add (sum, iy)), r))));
        bigResult = hn::IfThenElse (negative, hn::Neg (bigResult), bigResult);

        // iy = -1: -1 / (x + r) with the divisor and the quotient split into
        // their high bits and the rest.
        const auto highBits = hn::BitCast (df, hn::Set (di, (int32_t) 0xfffff000u));
        const auto zHigh = hn::And (sum, highBits);
        const auto vLow = hn::Sub (r, hn::Sub (zHigh, x));
        const auto a = hn::Div (set (-1.0f), sum);
        const auto t = hn::And (a, highBits);
        const auto sHigh = hn::Add (set (1.0f), hn::Mul (t, zHigh));
        const auto cotangent = hn::Add (t, hn::Mul (a, hn::Add (sHigh, hn::Mul (t, vLow))));

        auto result = hn::IfThenElse (direct, sum, cotangent);
        result = hn::IfThenElse (big, bigResult, result);

        if (HWY_UNLIKELY (!hn::AllTrue (df, covered)))
        {
            HWY_ALIGN float lanes[HWY_MAX_BYTES / sizeof (float)];
            HWY_ALIGN float inputs[HWY_MAX_BYTES / sizeof (float)];
            HWY_ALIGN int32_t done[HWY_MAX_BYTES / sizeof (float)];
            hn::Store (result, df, lanes);
            hn::Store (input, df, inputs);
            hn::Store (hn::VecFromMask (di, hn::RebindMask (di, covered)), di, done);
            for (size_t k = 0; k < hn::Lanes (df); ++k)
                if (done[k] == 0)
                    lanes[k] = std::tan (inputs[k]);
            return hn::Load (df, lanes);
        }
        return result;
    }

    void TanImpl (float* dst, const float* src, size_t n)
    {
        floatRun (FloatTag(), dst, src, n, [] (size_t, FloatVec v) { return tangentOf (v); });
    }
} // namespace HWY_NAMESPACE
} // namespace OrvaleDSP
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "dsp/FilterTangent.h"

namespace OrvaleDSP
{
HWY_EXPORT (TanImpl);

namespace FilterTangent
{
    void tan (float* dst, const float* src, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (TanImpl) (dst, src, n);
    }
} // namespace FilterTangent
} // namespace OrvaleDSP

#endif
