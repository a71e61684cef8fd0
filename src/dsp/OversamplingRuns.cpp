// Compiled once per instruction set, as VectorOps.cpp.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/OversamplingRuns.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/OversamplingRuns.h"

HWY_BEFORE_NAMESPACE();
namespace OrvaleDSP
{
namespace HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    // Vectorises over outputs, not taps: one tap is spread over a vector and multiplied with
    // neighbouring inputs, so lane k adds taps[j] * base[m + k - j]. With taps {1, 2} and
    // base[-1..1] = 3, 4, 5, out[0] = 4 + 2 * 3 = 10 and out[1] = 5 + 2 * 4 = 13.
    void OversamplingCorrelateImpl (float* out, const float* base, const float* taps, size_t numTaps, size_t count,
                        bool accumulate)
    {
        const hn::ScalableTag<float> d;
        const size_t lanes = hn::Lanes (d);

        // Four vectors of outputs at a time: four independent chains of
        // multiply-adds keep the unit busy while each waits for the last.
        size_t m = 0;
        // With 8 lanes and count = 100 this loop makes three passes of 32 outputs and leaves the
        // last 4 to the loop below.
        for (; m + 4 * lanes <= count; m += 4 * lanes)
        {
            // Starting from out lets a second call add another filter phase to the first one's
            // result; otherwise the old contents of out don't matter.
            auto a0 = accumulate ? hn::LoadU (d, out + m) : hn::Zero (d);
            auto a1 = accumulate ? hn::LoadU (d, out + m + lanes) : hn::Zero (d);
            auto a2 = accumulate ? hn::LoadU (d, out + m + 2 * lanes) : hn::Zero (d);
            auto a3 = accumulate ? hn::LoadU (d, out + m + 3 * lanes) : hn::Zero (d);
            for (size_t j = 0; j < numTaps; ++j)
            {
                const auto t = hn::Set (d, taps[j]);
                const float* x = base + m - j;
                a0 = hn::MulAdd (t, hn::LoadU (d, x), a0);
                a1 = hn::MulAdd (t, hn::LoadU (d, x + lanes), a1);
                a2 = hn::MulAdd (t, hn::LoadU (d, x + 2 * lanes), a2);
                a3 = hn::MulAdd (t, hn::LoadU (d, x + 3 * lanes), a3);
            }
            hn::StoreU (a0, d, out + m);
            hn::StoreU (a1, d, out + m + lanes);
            hn::StoreU (a2, d, out + m + 2 * lanes);
            hn::StoreU (a3, d, out + m + 3 * lanes);
        }
        // The rest one vector at a time, the same arithmetic per output; the
        // last vector may reach past count (the caller leaves slack there).
        for (; m < count; m += lanes)
        {
            auto a = accumulate ? hn::LoadU (d, out + m) : hn::Zero (d);
            for (size_t j = 0; j < numTaps; ++j)
                a = hn::MulAdd (hn::Set (d, taps[j]), hn::LoadU (d, base + m - j), a);
            // Stored here first so that elements of out from count on keep their values, although
            // they may have been read above.
            HWY_ALIGN float lane[HWY_MAX_BYTES / sizeof (float)];
            hn::Store (a, d, lane);
            for (size_t k = 0; k < lanes && m + k < count; ++k)
                out[m + k] = lane[k];
        }
    }

    // Writes to out run ahead of the reads, so out must not overlap even or odd. The scalar loop
    // finishes the remainder, so nothing past count is touched and no slack is needed.
    void OversamplingInterleaveImpl (float* out, const float* even, const float* odd, size_t count)
    {
        const hn::ScalableTag<float> d;
        const size_t lanes = hn::Lanes (d);
        size_t i = 0;
        for (; i + lanes <= count; i += lanes)
            hn::StoreInterleaved2 (hn::LoadU (d, even + i), hn::LoadU (d, odd + i), d, out + 2 * i);
        for (; i < count; ++i)
        {
            out[2 * i] = even[i];
            out[2 * i + 1] = odd[i];
        }
    }

    void OversamplingDeinterleaveImpl (float* even, float* odd, const float* in, size_t count)
    {
        const hn::ScalableTag<float> d;
        const size_t lanes = hn::Lanes (d);
        size_t i = 0;
        for (; i + lanes <= count; i += lanes)
        {
            hn::Vec<decltype (d)> a, b;
            hn::LoadInterleaved2 (d, in + 2 * i, a, b);
            hn::StoreU (a, d, even + i);
            hn::StoreU (b, d, odd + i);
        }
        for (; i < count; ++i)
        {
            even[i] = in[2 * i];
            odd[i] = in[2 * i + 1];
        }
    }

    // Each vector is read before it is written, so dst may be the same pointer as src.
    void RationalTanhImpl (float* dst, const float* src, size_t n)
    {
        const hn::ScalableTag<float> d;
        const size_t lanes = hn::Lanes (d);
        const auto limit = hn::Set (d, 9.0f);
        const auto one = hn::Set (d, 1.0f);
        auto op = [&] (auto v)
        {
            // P and Q have the same degree, so without this limit the quotient would grow again
            // for large x, roughly as 0.017 x.
            const auto x = hn::Clamp (v, hn::Neg (limit), limit);
            const auto z = hn::Mul (x, x);
            // Horner's scheme in z, for P here and Q below. At x = 1, p is about 1.13745 and q
            // about 1.49352, which gives 0.76159.
            auto p = hn::Set (d, 1.3663212783399104e-08f);
            p = hn::MulAdd (p, z, hn::Set (d, 2.0831808716290784e-05f));
            p = hn::MulAdd (p, z, hn::Set (d, 0.0035091259584623855f));
            p = hn::MulAdd (p, z, hn::Set (d, 0.1339242572989024f));
            p = hn::MulAdd (p, z, hn::Set (d, 0.9999999832269906f));
            auto q = hn::Set (d, 7.902856911518041e-07f);
            q = hn::MulAdd (q, z, hn::Set (d, 0.00033077721828914856f));
            q = hn::MulAdd (q, z, hn::Set (d, 0.025928489216744198f));
            q = hn::MulAdd (q, z, hn::Set (d, 0.467257443783474f));
            q = hn::MulAdd (q, z, one);
            // Q is at least 1, as its coefficients are positive and z is not negative, so the
            // division is always defined. The clamp cuts off what the fit overshoots near +-1.
            return hn::Clamp (hn::Div (hn::Mul (x, p), q), hn::Neg (one), one);
        };
        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
            hn::StoreU (op (hn::LoadU (d, src + i)), d, dst + i);
        if (i < n)
        {
            // The remainder goes through the same op in a zero-padded vector, so its results match
            // the main loop's and nothing past n is read or written.
            HWY_ALIGN float tail[HWY_MAX_BYTES / sizeof (float)] = {};
            for (size_t k = 0; k < n - i; ++k)
                tail[k] = src[i + k];
            hn::Store (op (hn::Load (d, tail)), d, tail);
            for (size_t k = 0; k < n - i; ++k)
                dst[i + k] = tail[k];
        }
    }
} // namespace HWY_NAMESPACE
} // namespace OrvaleDSP
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace OrvaleDSP
{
// Each export builds the table of per-target versions that HWY_DYNAMIC_DISPATCH looks up below by
// the same name.
HWY_EXPORT (OversamplingCorrelateImpl);
HWY_EXPORT (OversamplingInterleaveImpl);
HWY_EXPORT (OversamplingDeinterleaveImpl);
HWY_EXPORT (RationalTanhImpl);

namespace OversamplingRuns
{
    void correlate (float* out, const float* base, const float* taps, size_t numTaps, size_t count,
                    bool accumulate) noexcept
    {
        HWY_DYNAMIC_DISPATCH (OversamplingCorrelateImpl) (out, base, taps, numTaps, count, accumulate);
    }

    void interleave (float* out, const float* even, const float* odd, size_t count) noexcept
    {
        HWY_DYNAMIC_DISPATCH (OversamplingInterleaveImpl) (out, even, odd, count);
    }

    void deinterleave (float* even, float* odd, const float* in, size_t count) noexcept
    {
        HWY_DYNAMIC_DISPATCH (OversamplingDeinterleaveImpl) (even, odd, in, count);
    }

    void tanh (float* dst, const float* src, size_t n) noexcept
    {
        HWY_DYNAMIC_DISPATCH (RationalTanhImpl) (dst, src, n);
    }
} // namespace OversamplingRuns
} // namespace OrvaleDSP
#endif
