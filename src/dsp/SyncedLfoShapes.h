#pragma once

#include <cstddef>

/** The tempo-synced LFO's per-sample arithmetic as whole-run vector operations.

    Every result is, bit for bit, the float that the plain scalar expression in
    its description gives (IEEE single and double arithmetic, round to nearest,
    no contraction into fused multiply-adds), so the synced LFO sounds the same
    however it is computed. Within a run of the LFO the song position advances
    linearly with the sample index, which is what makes the positions, the
    wrap into the period and the shapes vector work. Any length, including 0.
*/
namespace OrvaleDSP::SyncedLfoShapes
{
/** pos[i] = (float) ((double) start + (double) i * step), then, when hasShift,
    pos[i] = pos[i] + shift, then, when offset is not null,
    pos[i] = pos[i] + period * offset[i] / 100.0f (in float, in that order). */
void positions (float* pos, float start, double step, bool hasShift, float shift, const float* offset, float period,
                size_t n) noexcept;

/** x[i] = fmod (pos[i], period), folded into [0, period): x += period when it
    is negative, and 0 when the sum rounds up to period (or is not a number). */
void wrap (float* x, const float* pos, float period, size_t n) noexcept;

/** The shape of a position x[i] in [0, period) for the LfoShape values
    Sine ... Square, with u = x / period:
    Sine sin (6.28318548f * u) (as sine() below), Triangle from
    v = fmod (u + 0.25f, 1) folded to 1 - v above 0.5, then 4v - 1,
    Saw 2u - 1, InverseSaw 2 (1 - u) - 1, Square +1 while x <= period * 0.5f,
    else -1. Any other shape value gives the sine. */
void shape (float* out, const float* x, float period, int shape, size_t n) noexcept;

/** dst[i] = sinf (src[i]) as the GNU C library (2.28 and later) computes it:
    its reduction by pi/2 and its polynomials in double, in its order, with
    fused multiply-adds where the library's build for processors with AVX2 and
    FMA has them, on the instruction sets that have them (and plain multiplies
    and adds elsewhere, as its generic build). So the same floats as std::sin
    when the library and this code choose alike (checked for every float on
    an AVX-512 and on the AVX2 path). Lanes of magnitude 120 or more,
    infinities and NaN go to std::sin itself. */
void sine (float* dst, const float* src, size_t n) noexcept;
} // namespace OrvaleDSP::SyncedLfoShapes
