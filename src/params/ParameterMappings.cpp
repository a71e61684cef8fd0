/*
 * Converts runs of values in place between 0..1 and plain units, with a pitch pair that works in
 * notes and a cubic pair that works with powers. Both directions clamp their input first, so
 * out-of-range values end at a limit. The range must not be empty, because the inverse functions
 * divide by its width.
 */
#include "params/ParameterMappings.h"

#include "params/NoteConversion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ParameterMappings
{
namespace
{
    /** The cubic exponents live in tables that are constant-initialised when the
        module loads (so no static-initialisation order can see them empty), and a
        whole run converts with one element-wise power. */
    constexpr std::array<float, exponentTableSize> makeExponentTable (float exponent)
    {
        std::array<float, exponentTableSize> table {};
        for (size_t i = 0; i < exponentTableSize; ++i)
            table[i] = exponent;
        return table;
    }

    constexpr std::array<float, exponentTableSize> cubeExponents = makeExponentTable (3.0f);
    constexpr std::array<float, exponentTableSize> cubeRootExponents = makeExponentTable (0.33333334f);

    // Natural logarithm of the frequency ratio of one note: 12 notes give exp(0.693), a factor of
    // 2.
    constexpr float pitchLogPerNote = 0.0577622652f;
} // namespace

void pitchNormalisedToPlain (float minimum, float maximum, float* values, size_t count)
{
    const float lo = OrvaleDSP::noteFromFrequency (minimum);
    const float hi = OrvaleDSP::noteFromFrequency (maximum);

    for (size_t i = 0; i < count; ++i)
    {
        const float n = std::clamp (values[i], 0.0f, 1.0f);
        // Interpolates in notes, not hertz: for 20 to 20000 Hz, 0.5 lands near 632 Hz, the
        // geometric middle.
        const float note = lo + n * (hi - lo);
        values[i] = OrvaleDSP::kNoteZeroHz * std::exp (pitchLogPerNote * note);
    }
}

void pitchPlainToNormalised (float minimum, float maximum, float* values, size_t count)
{
    const float lo = OrvaleDSP::noteFromFrequency (minimum);
    const float hi = OrvaleDSP::noteFromFrequency (maximum);

    for (size_t i = 0; i < count; ++i)
    {
        const float f = std::clamp (values[i], minimum, maximum);
        values[i] = (OrvaleDSP::noteFromFrequency (f) - lo) / (hi - lo);
    }
}

void cubicNormalisedToPlain (float minimum, float maximum, float* values, size_t count)
{
    for (size_t start = 0; start < count; start += exponentTableSize)
    {
        // A run of 5000 takes passes of 4096 and 904; the table index restarts at 0 in each pass
        // while start moves through values.
        const size_t length = std::min (exponentTableSize, count - start);

        for (size_t i = 0; i < length; ++i)
        {
            const float n = std::clamp (values[start + i], 0.0f, 1.0f);
            // For 20 to 20000, 0.5 gives 20 + 19980 * 0.125 = 2517.5.
            values[start + i] = minimum + (maximum - minimum) * std::pow (n, cubeExponents[i]);
        }
    }
}

void cubicPlainToNormalised (float minimum, float maximum, float* values, size_t count)
{
    for (size_t start = 0; start < count; start += exponentTableSize)
    {
        const size_t length = std::min (exponentTableSize, count - start);

        for (size_t i = 0; i < length; ++i)
        {
            // Clamping also keeps the base of the power from going negative, which would give NaN
            // with a fractional exponent. For 20 to 20000, 2517.5 becomes 0.125 and then 0.5.
            const float p = std::clamp (values[start + i], minimum, maximum);
            values[start + i] = std::pow ((p - minimum) / (maximum - minimum), cubeRootExponents[i]);
        }
    }
}
} // namespace ParameterMappings
