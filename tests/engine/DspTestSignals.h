#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace DspTestSignals
{
/** The bits of a float, for comparisons that tell signed zeros and NaNs apart. */
inline uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** The float with these bits. */
inline float floatOf (uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

inline std::vector<float> sine (double hz, double sampleRate, size_t numSamples, float amplitude = 1.0f)
{
    std::vector<float> out (numSamples);
    for (size_t i = 0; i < numSamples; ++i)
        out[i] = amplitude * (float) std::sin (2.0 * M_PI * hz * (double) i / sampleRate);
    return out;
}

/** Amplitude of the hz component of signal[from ...] by correlation with a
    sine and a cosine: robust against a leftover transient or other partials. */
inline double amplitudeAt (const std::vector<float>& signal, size_t from, double hz, double sampleRate)
{
    double re = 0.0, im = 0.0;
    const size_t count = signal.size() - from;
    for (size_t i = from; i < signal.size(); ++i)
    {
        const double w = 2.0 * M_PI * hz * (double) i / sampleRate;
        re += signal[i] * std::cos (w);
        im += signal[i] * std::sin (w);
    }
    return 2.0 * std::sqrt (re * re + im * im) / (double) count;
}

/** Gain in dB of a process (applied to a whole buffer in place) for a sine of
    hz, measured over the second half of two seconds of signal. */
inline double gainDbAt (double hz, double sampleRate, const std::function<void (std::vector<float>&)>& process)
{
    const size_t length = (size_t) (2.0 * sampleRate);
    auto signal = sine (hz, sampleRate, length, 0.25f);
    process (signal);
    return 20.0 * std::log10 (amplitudeAt (signal, length / 2, hz, sampleRate) / 0.25);
}
} // namespace DspTestSignals
