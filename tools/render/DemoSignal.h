#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    The built-in demo: two bars of a drum-like pattern (kick, snare and hi-hat made of
    noise bursts and a falling sine) over a sawtooth bass line, in stereo.

    Generated from a fixed seed, so every render of the demo is identical. The pattern
    follows the tempo it is given, so tempo-synced modulation lines up with the beats.
*/
class DemoSignal
{
public:
    static constexpr double sampleRate = 48000.0;

    /** Renders `bars` bars of 4/4 at `bpm` into a new stereo buffer. */
    static juce::AudioBuffer<float> generate (double bpm, int bars = 4);
};
