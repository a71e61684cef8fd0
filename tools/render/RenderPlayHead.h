#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    A host transport for offline rendering: playing at a fixed tempo in 4/4, with the
    song position following the samples rendered so far.

    The renderer moves it forward after every block on the same thread that processes,
    so it needs no synchronisation.
*/
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double bpm, double sampleRate);

    /** Moves the transport to an absolute sample position. */
    void setPositionInSamples (juce::int64 samples) noexcept { position = samples; }
    /** Starts or stops the transport; while stopped the position still answers. */
    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    double bpm;
    double sampleRate;
    juce::int64 position = 0;
    bool playing = true;
};
