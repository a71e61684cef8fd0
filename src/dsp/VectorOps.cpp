// Compiled once per instruction set: foreach_target.h re-includes this file for
// every target Highway supports, and the dispatch tables below pick one at run
// time.
#undef HWY_TARGET_INCLUDE
// Applies element-wise arithmetic, and whole-run tests, to float arrays with vector instructions
// picked for the running processor. Apart from initialiseDispatch and the plain code in copy, ramp
// and replaceNonFinite, each function in VectorOps only forwards to an Impl function through its
// dispatch table. The element-wise Impl functions hand a small lambda to unaryRun or binaryRun,
// which feed it whole vectors and then a padded remainder. Filling and the tests over a run loop
// over vectors themselves and finish with scalar code. The functions keep no state between calls
// except the target that Highway has chosen.
#define HWY_TARGET_INCLUDE "dsp/VectorOps.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include "dsp/VectorRuns-inl.h"

#include <cmath>

// Highway switches the compiler to the current target's instruction set from here to
// HWY_AFTER_NAMESPACE. Vector code placed outside the pair would be built for the baseline only
// and could fail to inline the vector operations.
HWY_BEFORE_NAMESPACE();
namespace OrvaleDSP
{
namespace HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    // Runs op over whole vectors, then over the remainder through a padded
    // copy, so the tail gets exactly the same arithmetic as the body.
    template <typename Op>
    HWY_INLINE void unaryRun (float* dst, const float* src, size_t n, Op op)
    {
        const hn::ScalableTag<float> d;
        // floatRun also passes the index at which the vector starts. These operations depend on
        // the value alone, so the index is dropped and the tag goes in its place, letting the op
        // build constants of matching width.
        floatRun (d, dst, src, n, [&] (size_t, auto v) { return op (d, v); });
    }

    // The two-source counterpart of floatRun. With 8 lanes and n = 10, one whole vector covers
    // elements 0 to 7, and elements 8 and 9 go through the padded copies.
    template <typename Op>
    HWY_INLINE void binaryRun (float* dst, const float* a, const float* b, size_t n, Op op)
    {
        const hn::ScalableTag<float> d;
        const size_t lanes = hn::Lanes (d);
        size_t i = 0;
        // Both sources are loaded before the store, so dst may be the same run as a or b. The
        // bound keeps every load and store inside n elements.
        for (; i + lanes <= n; i += lanes)
            hn::StoreU (op (hn::LoadU (d, a + i), hn::LoadU (d, b + i)), d, dst + i);
        if (i < n)
        {
            // Sized for the largest vector of this target, so a full aligned load stays inside the
            // array. The zeros fill the unused lanes, whose results are not copied out.
            HWY_ALIGN float ta[HWY_MAX_BYTES / sizeof (float)] = {};
            HWY_ALIGN float tb[HWY_MAX_BYTES / sizeof (float)] = {};
            for (size_t k = 0; k < n - i; ++k)
            {
                ta[k] = a[i + k];
                tb[k] = b[i + k];
            }
            // ta is reused for the result, which is fine because both inputs are already in
            // registers by then.
            hn::Store (op (hn::Load (d, ta), hn::Load (d, tb)), d, ta);
            for (size_t k = 0; k < n - i; ++k)
                dst[i + k] = ta[k];
        }
    }

    void FillImpl (float* dst, float value, size_t n)
    {
        const hn::ScalableTag<float> d;
        const auto v = hn::Set (d, value);
        const size_t lanes = hn::Lanes (d);
        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
            hn::StoreU (v, d, dst + i);
        // A scalar tail is enough here: storing a value involves no rounding that could differ
        // from the vector loop.
        for (; i < n; ++i)
            dst[i] = value;
    }

    void MultiplyConstantImpl (float* dst, const float* src, float c, size_t n)
    {
        unaryRun (dst, src, n, [c] (auto d, auto v) { return hn::Mul (v, hn::Set (d, c)); });
    }

    void AddConstantImpl (float* dst, const float* src, float c, size_t n)
    {
        unaryRun (dst, src, n, [c] (auto d, auto v) { return hn::Add (v, hn::Set (d, c)); });
    }

    void MultiplyImpl (float* dst, const float* a, const float* b, size_t n)
    {
        binaryRun (dst, a, b, n, [] (auto x, auto y) { return hn::Mul (x, y); });
    }

    void AddImpl (float* dst, const float* a, const float* b, size_t n)
    {
        binaryRun (dst, a, b, n, [] (auto x, auto y) { return hn::Add (x, y); });
    }

    void ClampImpl (float* dst, const float* src, float lo, float hi, size_t n)
    {
        // Max is applied before Min, so hi wins if the bounds are crossed: lo = 2 and hi = 1 give
        // 1 for ordinary inputs.
        unaryRun (dst, src, n,
                  [lo, hi] (auto d, auto v) { return hn::Min (hn::Max (v, hn::Set (d, lo)), hn::Set (d, hi)); });
    }

    void FractionalPartImpl (float* dst, const float* src, size_t n)
    {
        // Floor rounds towards minus infinity, not towards zero, so negative inputs wrap upwards:
        // -0.25 - (-1) gives 0.75. Truncation would give -0.25.
        unaryRun (dst, src, n, [] (auto, auto v) { return hn::Sub (v, hn::Floor (v)); });
    }

    void ExpImpl (float* dst, const float* src, size_t n)
    {
        // The padded tail matters for the approximated functions: finishing with std::exp would
        // make the last bits of a result depend on where its sample sits in the run.
        unaryRun (dst, src, n, [] (auto d, auto v) { return hn::Exp (d, v); });
    }

    void LogImpl (float* dst, const float* src, size_t n)
    {
        unaryRun (dst, src, n, [] (auto d, auto v) { return hn::Log (d, v); });
    }

    void SinImpl (float* dst, const float* src, size_t n)
    {
        unaryRun (dst, src, n, [] (auto d, auto v) { return hn::Sin (d, v); });
    }

    void TanhImpl (float* dst, const float* src, size_t n)
    {
        unaryRun (dst, src, n, [] (auto d, auto v) { return hn::Tanh (d, v); });
    }

    bool IsConstantImpl (const float* src, size_t n)
    {
        const hn::ScalableTag<float> d;
        const size_t lanes = hn::Lanes (d);
        // Read before any length check, so n must be at least 1; isConstant answers shorter runs
        // itself. Eq is false for NaN, so a run starting with NaN is not constant, while 0.0 and
        // -0.0 count as equal.
        const float first = src[0];
        const auto v = hn::Set (d, first);
        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
            if (!hn::AllTrue (d, hn::Eq (hn::LoadU (d, src + i), v)))
                return false;
        for (; i < n; ++i)
            if (!(src[i] == first))
                return false;
        return true;
    }

    bool AllFiniteImpl (const float* src, size_t n)
    {
        // x - x is 0 for every finite x and NaN for NaN and both infinities;
        // the sum stays 0 exactly when every sample is finite.
        const hn::ScalableTag<float> d;
        const size_t lanes = hn::Lanes (d);
        auto sum = hn::Zero (d);
        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
        {
            const auto v = hn::LoadU (d, src + i);
            // A NaN stays in its lane through all later additions, so one test at the end replaces
            // a branch per vector. This relies on strict IEEE arithmetic: a build that assumes
            // finite math may fold v - v to 0.
            sum = hn::Add (sum, hn::Sub (v, v));
        }
        float result = hn::GetLane (hn::SumOfLanes (d, sum));
        for (; i < n; ++i)
            result += src[i] - src[i];
        // For {1, inf, 2} the sum is 0 + NaN + 0, and NaN compares unequal to 0, so the result is
        // false.
        return result == 0.0f;
    }

    float MaxAbsImpl (const float* src, size_t n)
    {
        const hn::ScalableTag<float> d;
        const size_t lanes = hn::Lanes (d);
        // Minus infinity lies below every absolute value, so the first sample replaces it. It is
        // also what an empty run returns, and what the scalar loop starts from when n is less than
        // one vector.
        auto best = hn::Set (d, -HUGE_VALF);
        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
            best = hn::Max (best, hn::Abs (hn::LoadU (d, src + i)));
        float result = hn::GetLane (hn::MaxOfLanes (d, best));
        for (; i < n; ++i)
        {
            // A NaN in this tail fails the comparison below and leaves result as it was.
            const float a = src[i] < 0.0f ? -src[i] : src[i];
            if (a > result)
                result = a;
        }
        return result;
    }
} // namespace HWY_NAMESPACE
} // namespace OrvaleDSP
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace OrvaleDSP
{
// Each table holds one function's versions for the compiled targets. A new Impl function needs its
// own line here before HWY_DYNAMIC_DISPATCH can name it.
HWY_EXPORT (FillImpl);
HWY_EXPORT (MultiplyConstantImpl);
HWY_EXPORT (AddConstantImpl);
HWY_EXPORT (MultiplyImpl);
HWY_EXPORT (AddImpl);
HWY_EXPORT (ClampImpl);
HWY_EXPORT (FractionalPartImpl);
HWY_EXPORT (ExpImpl);
HWY_EXPORT (LogImpl);
HWY_EXPORT (SinImpl);
HWY_EXPORT (TanhImpl);
HWY_EXPORT (IsConstantImpl);
HWY_EXPORT (MaxAbsImpl);
HWY_EXPORT (AllFiniteImpl);

namespace VectorOps
{
    void initialiseDispatch() noexcept
    {
        // Leaving this call out changes no results: the first dispatched call would then do the
        // detection.
        hwy::GetChosenTarget().Update (hwy::SupportedTargets());
    }

    void fill (float* dst, float value, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (FillImpl) (dst, value, n);
    }

    void zero (float* dst, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (FillImpl) (dst, 0.0f, n);
    }

    void copy (float* dst, const float* src, size_t n) noexcept
    {
        // memmove, unlike memcpy, allows overlapping runs. The length test keeps the pointers of
        // an empty run away from it, as they must be valid even for zero bytes.
        if (n > 0 && dst != src)
            std::memmove (dst, src, n * sizeof (float));
    }

    void multiply (float* dst, const float* src, float c, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (MultiplyConstantImpl) (dst, src, c, n);
    }

    void add (float* dst, const float* src, float c, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (AddConstantImpl) (dst, src, c, n);
    }

    void multiply (float* dst, const float* a, const float* b, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (MultiplyImpl) (dst, a, b, n);
    }

    void add (float* dst, const float* a, const float* b, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (AddImpl) (dst, a, b, n);
    }

    void clamp (float* dst, const float* src, float lo, float hi, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (ClampImpl) (dst, src, lo, hi, n);
    }

    void ramp (float* dst, float start, float step, size_t n) noexcept
    {
        // Plain code on purpose: the compiler vectorises it for the baseline
        // target, where a multiply and an add stay two roundings. The
        // dispatched targets have fused multiply-add and would contract them.
        // A 32-bit index converts to float in one vector instruction; the
        // values are the same as from a 64-bit one.
        const auto head = (int32_t) std::min (n, (size_t) INT32_MAX);
        // Each term is computed from its index instead of by adding step to the previous term, so
        // rounding errors do not build up along the run.
        for (int32_t i = 0; i < head; ++i)
            dst[i] = start + (float) i * step;
        // Entered only when n exceeds INT32_MAX; it continues at head with a 64-bit index.
        for (size_t i = (size_t) head; i < n; ++i)
            dst[i] = start + (float) i * step;
    }

    void fractionalPart (float* dst, const float* src, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (FractionalPartImpl) (dst, src, n);
    }

    void exp (float* dst, const float* src, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (ExpImpl) (dst, src, n);
    }

    void log (float* dst, const float* src, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (LogImpl) (dst, src, n);
    }

    void sin (float* dst, const float* src, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (SinImpl) (dst, src, n);
    }

    void tanh (float* dst, const float* src, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (TanhImpl) (dst, src, n);
    }

    bool isConstant (const float* src, size_t n) noexcept
    {
        // The length test must come first, because IsConstantImpl reads src[0] unconditionally.
        return n <= 1 || HWY_DYNAMIC_DISPATCH (IsConstantImpl) (src, n);
    }

    float maxAbs (const float* src, size_t n) noexcept
    {
        return HWY_DYNAMIC_DISPATCH (MaxAbsImpl) (src, n);
    }

    bool allFinite (const float* src, size_t n) noexcept
    {
        return n == 0 || HWY_DYNAMIC_DISPATCH (AllFiniteImpl) (src, n);
    }

    bool replaceNonFinite (float* dst, size_t n) noexcept
    {
        // The rare path: a plain loop.
        bool replaced = false;
        // The loop goes on after the first hit so that every bad sample is cleared: {1, NaN, inf}
        // becomes {1, 0, 0} and returns true. Finite samples are not written.
        for (size_t i = 0; i < n; ++i)
        {
            if (!std::isfinite (dst[i]))
            {
                dst[i] = 0.0f;
                replaced = true;
            }
        }
        return replaced;
    }
} // namespace VectorOps
} // namespace OrvaleDSP

#endif
