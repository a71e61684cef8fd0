#include "ui/displays/FrequencyAnalyser.h"

#include "processor/AnalyserTap.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
/** A power in dB; silence lands far below the floor. */
inline float decibels (float power) noexcept
{
    return 10.0f * std::log10 (power + 1.0e-30f);
}
} // namespace

FrequencyAnalyser::FrequencyAnalyser() = default;
FrequencyAnalyser::~FrequencyAnalyser() = default;

int FrequencyAnalyser::frameLengthFor (double rate)
{
    const double octavesFrom48k = std::round (std::log2 (std::max (rate, 1.0) / 48000.0));
    return 1 << (12 + (int) juce::jlimit (-1.0, 3.0, octavesFrom48k));
}

void FrequencyAnalyser::setAxis (int newWidth, float newMinFrequency, float newOctaves)
{
    width = std::max (0, newWidth);
    minFrequency = newMinFrequency;
    octaves = newOctaves;
    clearLevels();
    buildColumns();
}

void FrequencyAnalyser::reset()
{
    configured = false;
    lastUpdate = -1.0;
    clearLevels();
}

void FrequencyAnalyser::clearLevels()
{
    inputLevels.assign ((size_t) width, floorDecibels);
    outputLevels.assign ((size_t) width, floorDecibels);
}

bool FrequencyAnalyser::hasSignal() const noexcept
{
    const auto above = [] (float level) { return level > bottomDecibels; };
    return std::any_of (inputLevels.begin(), inputLevels.end(), above) ||
           std::any_of (outputLevels.begin(), outputLevels.end(), above);
}

void FrequencyAnalyser::configure (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    frameLength = frameLengthFor (sampleRate);
    hop = frameLength / 4;

    // Transformed at twice the frame length: the frame is zero-padded.
    const int order = juce::roundToInt (std::log2 ((double) frameLength)) + 1;
    fft = std::make_unique<juce::dsp::FFT> (order);

    window.assign ((size_t) frameLength, 0.0f);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) frameLength,
                                                              juce::dsp::WindowingFunction<float>::hann, false);
    double windowSum = 0.0;
    for (float w : window)
        windowSum += w;
    // A full-scale sine on a bin reads 1 (0 dB).
    const double amplitudeScale = 2.0 / windowSum;
    powerScale = (float) (amplitudeScale * amplitudeScale);

    inputHistory.assign ((size_t) frameLength, 0.0f);
    outputHistory.assign ((size_t) frameLength, 0.0f);
    fftData.assign ((size_t) (2 * fft->getSize()), 0.0f);
    power.assign ((size_t) (fft->getSize() / 2 + 1), 0.0f);
    inputSamples.assign ((size_t) hop, 0.0f);
    outputSamples.assign ((size_t) hop, 0.0f);
    writePosition = 0;
    samplesSinceFrame = 0;
    configured = true;

    clearLevels();
    buildColumns();
}

void FrequencyAnalyser::buildColumns()
{
    columns.clear();

    if (!configured || width <= 0 || fft == nullptr)
        return;

    const int fftSize = fft->getSize();
    const int lastBin = fftSize / 2;
    const double binHertz = sampleRate / fftSize;
    const float pixelsPerOctave = (float) width / octaves;
    const double halfColumn = 0.5 * (double) octaves / width;

    columns.resize ((size_t) width);

    for (int x = 0; x < width; ++x)
    {
        // The same frequency as the response curve's vertex of this column.
        const float hertz = minFrequency * std::pow (2.0f, (float) x / pixelsPerOctave);
        const double centre = hertz / binHertz;
        const double halfWidth = 0.5 * centre * (std::exp2 (halfColumn) - std::exp2 (-halfColumn));

        auto& column = columns[(size_t) x];
        column.tilt = tiltDecibelsPerOctave * std::log2 (hertz / tiltPivotHertz);
        column.centre = (float) centre;

        if (centre >= lastBin - 1)
            continue; // at or above Nyquist: nothing to show

        if (halfWidth <= 1.0)
        {
            column.betweenBins = true;
            continue;
        }

        const int first = std::max (1, (int) std::ceil (centre - halfWidth));
        const int last = std::min (lastBin, (int) std::floor (centre + halfWidth));
        column.firstBin = first;
        column.count = std::max (0, last - first + 1);
    }
}

void FrequencyAnalyser::append (const float* input, const float* output, int count)
{
    // A NaN or an infinity would make every bin of the frames it is in no
    // number or infinite, and an infinite level never falls: shown as silence.
    const auto finite = [] (float x) { return std::isfinite (x) ? x : 0.0f; };

    for (int i = 0; i < count; ++i)
    {
        inputHistory[(size_t) writePosition] = finite (input[i]);
        outputHistory[(size_t) writePosition] = finite (output[i]);
        writePosition = (writePosition + 1) % frameLength;
    }
}

bool FrequencyAnalyser::analyse (const std::vector<float>& history, std::vector<float>& levels)
{
    // Oldest sample first: the write position holds the oldest one.
    std::fill (fftData.begin(), fftData.end(), 0.0f);
    for (int i = 0; i < frameLength; ++i)
        fftData[(size_t) i] = history[(size_t) ((writePosition + i) % frameLength)] * window[(size_t) i];

    fft->performRealOnlyForwardTransform (fftData.data(), true);

    for (size_t k = 0; k < power.size(); ++k)
    {
        const float re = fftData[2 * k];
        const float im = fftData[2 * k + 1];
        power[k] = (re * re + im * im) * powerScale;
    }

    bool rose = false;
    for (size_t x = 0; x < columns.size() && x < levels.size(); ++x)
    {
        const auto& column = columns[x];
        float level = 0.0f;

        if (column.betweenBins)
        {
            // The parabola through the dB levels of the nearest bin and its
            // neighbours, read at the column's own frequency.
            const int k = juce::jlimit (2, (int) power.size() - 2, juce::roundToInt (column.centre));
            const float t = column.centre - (float) k;
            const float below = decibels (power[(size_t) (k - 1)]);
            const float at = decibels (power[(size_t) k]);
            const float above = decibels (power[(size_t) (k + 1)]);
            level = at + 0.5f * t * (above - below) + 0.5f * t * t * (above - 2.0f * at + below);
        }
        else if (column.count > 0)
        {
            // The loudest bin across the column: a tone reads its level
            // wherever it falls between two columns.
            const auto* bins = power.data() + column.firstBin;
            level = decibels (*std::max_element (bins, bins + column.count));
        }
        else
        {
            continue;
        }

        // Finite samples near the float range still make powers past it. Such
        // a level reads at the ceiling and falls from there in time.
        level += column.tilt;
        if (!(level <= ceilingDecibels))
            level = std::isnan (level) ? floorDecibels : ceilingDecibels;
        if (level > levels[x])
        {
            levels[x] = level;
            rose = true;
        }
    }
    return rose;
}

bool FrequencyAnalyser::update (AnalyserTap& tap, double nowSeconds)
{
    bool changed = false;

    if (!configured || tap.getGeneration() != generation || tap.getSampleRate() != sampleRate)
    {
        // What the tap holds was taken before the new preparation (or before
        // this reader started): start over from what comes next.
        const bool hadSignal = hasSignal();
        generation = tap.getGeneration();
        configure (tap.getSampleRate());
        tap.discard();
        changed = hadSignal;
    }

    if (lastUpdate >= 0.0)
    {
        const float drop = fallDecibelsPerSecond * (float) juce::jlimit (0.0, 1.0, nowSeconds - lastUpdate);
        for (auto* levels : {&inputLevels, &outputLevels})
            for (auto& level : *levels)
                if (level > floorDecibels && drop > 0.0f)
                {
                    level = std::max (floorDecibels, level - drop);
                    changed = true;
                }
    }
    lastUpdate = nowSeconds;

    int ready = tap.getNumReady();
    int skip = std::max (0, (samplesSinceFrame + ready) / hop - maxFramesPerUpdate);

    while (ready > 0)
    {
        const int got = tap.read (inputSamples.data(), outputSamples.data(), std::min (hop - samplesSinceFrame, ready));
        if (got <= 0)
            break;

        append (inputSamples.data(), outputSamples.data(), got);
        ready -= got;
        samplesSinceFrame += got;

        if (samplesSinceFrame < hop)
            continue;

        samplesSinceFrame = 0;
        if (skip > 0)
        {
            --skip;
            continue;
        }

        const bool inputRose = analyse (inputHistory, inputLevels);
        const bool outputRose = analyse (outputHistory, outputLevels);
        changed = changed || inputRose || outputRose;
        ++framesAnalysed;
    }

    return changed;
}
