#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class AnalyserTap;

/** Finds the engine's live values that the displays read. */
struct MonitorValues
{
    /** The kernel's monitor values for a parameter index, or null when the
        processor is not ours, the engine was not prepared yet, or the parameter
        publishes none. */
    static const std::atomic<float>* find (juce::AudioProcessor& processor, int index);

    /** The engine's flag that says its envelope follows a sidechain key, or null
        when the processor is not ours or its kernel takes no key. */
    static const std::atomic<bool>* findKeyActiveFlag (juce::AudioProcessor& processor);

    /** The tap that hands the filter's input and output to the pad's spectrum,
        or null when the processor is not one of our effects. */
    static AnalyserTap* findAnalyserTap (juce::AudioProcessor& processor);
};
