#include "HostedFilter.h"

#include <gtest/gtest.h>

TEST (HostIdentity, TheBundleDescribesTheFilterAsAnEffect)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();

    const auto& description = filter.description();
    EXPECT_EQ (description.name, "ORVALE Filter");
    EXPECT_EQ (description.manufacturerName, "ORVALE");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.category.contains ("Instrument")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto& plugin = filter.instance();
    EXPECT_EQ (plugin.getName(), "ORVALE Filter");
    EXPECT_FALSE (plugin.acceptsMidi());
    EXPECT_FALSE (plugin.producesMidi());
    EXPECT_FALSE (plugin.isMidiEffect());
    EXPECT_TRUE (plugin.hasEditor());
    EXPECT_EQ (plugin.getLatencySamples(), 0);
    EXPECT_EQ (plugin.getTailLengthSeconds(), 0.0);
}

TEST (HostIdentity, OneStereoBusEachWayAndMonoAsTheOnlyAlternative)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();
    auto& plugin = filter.instance();

    EXPECT_EQ (plugin.getBusCount (true), 1);
    EXPECT_EQ (plugin.getBusCount (false), 1);
    EXPECT_EQ (plugin.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());

    auto layout = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add (in);
        result.outputBuses.add (out);
        return result;
    };
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // A host changes layouts only while the plug-in is inactive; while active, JUCE's
    // hosting cannot ask the plug-in and accepts every layout.
    plugin.releaseResources();

    EXPECT_TRUE (plugin.checkBusesLayoutSupported (layout (stereo, stereo)));
    EXPECT_TRUE (plugin.checkBusesLayoutSupported (layout (mono, mono)));
    EXPECT_FALSE (plugin.checkBusesLayoutSupported (layout (stereo, mono)));
    EXPECT_FALSE (plugin.checkBusesLayoutSupported (layout (mono, stereo)));
}

TEST (HostIdentity, AMonoInstanceFiltersItsOneChannel)
{
    HostedFilter filter (48000.0, 512, 1);
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();
    EXPECT_EQ (filter.instance().getTotalNumInputChannels(), 1);
    EXPECT_EQ (filter.instance().getTotalNumOutputChannels(), 1);

    // Far above the default 800 Hz low-pass, so a mono path that bypassed the filter shows.
    juce::AudioBuffer<float> audio (1, 24000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.1f * std::sin (juce::MathConstants<float>::twoPi * 8000.0f * (float) i / 48000.0f));
    filter.process (audio);

    const float tail = audio.getMagnitude (0, 12000, 12000);
    EXPECT_LT (tail, 0.1f * 0.05f);
    EXPECT_GT (tail, 0.0f);
}
