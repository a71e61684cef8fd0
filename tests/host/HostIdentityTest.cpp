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

    // The main buses come first; the sidechain follows as a second, disabled input
    // that contributes no channels until a host enables it.
    EXPECT_EQ (plugin.getBusCount (true), 2);
    EXPECT_EQ (plugin.getBusCount (false), 1);
    EXPECT_EQ (plugin.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (plugin.getBus (true, 1)->isEnabled());
    EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);

    auto layout = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out,
                      const juce::AudioChannelSet& key = juce::AudioChannelSet::disabled())
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add (in);
        result.inputBuses.add (key);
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

    // With the sidechain enabled the same main layouts hold, with a mono or stereo key.
    for (const auto& key : {mono, stereo})
    {
        EXPECT_TRUE (plugin.checkBusesLayoutSupported (layout (stereo, stereo, key)));
        EXPECT_TRUE (plugin.checkBusesLayoutSupported (layout (mono, mono, key)));
        EXPECT_FALSE (plugin.checkBusesLayoutSupported (layout (stereo, mono, key)));
    }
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
