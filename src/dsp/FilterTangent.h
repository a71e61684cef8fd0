#pragma once

#include <cstddef>

/** The tangent that sets a filter's bilinear warp, for a whole run of
    arguments at once.

    dst[i] = tanf (src[i]) as the GNU C library computes it (its 2.36 on
    this system): the reduction by pi/2 in double and the float kernel, in its
    order, without fused multiply-adds. So the same floats as std::tan on a
    float (checked for every float from 2^-17 to 3, on every instruction set).
    Lanes the vector code does not cover are handed to the library itself:
    below 2^-13, near pi/4 and pi/2 where the library takes careful paths,
    negative beyond pi/4, from 3 pi / 4 on, and not a number. Any length,
    including 0; dst may equal src.
*/
namespace OrvaleDSP::FilterTangent
{
void tan (float* dst, const float* src, size_t n) noexcept;
} // namespace OrvaleDSP::FilterTangent
