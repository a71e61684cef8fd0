/*
 * Measures the hosted filter's low-pass response by playing sine tones through it and comparing
 * output amplitude with input amplitude in dB. Each test configures its own instances with the
 * same plain settings, then measures gains at several frequencies, one tone after another on the
 * same instance. One test checks the shape of a single filter, the other compares it with the
 * doubled one.
 */
#include "HostedFilter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;

/** Settings for a plain low-pass at 800 Hz: fully wet, no envelope or LFO movement. */
void setPlainLowPass (HostedFilter& filter, bool doubleFilter)
{
    filter.set ("FilterType", "0");
    filter.set ("Frequency", "800");
    filter.set ("Resonance", "-3");
    filter.set ("EffectDryWet", "100");
    filter.set ("EnvelopeAmount", "0");
    filter.set ("LfoAmount", "0");
    filter.set ("DoubleFilter", doubleFilter ? "On" : "Off");
    // Comes after all the settings, so that measurements do not start while they are still taking
    // effect.
    filter.settle();
}

/** Gain in dB at one frequency, measured with a quiet sine after the filter has settled. */
double gainAt (HostedFilter& filter, double frequency)
{
    // Quiet enough that the saturation after the filter stays linear.
    constexpr float amplitude = 0.05f;
    // Of the 36000 samples the first 12000 are left out as settling time, also after an earlier
    // tone. The remaining 24000 last half a second and hold whole cycles of every tone used here,
    // for example 50 at 100 Hz.
    auto audio = TestSignals::sine (frequency, amplitude, sampleRate, 36000);
    filter.process (audio);
    const double left = TestSignals::amplitudeAt (audio, 0, 12000, 24000, frequency, sampleRate);
    const double right = TestSignals::amplitudeAt (audio, 1, 12000, 24000, frequency, sampleRate);
    EXPECT_NEAR (left, right, 1.0e-3 * amplitude) << "channels differ at " << frequency << " Hz";
    return TestSignals::toDecibels (left / amplitude);
}
} // namespace

TEST (HostFilterResponse, LowPassAt800HzAttenuates8kHzByFortyDecibelsMoreThan100Hz)
{
    HostedFilter filter (sampleRate);
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();
    setPlainLowPass (filter, false);
    // The limits below only make sense for an 800 Hz cutoff, so the test stops here if the setting
    // was not taken.
    ASSERT_EQ (filter.text ("Frequency"), "800Hz");

    const double passBand = gainAt (filter, 100.0);
    const double stopBand = gainAt (filter, 8000.0);
    const double atCutoff = gainAt (filter, 800.0);
    RecordProperty ("gain_100Hz_dB", juce::String (passBand, 2).toStdString());
    RecordProperty ("gain_8kHz_dB", juce::String (stopBand, 2).toStdString());

    EXPECT_NEAR (passBand, 0.0, 0.5);
    EXPECT_NEAR (atCutoff, -3.0, 0.5);
    // 8 kHz is ten times the cutoff, and a second-order low-pass falls by about 40 dB per tenfold
    // step in frequency.
    EXPECT_GE (passBand - stopBand, 40.0);
}

TEST (HostFilterResponse, DoubleFilterDoublesTheSlopeInDecibels)
{
    HostedFilter single (sampleRate);
    HostedFilter twice (sampleRate);
    ASSERT_TRUE (single.isLoaded()) << single.getError();
    ASSERT_TRUE (twice.isLoaded()) << twice.getError();
    setPlainLowPass (single, false);
    setPlainLowPass (twice, true);

    for (const double frequency : {3200.0, 8000.0})
    {
        SCOPED_TRACE (juce::String (frequency) + " Hz");
        // Taking the drop from 100 Hz cancels any constant level offset of the instance.
        const double singleDrop = gainAt (single, 100.0) - gainAt (single, frequency);
        const double doubleDrop = gainAt (twice, 100.0) - gainAt (twice, frequency);
        RecordProperty ("drop_single_" + std::to_string ((int) frequency) + "Hz_dB",
                        juce::String (singleDrop, 2).toStdString());
        RecordProperty ("drop_double_" + std::to_string ((int) frequency) + "Hz_dB",
                        juce::String (doubleDrop, 2).toStdString());
        EXPECT_GT (singleDrop, 20.0);
        // Gains in series multiply, so their decibels add: a drop of 24 dB becomes 48 dB, a ratio
        // of 2.
        EXPECT_NEAR (doubleDrop / singleDrop, 2.0, 0.05);
    }

    // Two Butterworth stages in series meet at -6 dB at the shared cutoff.
    EXPECT_NEAR (gainAt (twice, 800.0), -6.0, 0.6);
}
