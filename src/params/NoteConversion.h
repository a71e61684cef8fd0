#pragma once

namespace OrvaleDSP
{
/** Frequencies are smoothed, modulated and published in note units, the MIDI
    note scale (note 69 is 440 Hz). The constants are single precision on
    purpose: every stage of the engine uses the same ones, so a value that goes
    to notes and back lands where it started. */
constexpr float kNotesPerLog = 17.31234f;         // 12 / ln 2
constexpr float kInverseNoteZeroHz = 0.1223122f;  // 1 / 8.175799 Hz
constexpr float kNoteZeroHz = 8.175799f;
constexpr float kLogPerNote = 0.057762265f;       // ln 2 / 12
constexpr float kNoteOfSilence = -1500.0f;

/** note(f) = 17.31234 ln(0.1223122 f); -1500 for f <= 0. */
float noteFromFrequency (float hz) noexcept;

/** f(note) = 8.175799 exp(0.057762265 note). */
float frequencyFromNote (float note) noexcept;
} // namespace OrvaleDSP
