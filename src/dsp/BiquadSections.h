#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/BiquadState.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** The arithmetic of one second-order section, for BiquadFilter's passes and
    the kernel's filter schedule: nothing else of the engine needs it. */
namespace BiquadSections
{
/** One transposed-direct-form-II tick in double; the sample is rounded to
    float on the way out, as the buffer holds it between sections. */
struct Section
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    void load (const BiquadCoefficients& c, const BiquadState& state) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
        z1 = state.z1;
        z2 = state.z2;
    }

    float tick (float in) noexcept
    {
        const double x = in;
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return (float) y;
    }

    void store (BiquadState& state) const noexcept
    {
        state.z1 = z1;
        state.z2 = z2;
    }
};
#if defined(__SSE2__)
/** Two channels' coefficients for one step, in the lanes StereoSection uses
    (left uninitialised by default: arrays of them live on the stack). */
struct StereoCoefficients
{
    __m128d b0, b1, b2, a1, a2;

    StereoCoefficients() = default;

    StereoCoefficients (const BiquadCoefficients& left, const BiquadCoefficients& right) noexcept
        : b0 (_mm_setr_pd ((double) left.b0, (double) right.b0))
        , b1 (_mm_setr_pd ((double) left.b1, (double) right.b1))
        , b2 (_mm_setr_pd ((double) left.b2, (double) right.b2))
        , a1 (_mm_setr_pd ((double) left.a1, (double) right.a1))
        , a2 (_mm_setr_pd ((double) left.a2, (double) right.a2))
    {
    }
};

/** Two channels' sections in the two lanes of one register: the same double
    operations in the same order as Section::tick, lane by lane, in half the
    instructions. */
struct StereoSection
{
    __m128d b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    __m128d z1 {}, z2 {};

    void loadMemory (const BiquadState& left, const BiquadState& right) noexcept
    {
        z1 = _mm_setr_pd (left.z1, right.z1);
        z2 = _mm_setr_pd (left.z2, right.z2);
    }

    void storeMemory (BiquadState& left, BiquadState& right) const noexcept
    {
        left.z1 = _mm_cvtsd_f64 (z1);
        left.z2 = _mm_cvtsd_f64 (z2);
        right.z1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (z1, z1));
        right.z2 = _mm_cvtsd_f64 (_mm_unpackhi_pd (z2, z2));
    }

    /** The next step's coefficients; the memory stays. */
    void take (const StereoCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
    }

    __m128d tick (__m128d x) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), z1);
        z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), z2);
        z2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
        return y;
    }

    /** Filters sample i of left and right in place (through float, as the
        buffers hold it). */
    void tickInPlace (float* left, float* right, uint64_t i) noexcept
    {
        const __m128 out = _mm_cvtpd_ps (tick (_mm_setr_pd ((double) left[i], (double) right[i])));
        _mm_store_ss (left + i, out);
        _mm_store_ss (right + i, _mm_shuffle_ps (out, out, 1));
    }
};
#endif

/** The work a stereo pass does beside its own at every sample: none. */
struct NothingAlongside
{
    void operator() (uint64_t) noexcept {}
};
} // namespace BiquadSections
