/*
 * Turns a cutoff, resonance, gain and type into the five coefficients of one second-order section.
 * The work runs down a chain: the four-argument computeCoefficients derives Q, the five-argument
 * one derives the tangent K, and computeFromTangent does the arithmetic, so a caller that already
 * holds Q or K enters further down. In each design norm is the reciprocal of the denominator's
 * leading term, which is why no a0 is stored. The tangent depends on sampleRate, so that field
 * must be set before either computeCoefficients is called.
 */
#include "dsp/BiquadCoefficients.h"

#include <cmath>

float BiquadCoefficients::qFromResonance (float resonanceDb) noexcept
{
    // 0 dB gives Q = 1, and -3 dB gives 10^-0.15, about 0.708.
    return (float) std::pow (10.0, 0.05 * (double) resonanceDb);
}

void BiquadCoefficients::computeCoefficients (float frequency, float resonanceDb, float gainDb, int type) noexcept
{
    // Tested here as well as further down, so that an unknown type costs neither the power nor the
    // tangent.
    if (type < BiquadType::Lowpass || type > BiquadType::Allpass)
        return;
    computeCoefficients (frequency, resonanceDb, gainDb, type, qFromResonance (resonanceDb));
}

void BiquadCoefficients::computeCoefficients (float frequency, float resonanceDb, float gainDb, int type,
                                              float Q) noexcept
{
    if (type < BiquadType::Lowpass || type > BiquadType::Allpass)
        return;
    // At a quarter of the sample rate, such as 12000 Hz at 48000, the argument is pi / 4 and K is
    // 1.
    computeFromTangent (std::tan (tangentArgument (frequency)), resonanceDb, gainDb, type, Q);
}

void BiquadCoefficients::computeFromTangent (float K, float resonanceDb, float gainDb, int type, float Q) noexcept
{
    if (type < BiquadType::Lowpass || type > BiquadType::Allpass)
        return;

    // Being double, it lifts the shelf expressions that contain it to double until their cast; a
    // float here would change the rounding.
    const double sqrt2 = std::sqrt (2.0);

    const float G = type == BiquadType::Peak ? gainDb : resonanceDb;
    // Only the peak and the shelves use V; the filter types of the plug-in
    // need no second power function per coefficient update.
    const bool usesV = type == BiquadType::Peak || type == BiquadType::LowShelf || type == BiquadType::HighShelf;
    // The magnitude alone goes into V, so V is at least 1 and the sign survives only in boost: +6
    // and -6 dB both give about 1.995.
    const float V = usesV ? (float) std::pow (10.0, std::fabs ((double) G) / 20.0) : 1.0f;
    const bool boost = G >= 0.0f;
    const float K2 = K * K;
    const float KoverQ = K / Q;

    switch (type)
    {
        case BiquadType::Lowpass:
        {
            // With K = 1 and Q = 1, norm is 1/3, so b is 1/3, 2/3, 1/3 with a1 = 0 and a2 = 1/3;
            // the gain at DC is (4/3) / (4/3) = 1.
            const float norm = 1.0f / (1.0f + KoverQ + K2);
            b0 = K2 * norm;
            b1 = 2.0f * b0;
            b2 = b0;
            a1 = 2.0f * (K2 - 1.0f) * norm;
            a2 = (1.0f - KoverQ + K2) * norm;
            break;
        }
        case BiquadType::Highpass:
        {
            // The numerator 1, -2, 1 sums to zero, which blocks DC.
            const float norm = 1.0f / (1.0f + KoverQ + K2);
            b0 = norm;
            b1 = -2.0f * norm;
            b2 = norm;
            a1 = 2.0f * (K2 - 1.0f) * norm;
            a2 = (1.0f - KoverQ + K2) * norm;
            break;
        }
        case BiquadType::Bandpass:
        {
            const float norm = 1.0f / (1.0f + KoverQ + K2);
            b0 = KoverQ * norm;
            b1 = 0.0f;
            b2 = -KoverQ * norm;
            a1 = 2.0f * (K2 - 1.0f) * norm;
            a2 = (1.0f - KoverQ + K2) * norm;
            break;
        }
        case BiquadType::Notch:
        {
            const float norm = 1.0f / (1.0f + KoverQ + K2);
            b0 = (1.0f + K2) * norm;
            b1 = 2.0f * (K2 - 1.0f) * norm;
            b2 = b0;
            a1 = b1;
            a2 = (1.0f - KoverQ + K2) * norm;
            break;
        }
        case BiquadType::Peak:
        {
            const float VKoverQ = V * K / Q;
            if (boost)
            {
                // V widens only the numerator's middle term, so the centre gain is VKoverQ /
                // KoverQ = V.
                const float norm = 1.0f / (1.0f + KoverQ + K2);
                b0 = (1.0f + VKoverQ + K2) * norm;
                b1 = 2.0f * (K2 - 1.0f) * norm;
                b2 = (1.0f - VKoverQ + K2) * norm;
                a1 = b1;
                a2 = (1.0f - KoverQ + K2) * norm;
            }
            else
            {
                // A cut swaps the boost's numerator and denominator, making it the inverse curve
                // with gain 1 / V at the centre.
                const float norm = 1.0f / (1.0f + VKoverQ + K2);
                b0 = (1.0f + KoverQ + K2) * norm;
                b1 = 2.0f * (K2 - 1.0f) * norm;
                b2 = (1.0f - KoverQ + K2) * norm;
                a1 = b1;
                a2 = (1.0f - VKoverQ + K2) * norm;
            }
            break;
        }
        case BiquadType::LowShelf:
        {
            // The shelves take their slope from sqrt2 and sqrt (2V); Q has no effect on them.
            const float sqrt2V = std::sqrt (V + V);
            if (boost)
            {
                const float norm = (float) (1.0 / (1.0 + sqrt2 * K + K2));
                b0 = (1.0f + sqrt2V * K + V * K2) * norm;
                b1 = 2.0f * (V * K2 - 1.0f) * norm;
                b2 = (1.0f - sqrt2V * K + V * K2) * norm;
                a1 = 2.0f * (K2 - 1.0f) * norm;
                a2 = (float) ((1.0 - sqrt2 * K + K2) * norm);
            }
            else
            {
                const float norm = 1.0f / (1.0f + sqrt2V * K + V * K2);
                b0 = (float) ((1.0 + sqrt2 * K + K2) * norm);
                b1 = 2.0f * (K2 - 1.0f) * norm;
                b2 = (float) ((1.0 - sqrt2 * K + K2) * norm);
                a1 = 2.0f * (V * K2 - 1.0f) * norm;
                a2 = (1.0f - sqrt2V * K + V * K2) * norm;
            }
            break;
        }
        case BiquadType::HighShelf:
        {
            const float sqrt2V = std::sqrt (V + V);
            if (boost)
            {
                // At Nyquist the numerator sums to 4V and the denominator to 4, giving gain V; at
                // DC both sum to 4 K2, giving 1.
                const float norm = (float) (1.0 / (1.0 + sqrt2 * K + K2));
                b0 = (V + sqrt2V * K + K2) * norm;
                b1 = 2.0f * (K2 - V) * norm;
                b2 = (V - sqrt2V * K + K2) * norm;
                a1 = 2.0f * (K2 - 1.0f) * norm;
                a2 = (float) ((1.0 - sqrt2 * K + K2) * norm);
            }
            else
            {
                const float norm = 1.0f / (V + sqrt2V * K + K2);
                b0 = (float) ((1.0 + sqrt2 * K + K2) * norm);
                b1 = 2.0f * (K2 - 1.0f) * norm;
                b2 = (float) ((1.0 - sqrt2 * K + K2) * norm);
                a1 = 2.0f * (K2 - V) * norm;
                a2 = (V - sqrt2V * K + K2) * norm;
            }
            break;
        }
        case BiquadType::Allpass:
        {
            // The numerator is the denominator in reverse order, which keeps the magnitude flat
            // and changes only the phase.
            const float norm = 1.0f / (1.0f + KoverQ + K2);
            b0 = (1.0f - KoverQ + K2) * norm;
            b1 = 2.0f * (K2 - 1.0f) * norm;
            b2 = (1.0f + KoverQ + K2) * norm;
            a1 = b1;
            a2 = b0;
            break;
        }
        default:
            break;
    }
}
