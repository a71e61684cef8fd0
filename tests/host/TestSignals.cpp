/*
 * Generates repeatable test buffers and measures levels in processed ones. The functions are
 * static and keep no state between calls, so equal arguments give equal results and tests can call
 * them in any order.
 */
#include "TestSignals.h"

#include <cmath>
#include <complex>
#include <random>

juce::AudioBuffer<float> TestSignals::sine (double frequency, float amplitude, double sampleRate, int numSamples,
                                            int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    const double step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    for (int i = 0; i < numSamples; ++i)
    {
        // The phase comes from the sample index in double precision rather than from a running
        // sum, so no rounding error builds up over long buffers.
        const auto value = (float) (amplitude * std::sin (step * i));
        for (int c = 0; c < numChannels; ++c)
            buffer.setSample (c, i, value);
    }
    return buffer;
}

juce::AudioBuffer<float> TestSignals::noise (float amplitude, int numSamples, int numChannels, int seed)
{
    std::mt19937 random ((unsigned int) seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // One generator runs on from channel to channel, which is what makes the channels differ.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, distribution (random));
    return buffer;
}

double TestSignals::amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int length,
                                 double frequency, double sampleRate)
{
    const double step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto* samples = buffer.getReadPointer (channel);
    for (int i = 0; i < length; ++i)
    {
        // The half-sample offset makes the window symmetric over the range. length must be above
        // zero, because the window's sum is the divisor at the end.
        const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (i + 0.5) / length);
        const int n = start + i;
        sum += window * (double) samples[n] * std::polar (1.0, -step * n);
        windowSum += window;
    }
    // A real sine shares its energy between positive and negative frequency, so correlation finds
    // half its amplitude: a 0.5 sine gives about 0.25, doubled back to 0.5.
    return 2.0 * std::abs (sum) / windowSum;
}

bool TestSignals::allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

float TestSignals::peak (const juce::AudioBuffer<float>& buffer)
{
    float result = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        result = juce::jmax (result, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    return result;
}

juce::AudioBuffer<float> TestSignals::drumHits (double sampleRate, int numSamples, int period, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // Time restarts at each multiple of period; a period below 1 is raised to 1 to keep the
        // modulo valid.
        const double t = (double) (i % juce::jmax (1, period)) / sampleRate;
        const auto x = (float) (0.9 * std::exp (-t * 30.0) * std::sin (juce::MathConstants<double>::twoPi * 60.0 * t));
        for (int c = 0; c < numChannels; ++c)
            buffer.setSample (c, i, x);
    }
    return buffer;
}
