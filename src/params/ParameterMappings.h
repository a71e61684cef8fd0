#pragma once

#include <cstddef>

/** The block mapping pairs between a normalised value (0..1) and plain units.
    Each function converts count floats in place and may be called from any
    thread; it reads nothing but its arguments and constant tables. */
namespace ParameterMappings
{
/** Largest number of values the exponent tables cover in one pass; longer runs
    are converted in passes of this size. */
constexpr size_t exponentTableSize = 4096;

/** Equal normalised steps are equal musical intervals between minimum and maximum (Hz). */
void pitchNormalisedToPlain (float minimum, float maximum, float* values, size_t count);
/** Inverse of pitchNormalisedToPlain; plain values are clamped to the range first. */
void pitchPlainToNormalised (float minimum, float maximum, float* values, size_t count);

/** minimum + (maximum - minimum) * n^3: fine control at the low end of times and rates. */
void cubicNormalisedToPlain (float minimum, float maximum, float* values, size_t count);
/** Inverse of cubicNormalisedToPlain; plain values are clamped to the range first. */
void cubicPlainToNormalised (float minimum, float maximum, float* values, size_t count);
} // namespace ParameterMappings
