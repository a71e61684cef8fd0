#pragma once

#include <cstddef>

/** The inner loops of the oversampled saturation, vectorised for the running
    processor like VectorOps (the best instruction set is chosen at run time). */
namespace OrvaleDSP::OversamplingRuns
{
/** Floats a caller must leave readable (and, for out, writable) past the last
    used element of base and out: the last vector may run over the end. */
constexpr size_t slack = 64;

/** out[m] = (accumulate ? out[m] : 0) + sum over j < numTaps of taps[j] * base[m - j],
    for m < count. base[m - numTaps + 1] must be readable for m = 0. Every
    output gets the same arithmetic whatever its position, so a run cut into
    several calls gives the same values as in one call. */
void correlate (float* out, const float* base, const float* taps, size_t numTaps, size_t count,
                bool accumulate) noexcept;

/** out[2i] = even[i], out[2i + 1] = odd[i] for i < count. */
void interleave (float* out, const float* even, const float* odd, size_t count) noexcept;

/** even[i] = in[2i], odd[i] = in[2i + 1] for i < count. */
void deinterleave (float* even, float* odd, const float* in, size_t count) noexcept;

/** dst[i] = tanh (src[i]) by a rational function, x P(x^2) / Q(x^2) (degrees
    4 and 4 in x^2, fitted to tanh over [0, 9] by iteratively reweighted least
    squares), held at +-1 beyond |x| = 9: within 3.3e-7 of tanh everywhere
    (a few float steps near +-1), odd, rising (to within that accuracy near
    +-1, where the fit wiggles by a few float steps), and several times
    cheaper than the library form, which matters at eight times the rate. */
void tanh (float* dst, const float* src, size_t n) noexcept;
} // namespace OrvaleDSP::OversamplingRuns
