#include "HostedFilter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (HostAudio, DefaultSettingsLowPassAndSaturateAQuietSine)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();

    // 100 Hz is far below the default 800 Hz cutoff, so the Butterworth low-pass lets
    // it through at unity and the saturation after it leaves tanh(0.5) at the peaks.
    auto audio = TestSignals::sine (100.0, 0.5f, 48000.0, 48000);
    filter.process (audio);

    ASSERT_TRUE (TestSignals::allFinite (audio));
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE ("channel " + juce::String (c));
        EXPECT_NEAR (audio.getMagnitude (c, 24000, 24000), std::tanh (0.5), 0.01);
        // tanh(0.5 sin) has a fundamental of 0.4711; the rest goes into odd harmonics.
        EXPECT_NEAR (TestSignals::amplitudeAt (audio, c, 24000, 24000, 100.0, 48000.0), 0.4711, 0.003);
    }
}

TEST (HostAudio, BypassPassesTheInputUntouched)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();
    filter.set ("Frequency", "200");
    filter.set ("OutputGain", "-30");
    filter.settle();

    const auto input = TestSignals::noise (0.5f, 8192);

    // Settings that change any signal, so a bypass that still processed would show.
    auto processed = input;
    filter.process (processed);
    float difference = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            difference = juce::jmax (difference, std::abs (processed.getSample (c, i) - input.getSample (c, i)));
    EXPECT_GT (difference, 0.1f);

    auto* bypass = filter.instance().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);
    auto bypassed = input;
    filter.process (bypassed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (bypassed.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;

    bypass->setValueNotifyingHost (0.0f);
    auto resumed = input;
    filter.process (resumed);
    EXPECT_LT (TestSignals::peak (resumed), 0.5f * 0.1f);
}

TEST (HostAudio, HostBlockSizesFromOneTo8192GiveTheSameOutput)
{
    // With no modulation the filter's behaviour does not depend on where the host cuts
    // its blocks, so every block size must reproduce the same output.
    const auto input = TestSignals::noise (0.4f, 3 * 8192 + 77);
    auto render = [&input] (int blockSize)
    {
        HostedFilter filter (48000.0, 8192);
        filter.set ("Frequency", "1500");
        filter.set ("Resonance", "12");
        filter.set ("DoubleFilter", "On");
        filter.settle();
        auto audio = input;
        filter.process (audio, blockSize);
        return audio;
    };

    const auto reference = render (512);
    ASSERT_TRUE (TestSignals::allFinite (reference));
    ASSERT_GT (TestSignals::peak (reference), 0.01f);

    for (const int blockSize : {1, 3, 64, 255, 256, 257, 1000, 4095, 4096, 4097, 8192})
    {
        SCOPED_TRACE ("block size " + juce::String (blockSize));
        const auto output = render (blockSize);
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (output.getSample (c, i) - reference.getSample (c, i)));
        EXPECT_LT (worst, 1.0e-4f);
    }
}
