#pragma once

#include <cstddef>

/** The tangent that sets a filter's bilinear warp, for a whole run of
    arguments at once.

    dst[i] = tanf (src[i]) as the GNU C library (2.28 and later) computes it:
    its reduction by pi/2 in double and its float kernel, in its order, without
    fused multiply-adds. So the same floats as std::tan on a float (checked for
    every float from 2^-15 to 2). Lanes the vector code does not cover (below
    2^-13, from 3 pi / 4 on, negative beyond pi / 4, where the library takes
    its careful paths near pi / 4 and pi / 2, and not a number) are handed to
    the library itself. Any length, including 0; dst may equal src.
*/
namespace OrvaleDSP::FilterTangent
{
void tan (float* dst, const float* src, size_t n) noexcept;
} // namespace OrvaleDSP::FilterTangent
