/*
 * Derives every time field from one sample position, so they agree: at 48 kHz and 120 BPM, sample
 * 96000 is 2 seconds and 4 quarter notes.
 */
#include "RenderPlayHead.h"

#include <cmath>

RenderPlayHead::RenderPlayHead (double tempo, double rate)
    : bpm (tempo)
    , sampleRate (rate)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    const double seconds = (double) position / sampleRate;
    const double ppq = seconds * bpm / 60.0;

    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature {4, 4});
    info.setTimeInSamples (position);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (ppq);
    // A 4/4 bar spans four quarter notes: ppq 5.5 gives bar start 4 and, counting from zero, bar
    // 1.
    info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
    info.setBarCount ((juce::int64) std::floor (ppq / 4.0));
    info.setIsPlaying (playing);
    return info;
}
