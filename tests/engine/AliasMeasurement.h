#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

/** Spectra for the tests of the oversampled saturation: a plain radix-2 FFT,
    a Kaiser window, and the worst non-harmonic component of a sine's output. */
namespace AliasMeasurement
{
/** In-place FFT; data.size() must be a power of two. */
inline void fft (std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * M_PI / (double) length;
        for (size_t i = 0; i < n; i += length)
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto w = std::polar (1.0, angle * (double) k);
                const auto u = data[i + k];
                const auto v = data[i + k + length / 2] * w;
                data[i + k] = u + v;
                data[i + k + length / 2] = u - v;
            }
    }
}

/** Magnitudes of the first n/2 + 1 bins of signal[from, from + n), zero-padded
    past its end, optionally Kaiser-windowed with beta. */
inline std::vector<double> magnitudes (const std::vector<float>& signal, size_t from, size_t n, double beta = 0.0)
{
    auto i0 = [] (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 80; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    };
    std::vector<std::complex<double>> data (n);
    for (size_t i = 0; i < n && from + i < signal.size(); ++i)
    {
        const double r = 2.0 * (double) i / (double) (n - 1) - 1.0;
        const double w = beta > 0.0 ? i0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / i0 (beta) : 1.0;
        data[i] = signal[from + i] * w;
    }
    fft (data);
    std::vector<double> out (n / 2 + 1);
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = std::abs (data[k]);
    return out;
}

/** The loudest component of signal[from, from + n) that lies more than
    `guard` Hz from every harmonic of f0 (and above 20 Hz), in dB re the
    loudest bin (the fundamental). A Kaiser window (beta 20) keeps the
    fundamental's own leakage 150 dB down outside its guard band. */
inline double worstAliasDb (const std::vector<float>& signal, size_t from, size_t n, double rate, double f0,
                            double guard = 250.0)
{
    const auto spectrum = magnitudes (signal, from, n, 20.0);
    double peak = 0.0;
    for (double v : spectrum)
        peak = std::max (peak, v);
    double worst = 0.0;
    for (size_t k = 0; k < spectrum.size(); ++k)
    {
        const double hz = (double) k * rate / (double) n;
        const double nearest = std::round (hz / f0) * f0;
        if (hz < 20.0 || (nearest > 0.0 && std::abs (hz - nearest) <= guard))
            continue;
        worst = std::max (worst, spectrum[k]);
    }
    return 20.0 * std::log10 (worst / peak + 1e-300);
}
} // namespace AliasMeasurement
