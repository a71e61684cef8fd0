#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Test signals and the measurements the host tests make on the plug-in's output. */
class TestSignals
{
public:
    /** A sine of `frequency` Hz and peak `amplitude` on every channel, starting at phase 0. */
    static juce::AudioBuffer<float> sine (double frequency, float amplitude, double sampleRate, int numSamples,
                                          int numChannels = 2);

    /** White noise in [-amplitude, amplitude] from a fixed seed, different on each channel. */
    static juce::AudioBuffer<float> noise (float amplitude, int numSamples, int numChannels = 2, int seed = 1);

    /**
        Peak amplitude of the `frequency` component of one channel over [start, start + length),
        measured by correlation with a Hann-windowed complex sine, so other components
        (start-up transients, harmonics of the saturation) barely count.
    */
    static double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int length,
                               double frequency, double sampleRate);

    /** Kick-drum-like hits: a decaying 60 Hz burst of peak about 0.9 every `period`
        samples, the same on every channel, starting with a hit at sample 0. */
    static juce::AudioBuffer<float> drumHits (double sampleRate, int numSamples, int period, int numChannels = 1);

    /** True when every sample of every channel is a finite number. */
    static bool allFinite (const juce::AudioBuffer<float>& buffer);

    /** Largest absolute sample over all channels. */
    static float peak (const juce::AudioBuffer<float>& buffer);

    static double toDecibels (double ratio) { return 20.0 * std::log10 (ratio); }
};
