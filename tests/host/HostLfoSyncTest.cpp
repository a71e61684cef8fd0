#include "HostedFilter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double bpm = 120.0;
constexpr double probeHz = 960.0;
// An eighth of a beat: 3000 samples at 120 bpm, sixty whole cycles of the probe.
constexpr double windowBeats = 0.125;
constexpr int windowSamples = (int) (windowBeats * 60.0 / bpm * sampleRate);

/** A synced sine LFO at full depth over one bar, the probe sine just above the cutoff. */
std::unique_ptr<HostedFilter> makeSyncedFilter()
{
    auto filter = std::make_unique<HostedFilter> (sampleRate);
    if (!filter->isLoaded())
        return filter;
    filter->set ("LfoSyncMode", "On");
    filter->set ("LfoSyncRate", "2"); // 1 bar
    filter->set ("LfoWaveform", "0");
    filter->set ("LfoAmount", "100");
    filter->set ("LfoOffset", "0");
    filter->set ("LfoStereoPhase", "0");
    filter->set ("EnvelopeAmount", "0");
    filter->set ("EffectDryWet", "100");
    filter->settle();
    return filter;
}

/**
    Plays the probe from song position `startBeat` for `beats` beats and returns the
    probe's level in dB in each window, window k covering beats startBeat + k * windowBeats.
*/
std::vector<double> levelsFrom (HostedFilter& filter, double startBeat, double beats)
{
    const int windows = (int) (beats / windowBeats);
    auto audio = TestSignals::sine (probeHz, 0.05f, sampleRate, windows * windowSamples);
    filter.setTransport (bpm, true, startBeat);
    filter.process (audio, 480);

    std::vector<double> levels;
    for (int k = 0; k < windows; ++k)
        levels.push_back (TestSignals::toDecibels (
            TestSignals::amplitudeAt (audio, 0, k * windowSamples, windowSamples, probeHz, sampleRate) / 0.05));
    return levels;
}
} // namespace

TEST (HostLfoSync, TheCutoffFollowsTheHostsSongPosition)
{
    auto fromBarStart = makeSyncedFilter();
    auto fromSecondBeat = makeSyncedFilter();
    ASSERT_TRUE (fromBarStart->isLoaded()) << fromBarStart->getError();
    ASSERT_TRUE (fromSecondBeat->isLoaded()) << fromSecondBeat->getError();

    const auto a = levelsFrom (*fromBarStart, 0.0, 4.0);
    const auto b = levelsFrom (*fromSecondBeat, 1.0, 3.0);

    // One window is an eighth of a beat; beat 1 is window 8 of the first run.
    auto at = [] (const std::vector<double>& levels, double beat, double startBeat)
    { return levels[(size_t) std::lround ((beat - startBeat) / windowBeats)]; };

    // A one-bar sine swings the cutoff ±64 semitones around 800 Hz: wide open a
    // quarter cycle in (beat 1), shut three quarters in (beat 3).
    const double open = at (a, 0.875, 0.0);
    const double shut = at (a, 2.875, 0.0);
    EXPECT_GT (open, -1.0);
    EXPECT_LT (shut, -40.0);
    EXPECT_GT (at (a, 1.875, 0.0), shut + 20.0);

    // A run that starts a beat later sees the same cutoff at the same song position,
    // not at the same time since it started. Its first window may still glide.
    for (double beat = 1.25; beat < 4.0 - 1.0e-9; beat += 0.25)
    {
        SCOPED_TRACE ("beat " + juce::String (beat));
        EXPECT_NEAR (at (b, beat, 1.0), at (a, beat, 0.0), 1.5);
    }
}

TEST (HostLfoSync, AStoppedHostLeavesTheLfoRunningAtTheSyncedPeriod)
{
    auto filter = makeSyncedFilter();
    ASSERT_TRUE (filter->isLoaded()) << filter->getError();

    // Stopped, a synced LFO runs free at its synced period, so the level keeps moving
    // instead of freezing at the stopped song position. A quarter note lasts 0.5 s at
    // 120 bpm, so the half second below spans one whole cycle.
    filter->set ("LfoSyncRate", "7");
    filter->settle();
    auto audio = TestSignals::sine (probeHz, 0.05f, sampleRate, 24000);
    filter->setTransport (bpm, false, 0.0);
    filter->process (audio, 480);

    double lowest = 0.0, highest = -200.0;
    for (int k = 0; k < 8; ++k)
    {
        const double level = TestSignals::toDecibels (
            TestSignals::amplitudeAt (audio, 0, k * windowSamples, windowSamples, probeHz, sampleRate) / 0.05);
        lowest = std::min (lowest, level);
        highest = std::max (highest, level);
    }
    EXPECT_GT (highest - lowest, 20.0);
}
