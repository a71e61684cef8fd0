#pragma once

/** Response types of BiquadCoefficients::computeCoefficients, as plain ints
    (BiquadType::Lowpass) because the filter type travels as a parameter value. */
struct BiquadType
{
    enum : int
    {
        Lowpass = 0,
        Highpass = 1,
        /** 0 dB at the centre frequency. */
        Bandpass = 2,
        Notch = 3,
        /** Uses the gain argument; resonance sets the width. */
        Peak = 4,
        /** The resonance argument is the shelf gain in dB. */
        LowShelf = 5,
        /** The resonance argument is the shelf gain in dB. */
        HighShelf = 6,
        Allpass = 7
    };
};

/** One second-order section's coefficients for
    y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2],
    together with the sample rate they are designed for.

    The formulas are the bilinear-transform designs of Robert Bristow-Johnson's
    "Audio EQ Cookbook" in their tan-prewarped form. The filter display draws
    the response of a set computed here, so the evaluation order (which parts
    are double, which float) is kept fixed: display and audio agree exactly.
*/
struct BiquadCoefficients
{
    float sampleRate = 44100.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;

    /** Sets a1, a2, b0, b1, b2 for the given type from the design sample rate.
        frequency must lie inside (0, sampleRate / 2): the tangent diverges at
        Nyquist. resonanceDb is the Q in dB (-3 dB is Butterworth); gainDb is
        used by Peak only. A type outside BiquadType leaves the set unchanged. */
    void computeCoefficients (float frequency, float resonanceDb, float gainDb, int type) noexcept;

    /** The same with Q already taken from resonanceDb by qFromResonance(), for
        callers that keep it while only the frequency moves. */
    void computeCoefficients (float frequency, float resonanceDb, float gainDb, int type, float q) noexcept;

    /** The same with the tangent K = tan (tangentArgument (frequency)) already
        taken, for callers that take the tangents of many frequencies at once. */
    void computeFromTangent (float K, float resonanceDb, float gainDb, int type, float q) noexcept;

    /** The argument of the prewarping tangent: pi * frequency / sampleRate,
        in double, rounded to float. */
    float tangentArgument (float frequency) const noexcept
    {
        return (float) (3.141592653589793 * (double) frequency / (double) sampleRate);
    }

    /** Q = 10^(resonanceDb / 20), evaluated in double and rounded to float. */
    static float qFromResonance (float resonanceDb) noexcept;
};
