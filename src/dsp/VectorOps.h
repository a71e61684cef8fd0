#pragma once

#include <cstddef>

/** The engine's per-sample arithmetic on 32-bit float runs, vectorised for the
    running processor (the best instruction set is chosen at run time).

    Every operation accepts a destination equal to a source (in-place use) and
    any length, including 0. The transcendental functions are accurate to a few
    units in the last place, not bit-exact with the standard library: exp is
    valid up to 104 (above that the result is infinite), sin for |x| < 39000.
*/
namespace OrvaleDSP::VectorOps
{
/** Picks the code path for the running processor now instead of on first use,
    so that the first audio block does not pay for the detection. */
void initialiseDispatch() noexcept;

/** dst[i] = value */
void fill (float* dst, float value, size_t n) noexcept;
/** dst[i] = 0 */
void zero (float* dst, size_t n) noexcept;
/** dst[i] = src[i]; the runs may overlap. */
void copy (float* dst, const float* src, size_t n) noexcept;
/** dst[i] = src[i] * c */
void multiply (float* dst, const float* src, float c, size_t n) noexcept;
/** dst[i] = src[i] + c */
void add (float* dst, const float* src, float c, size_t n) noexcept;
/** dst[i] = a[i] * b[i] */
void multiply (float* dst, const float* a, const float* b, size_t n) noexcept;
/** dst[i] = a[i] + b[i] */
void add (float* dst, const float* a, const float* b, size_t n) noexcept;
/** dst[i] = min (max (src[i], lo), hi) */
void clamp (float* dst, const float* src, float lo, float hi, size_t n) noexcept;
/** dst[i] = start + i * step, each term rounded to float as written (i is
    exact up to 2^24). */
void ramp (float* dst, float start, float step, size_t n) noexcept;
/** dst[i] = src[i] - floor (src[i]): the fractional part, exact. */
void fractionalPart (float* dst, const float* src, size_t n) noexcept;
/** dst[i] = e^src[i] */
void exp (float* dst, const float* src, size_t n) noexcept;
/** dst[i] = ln src[i] */
void log (float* dst, const float* src, size_t n) noexcept;
/** dst[i] = sin src[i] */
void sin (float* dst, const float* src, size_t n) noexcept;
/** dst[i] = tanh src[i] */
void tanh (float* dst, const float* src, size_t n) noexcept;
/** Whether every src[i] equals src[0] (true for n <= 1; false if src[0] is NaN
    and n > 1). Lets blocks take a cheaper path for a settled parameter run. */
bool isConstant (const float* src, size_t n) noexcept;
/** The largest |src[i]|; minus infinity for an empty run. */
float maxAbs (const float* src, size_t n) noexcept;
/** Whether no src[i] is NaN or infinite (true for an empty run). */
bool allFinite (const float* src, size_t n) noexcept;
/** dst[i] = 0 where dst[i] is NaN or infinite; true when any was. */
bool replaceNonFinite (float* dst, size_t n) noexcept;
} // namespace OrvaleDSP::VectorOps
