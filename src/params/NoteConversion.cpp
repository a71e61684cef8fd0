/*
 * Converts hertz to note numbers with a logarithm, and back with an exponential.
 */
#include "params/NoteConversion.h"

#include <cmath>

namespace OrvaleDSP
{
float noteFromFrequency (float hz) noexcept
{
    // The negated comparison also sends NaN to kNoteOfSilence.
    if (! (hz > 0.0f))
        return kNoteOfSilence;
    return kNotesPerLog * std::log (kInverseNoteZeroHz * hz);
}

float frequencyFromNote (float note) noexcept
{
    return kNoteZeroHz * std::exp (kLogPerNote * note);
}
} // namespace OrvaleDSP
