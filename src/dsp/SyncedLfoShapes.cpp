// Compiled once per instruction set (see VectorOps.cpp), and without
// contraction of multiplies and adds (CMakeLists.txt): every result here must
// be the float of the scalar expression, so a fused multiply-add appears only
// where one is written out.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/SyncedLfoShapes.cpp"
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

    // Doubles, and floats in the same number of lanes (half a vector), so that
    // every float converts to its double lane for lane.
    using DoubleTag = hn::ScalableTag<double>;
    using FloatTag = hn::Rebind<float, DoubleTag>;
    using FloatVec = hn::Vec<FloatTag>;
    using DoubleVec = hn::Vec<DoubleTag>;

    /** floatRun over floats in as many lanes as a vector of doubles has. */
    template <typename Op>
    HWY_INLINE void floatRun (float* dst, const float* src, size_t n, Op op)
    {
        floatRun (FloatTag(), dst, src, n, op);
    }

    void PositionsImpl (float* pos, float start, double step, bool hasShift, float shift, const float* offset,
                        float period, size_t n)
    {
        const DoubleTag dd;
        const FloatTag df;
        const size_t lanes = hn::Lanes (df);
        const auto startD = hn::Set (dd, (double) start);
        const auto stepD = hn::Set (dd, step);
        const auto iota = hn::Iota (dd, 0.0);
        const auto shiftF = hn::Set (df, shift);
        const auto periodF = hn::Set (df, period);
        const auto hundred = hn::Set (df, 100.0f);

        auto position = [&] (size_t i)
        {
            const auto index = hn::Add (iota, hn::Set (dd, (double) i));
            auto p = hn::DemoteTo (df, hn::Add (startD, hn::Mul (index, stepD)));
            return hasShift ? hn::Add (p, shiftF) : p;
        };
        auto withOffset = [&] (FloatVec p, FloatVec offsets)
        { return hn::Add (p, hn::Div (hn::Mul (periodF, offsets), hundred)); };

        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
        {
            auto p = position (i);
            if (offset != nullptr)
                p = withOffset (p, hn::LoadU (df, offset + i));
            hn::StoreU (p, df, pos + i);
        }

        if (i < n)
        {
            HWY_ALIGN float tail[HWY_MAX_BYTES / sizeof (float)] = {};
            auto p = position (i);
            if (offset != nullptr)
            {
                for (size_t k = 0; k < n - i; ++k)
                    tail[k] = offset[i + k];
                p = withOffset (p, hn::Load (df, tail));
            }
            hn::Store (p, df, tail);
            for (size_t k = 0; k < n - i; ++k)
                pos[i + k] = tail[k];
        }
    }

    /** The scalar fold of fmod (p, period) when the library has to do it:
        positions far beyond any song, or not a number. */
    template <class V>
    HWY_NOINLINE V wrapByLibrary (V p, float period)
    {
        const hn::DFromV<V> df;
        HWY_ALIGN float lanes[HWY_MAX_BYTES / sizeof (float)];
        hn::Store (p, df, lanes);
        for (size_t k = 0; k < hn::Lanes (df); ++k)
        {
            float y = std::fmod (lanes[k], period);
            if (y < 0.0f)
                y += period;
            lanes[k] = y < period ? y : 0.0f;
        }
        return hn::Load (df, lanes);
    }

    /** One step of the remainder's quotient q towards the right one: the
        remainder r = p - q * period belongs in [0, period) for p >= 0 and in
        (-period, 0] below. A quotient one off either way puts the rounded
        difference outside (rounding keeps it on its side of 0 and of the
        period, both exact); one step puts it right. */
    template <class D, class V>
    HWY_INLINE V correctQuotient (D d, V p, V q, V r, V period)
    {
        const auto zero = hn::Zero (d);
        const auto negative = hn::Lt (p, zero);
        const auto wrongSide = hn::Or (hn::And (negative, hn::Gt (r, zero)), hn::AndNot (negative, hn::Lt (r, zero)));
        const auto tooFar = hn::AndNot (wrongSide, hn::Ge (hn::Abs (r), period));
        const auto more = hn::IfThenElse (negative, hn::Set (d, -1), hn::Set (d, 1));
        q = hn::IfThenElse (tooFar, hn::Add (q, more), q);
        return hn::IfThenElse (wrongSide, hn::Sub (q, more), q);
    }

    void WrapImpl (float* x, const float* pos, float period, size_t n)
    {
        if (!(period > 0.0f && period <= 3.0e38f))
        {
            floatRun (x, pos, n, [&] (size_t, FloatVec p) { return wrapByLibrary (p, period); });
            return;
        }

#if HWY_NATIVE_FMA
        // All float: the widest vectors.
        const hn::ScalableTag<float> df;
#else
        const FloatTag df;
#endif
        const auto periodF = hn::Set (df, period);
        const auto zeroF = hn::Zero (df);

        // fmod: with the right quotient q the difference p - q * period is the
        // exact remainder, a float, so any arithmetic that gets the difference
        // right before it rounds gives it. With a fused multiply-add that is
        // float arithmetic, below 2^22 periods (where the quotient from the
        // reciprocal is at most one off); without, double arithmetic, below
        // 2^29 periods (where q * period is exact in double).
        auto fold = [&] (auto p, auto r)
        {
            // fmod keeps the sign of the position, also on a zero remainder.
            r = hn::IfThenElse (hn::Eq (r, zeroF), hn::CopySign (zeroF, p), r);
            r = hn::IfThenElse (hn::Lt (r, zeroF), hn::Add (r, periodF), r);
            return hn::IfThenElseZero (hn::Lt (r, periodF), r);
        };

#if HWY_NATIVE_FMA
        const auto reciprocal = hn::Set (df, 1.0f / period);
        const auto exactLimit = hn::Set (df, 4194304.0f);
        floatRun (df, x, pos, n,
                  [&] (size_t, hn::Vec<decltype (df)> p)
                  {
                      auto q = hn::Trunc (hn::Mul (p, reciprocal));
                      q = correctQuotient (df, p, q, hn::NegMulAdd (q, periodF, p), periodF);
                      if (HWY_UNLIKELY (!hn::AllTrue (df, hn::Lt (hn::Abs (q), exactLimit))))
                          return wrapByLibrary (p, period);
                      return fold (p, hn::NegMulAdd (q, periodF, p));
                  });
#else
        const DoubleTag dd;
        const auto periodD = hn::Set (dd, (double) period);
        const auto reciprocal = hn::Set (dd, 1.0 / (double) period);
        const auto exactLimit = hn::Set (dd, 536870912.0);
        floatRun (x, pos, n,
                  [&] (size_t, FloatVec p)
                  {
                      const auto pd = hn::PromoteTo (dd, p);
                      auto q = hn::Trunc (hn::Mul (pd, reciprocal));
                      q = correctQuotient (dd, pd, q, hn::Sub (pd, hn::Mul (q, periodD)), periodD);
                      if (HWY_UNLIKELY (!hn::AllTrue (dd, hn::Lt (hn::Abs (q), exactLimit))))
                          return wrapByLibrary (p, period);
                      return fold (p, hn::DemoteTo (df, hn::Sub (pd, hn::Mul (q, periodD))));
                  });
#endif
    }

    // The GNU C library's sinf constants: 2/pi scaled by 2^24, pi/2, then the
    // sine (s) and cosine (c) polynomial coefficients.
    constexpr double hpiInv = 0x1.45f306dc9c883p+23;
    constexpr double hpi = 0x1.921fb54442d18p+0;
    constexpr double s1 = -0x1.555545995a603p-3;
    constexpr double s2 = 0x1.1107605230bc4p-7;
    constexpr double s3 = -0x1.994eb3774cf24p-13;
    constexpr double c0 = 0x1.0p+0;
    constexpr double c1 = -0x1.ffffffd0c621cp-2;
    constexpr double c2 = 0x1.55553e1068f19p-5;
    constexpr double c3 = -0x1.6c087e89a359dp-10;
    constexpr double c4 = 0x1.99343027bf8c3p-16;

    /** x + x^3 s1 + x^7 (s2 + x^2 s3), with x2 = x * x. */
    HWY_INLINE DoubleVec sinePolynomial (DoubleTag dd, DoubleVec x, DoubleVec x2)
    {
        const auto x3 = hn::Mul (x, x2);
        const auto tail = hn::MulAdd (x2, hn::Set (dd, s3), hn::Set (dd, s2));
        const auto x7 = hn::Mul (x3, x2);
        const auto s = hn::MulAdd (x3, hn::Set (dd, s1), x);
        return hn::MulAdd (x7, tail, s);
    }

    /** c0 + x^2 c1 + x^4 c2 + x^6 (c3 + x^2 c4). */
    HWY_INLINE DoubleVec cosinePolynomial (DoubleTag dd, DoubleVec x2)
    {
        const auto x4 = hn::Mul (x2, x2);
        const auto head = hn::MulAdd (x2, hn::Set (dd, c1), hn::Set (dd, c0));
        const auto tail = hn::MulAdd (x2, hn::Set (dd, c4), hn::Set (dd, c3));
        const auto x6 = hn::Mul (x4, x2);
        const auto c = hn::MulAdd (x4, hn::Set (dd, c2), head);
        return hn::MulAdd (x6, tail, c);
    }

    HWY_INLINE FloatVec sineOf (FloatVec y)
    {
        const DoubleTag dd;
        const FloatTag df;
        const hn::RebindToUnsigned<FloatTag> du;

        // The library reduces by pi/2 to r in [-pi/4, pi/4] with the quadrant
        // n = ((int32) (x * 2^24 * 2/pi) + 2^23) >> 24, here in double. Below
        // 0.75 it takes the sine polynomial of x itself, which is this with
        // n = 0 (r = x exactly); below 2^-12 it returns y.
        const auto x = hn::PromoteTo (dd, y);
        const auto scaled = hn::Trunc (hn::Mul (x, hn::Set (dd, hpiInv)));
        const auto quadrant = hn::Floor (hn::Mul (hn::Add (scaled, hn::Set (dd, 8388608.0)), hn::Set (dd, 0x1p-24)));
        const auto r = hn::NegMulAdd (quadrant, hn::Set (dd, hpi), x);
        const auto r2 = hn::Mul (r, r);

        // n & 3: an odd quadrant takes the cosine, the upper two change the
        // sign. The library's sign factors and negated coefficients give the
        // exact negation, as the polynomials round symmetrically.
        const auto quarter =
            hn::NegMulAdd (hn::Floor (hn::Mul (quadrant, hn::Set (dd, 0.25))), hn::Set (dd, 4.0), quadrant);
        const auto odd = hn::Or (hn::Eq (quarter, hn::Set (dd, 1.0)), hn::Eq (quarter, hn::Set (dd, 3.0)));
        // Neighbouring samples mostly share a quadrant: one polynomial then.
        DoubleVec value;
        if (hn::AllFalse (dd, odd))
            value = sinePolynomial (dd, r, r2);
        else if (hn::AllTrue (dd, odd))
            value = cosinePolynomial (dd, r2);
        else
            value = hn::IfThenElse (odd, cosinePolynomial (dd, r2), sinePolynomial (dd, r, r2));
        value = hn::IfThenElse (hn::Ge (quarter, hn::Set (dd, 2.0)), hn::Neg (value), value);

        const auto top12 = hn::And (hn::ShiftRight<20> (hn::BitCast (du, y)), hn::Set (du, 0x7ffu));
        auto result = hn::DemoteTo (df, value);
        result = hn::IfThenElse (hn::RebindMask (df, hn::Lt (top12, hn::Set (du, 0x398u))), y, result);

        // From 120 on (and for infinities and NaN) the library reduces with
        // integer arithmetic: let it.
        if (HWY_UNLIKELY (!hn::AllFalse (du, hn::Gt (top12, hn::Set (du, 0x42eu)))))
        {
            HWY_ALIGN float lanes[HWY_MAX_BYTES / sizeof (float)];
            HWY_ALIGN float inputs[HWY_MAX_BYTES / sizeof (float)];
            hn::Store (result, df, lanes);
            hn::Store (y, df, inputs);
            for (size_t k = 0; k < hn::Lanes (df); ++k)
                if (!(std::fabs (inputs[k]) < 120.0f))
                    lanes[k] = std::sin (inputs[k]);
            return hn::Load (df, lanes);
        }
        return result;
    }

    void SineImpl (float* dst, const float* src, size_t n)
    {
        floatRun (dst, src, n, [] (size_t, FloatVec y) { return sineOf (y); });
    }

    void ShapeImpl (float* out, const float* x, float period, int shape, size_t n)
    {
        const FloatTag df;
        const auto periodF = hn::Set (df, period);
        const auto halfPeriod = hn::Set (df, period * 0.5f);
        const auto one = hn::Set (df, 1.0f);
        const auto two = hn::Set (df, 2.0f);

        switch (shape)
        {
            case 1: // Triangle
                floatRun (out, x, n,
                          [&] (size_t, FloatVec v)
                          {
                              auto w = hn::Add (hn::Div (v, periodF), hn::Set (df, 0.25f));
                              w = hn::Sub (w, hn::Floor (w)); // fmod (w, 1) for w >= 0
                              w = hn::IfThenElse (hn::Gt (w, hn::Set (df, 0.5f)), hn::Sub (one, w), w);
                              return hn::Sub (hn::Mul (hn::Set (df, 4.0f), w), one);
                          });
                break;
            case 2: // Saw
                floatRun (out, x, n,
                          [&] (size_t, FloatVec v) { return hn::Sub (hn::Mul (two, hn::Div (v, periodF)), one); });
                break;
            case 3: // InverseSaw
                floatRun (out, x, n,
                          [&] (size_t, FloatVec v)
                          { return hn::Sub (hn::Mul (two, hn::Sub (one, hn::Div (v, periodF))), one); });
                break;
            case 4: // Square
                floatRun (out, x, n,
                          [&] (size_t, FloatVec v)
                          { return hn::IfThenElse (hn::Le (v, halfPeriod), one, hn::Neg (one)); });
                break;
            default: // Sine
                floatRun (out, x, n,
                          [&] (size_t, FloatVec v)
                          { return sineOf (hn::Mul (hn::Set (df, 6.28318548f), hn::Div (v, periodF))); });
                break;
        }
    }
} // namespace HWY_NAMESPACE
} // namespace OrvaleDSP
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "dsp/SyncedLfoShapes.h"

namespace OrvaleDSP
{
HWY_EXPORT (PositionsImpl);
HWY_EXPORT (WrapImpl);
HWY_EXPORT (ShapeImpl);
HWY_EXPORT (SineImpl);

namespace SyncedLfoShapes
{
    void positions (float* pos, float start, double step, bool hasShift, float shift, const float* offset, float period,
                    size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (PositionsImpl) (pos, start, step, hasShift, shift, offset, period, n);
    }

    void wrap (float* x, const float* pos, float period, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (WrapImpl) (x, pos, period, n);
    }

    void shape (float* out, const float* x, float period, int shape, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (ShapeImpl) (out, x, period, shape, n);
    }

    void sine (float* dst, const float* src, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (SineImpl) (dst, src, n);
    }
} // namespace SyncedLfoShapes
} // namespace OrvaleDSP

#endif
