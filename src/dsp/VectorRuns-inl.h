// Compiled once per instruction set with the file that includes it (after
// hwy/highway.h): the guard below is Highway's per-target include guard.
#if defined(ORVALE_DSP_VECTOR_RUNS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVALE_DSP_VECTOR_RUNS_INL_H_
#undef ORVALE_DSP_VECTOR_RUNS_INL_H_
#else
#define ORVALE_DSP_VECTOR_RUNS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace OrvaleDSP
{
namespace HWY_NAMESPACE
{
    /** dst[i ...] = op (i, the vector of src from i) over whole vectors of
        tag d, then over the remainder through a padded copy, so the tail gets
        exactly the same arithmetic as the body. dst may equal src. */
    template <class D, typename Op>
    HWY_INLINE void floatRun (D d, float* dst, const float* src, size_t n, Op op)
    {
        namespace hn = hwy::HWY_NAMESPACE;
        const size_t lanes = hn::Lanes (d);
        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
            hn::StoreU (op (i, hn::LoadU (d, src + i)), d, dst + i);

        if (i < n)
        {
            HWY_ALIGN float tail[HWY_MAX_BYTES / sizeof (float)] = {};
            for (size_t k = 0; k < n - i; ++k)
                tail[k] = src[i + k];
            hn::Store (op (i, hn::Load (d, tail)), d, tail);
            for (size_t k = 0; k < n - i; ++k)
                dst[i + k] = tail[k];
        }
    }
} // namespace HWY_NAMESPACE
} // namespace OrvaleDSP
HWY_AFTER_NAMESPACE();

#endif
