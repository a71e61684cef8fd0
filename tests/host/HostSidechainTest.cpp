#include "HostedFilter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#ifndef ORVALE_HOST_REFERENCE_DIR
#error "ORVALE_HOST_REFERENCE_DIR must name the folder of the reference renders"
#endif

/*  The sidechain through the built VST 3, as a host drives it.

    Renders with the sidechain disabled are compared with renders recorded from
    the plug-in as it was before it had a sidechain bus (tests/host/reference).
    They are re-made only deliberately, after a change meant to alter the
    sound, from the bundle of the build that is to serve as reference:
        ORVALE_WRITE_HOST_REFERENCE=1 ORVALE_TEST_VST3_BUNDLE=/abs/ORVALE\ Filter.vst3 \
            build/host_tests --gtest_filter='HostSidechain.WithTheSidechainDisabled*'
    File layout: float32, native order, the output channel by channel. */

namespace
{
constexpr double rate = 48000.0;
constexpr int referenceLength = 8192;

struct Setting
{
    const char* name;
    const char* value;
};

struct ReferenceCase
{
    const char* name;
    int channels;
    std::vector<Setting> settings;
    bool playing;
};

const std::vector<ReferenceCase>& referenceCases()
{
    static const std::vector<ReferenceCase> cases {
        {"default", 2, {}, false},
        {"bandpass-envelope",
         2,
         {{"FilterType", "2"},
          {"Frequency", "400"},
          {"Resonance", "9"},
          {"EnvelopeAmount", "80"},
          {"EnvelopeAttack", "2"},
          {"EnvelopeRelease", "120"},
          {"Sensibility", "12"}},
         false},
        {"highpass-double-envelope-lfo",
         2,
         {{"FilterType", "1"},
          {"DoubleFilter", "On"},
          {"Frequency", "150"},
          {"EnvelopeAmount", "60"},
          {"LfoAmount", "40"},
          {"LfoWaveform", "3"},
          {"LfoSyncMode", "1"},
          {"InputGain", "6"},
          {"OutputGain", "-4"},
          {"EffectDryWet", "70"}},
         true},
        {"mono-lowpass-envelope",
         1,
         {{"Frequency", "250"},
          {"Resonance", "3"},
          {"EnvelopeAmount", "100"},
          {"EnvelopeAttack", "0"},
          {"Sensibility", "-6"}},
         false},
    };
    return cases;
}

/** Noise under drum hits: enough level for the envelope, enough high end for the filter. */
juce::AudioBuffer<float> referenceInput (int channels, int length)
{
    auto input = TestSignals::noise (0.25f, length, channels, 7);
    const auto hits = TestSignals::drumHits (rate, length, 3000, channels);
    for (int c = 0; c < channels; ++c)
        input.addFrom (c, 0, hits, c, 0, length);
    return input;
}

void apply (HostedFilter& filter, const std::vector<Setting>& settings)
{
    for (const auto& s : settings)
        filter.set (s.name, s.value);
    filter.settle();
}

juce::File referenceFile (const juce::String& name)
{
    return juce::File (ORVALE_HOST_REFERENCE_DIR).getChildFile (name + ".f32");
}

/** Largest absolute difference over every sample of every channel (infinite on a size mismatch). */
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;
    float worst = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}

/** Amplitude of a tone over consecutive windows, one per window of `window` samples. */
std::vector<double> toneLevels (const juce::AudioBuffer<float>& audio, int channel, double hz, int window)
{
    std::vector<double> levels;
    for (int start = 0; start + window <= audio.getNumSamples(); start += window)
        levels.push_back (TestSignals::amplitudeAt (audio, channel, start, window, hz, rate));
    return levels;
}
} // namespace

TEST (HostSidechain, WithTheSidechainDisabledEverySampleMatchesThePluginWithoutIt)
{
    const bool write = juce::SystemStats::getEnvironmentVariable ("ORVALE_WRITE_HOST_REFERENCE", {}).isNotEmpty();

    for (const auto& c : referenceCases())
    {
        SCOPED_TRACE (c.name);
        HostedFilter filter (rate, 512, c.channels);
        ASSERT_TRUE (filter.isLoaded()) << filter.getError();
        EXPECT_EQ (filter.instance().getTotalNumInputChannels(), c.channels) << "no key channels";
        apply (filter, c.settings);
        filter.setTransport (124.0, c.playing, 0.0);

        auto audio = referenceInput (c.channels, referenceLength);
        filter.process (audio, 300); // odd blocks, so sub-blocks straddle host blocks
        ASSERT_TRUE (TestSignals::allFinite (audio));

        const auto file = referenceFile (c.name);
        if (write)
        {
            file.getParentDirectory().createDirectory();
            juce::FileOutputStream out (file);
            out.setPosition (0);
            out.truncate();
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                out.write (audio.getReadPointer (ch), sizeof (float) * (size_t) audio.getNumSamples());
            continue;
        }

        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
        ASSERT_EQ (data.getSize(), sizeof (float) * (size_t) (c.channels * referenceLength));
        juce::AudioBuffer<float> expected (c.channels, referenceLength);
        for (int ch = 0; ch < c.channels; ++ch)
            std::memcpy (expected.getWritePointer (ch),
                         static_cast<const float*> (data.getData()) + (size_t) ch * referenceLength,
                         sizeof (float) * (size_t) referenceLength);

        // Recorded on this kind of machine the renders agree to the bit; the
        // allowance only covers another processor's vector unit rounding the
        // engine's exp and tanh differently. A leak of the key path is orders larger.
        EXPECT_LE (maxDifference (audio, expected), 1.0e-6f);
    }
}

TEST (HostSidechain, AKeyThatCopiesTheInputSoundsLikeNoKey)
{
    // At 0 dB input gain the envelope hears the same signal either way, so an
    // enabled stereo key fed with the input must give the disabled bus's samples.
    const auto& c = referenceCases()[1];
    auto input = referenceInput (2, referenceLength);

    HostedFilter plain (rate, 512, 2);
    HostedFilter keyed (rate, 512, 2, 2);
    ASSERT_TRUE (plain.isLoaded()) << plain.getError();
    ASSERT_TRUE (keyed.isLoaded()) << keyed.getError();
    EXPECT_EQ (keyed.instance().getTotalNumInputChannels(), 4);
    apply (plain, c.settings);
    apply (keyed, c.settings);

    auto unkeyed = input;
    plain.process (unkeyed, 300);
    auto withKey = input;
    keyed.process (withKey, input, 300);
    EXPECT_EQ (maxDifference (withKey, unkeyed), 0.0f);
}

TEST (HostSidechain, DrumHitsOnTheKeyOpenTheFilterOverANearlySilentInput)
{
    // A faint 5 kHz tone under a 200 Hz low-pass: shut, unless the envelope
    // opens the cutoff. Hits every 12000 samples on the key open it.
    const int length = 48000;
    const int period = 12000;
    const auto tone = TestSignals::sine (5000.0, 0.003f, rate, length, 2);
    const auto hits = TestSignals::drumHits (rate, length, period, 1);
    const std::vector<Setting> settings {
        {"Frequency", "200"}, {"EnvelopeAmount", "100"}, {"EnvelopeAttack", "1"}, {"EnvelopeRelease", "80"}};

    struct Case
    {
        const char* what;
        int keyChannels;
        bool silentKey;
    };
    for (const auto& c : {Case {"mono key", 1, false}, Case {"stereo key", 2, false}, Case {"silent key", 1, true}})
    {
        SCOPED_TRACE (c.what);
        HostedFilter filter (rate, 512, 2, c.keyChannels);
        ASSERT_TRUE (filter.isLoaded()) << filter.getError();
        apply (filter, settings);

        auto audio = tone;
        juce::AudioBuffer<float> key (c.keyChannels, length);
        key.clear();
        if (!c.silentKey)
            for (int k = 0; k < c.keyChannels; ++k)
                key.copyFrom (k, 0, hits, 0, 0, length);
        filter.process (audio, key, 512);
        ASSERT_TRUE (TestSignals::allFinite (audio));

        // Windows of 1000 samples: the first of each period holds the hit's attack,
        // the sixth lies 5000 samples later, long after an 80 ms release.
        const auto left = toneLevels (audio, 0, 5000.0, 1000);
        const auto right = toneLevels (audio, 1, 5000.0, 1000);
        for (int hit = 1; hit < length / period; ++hit)
        {
            const double during = left[(size_t) (hit * period / 1000)];
            const double between = left[(size_t) (hit * period / 1000 + 6)];
            if (c.silentKey)
            {
                EXPECT_LT (during, 0.003 * 0.05) << "the cutoff stays at its base with a silent key";
            }
            else
            {
                EXPECT_GT (during, 0.003 * 0.3) << "hit " << hit << ": the key opens the filter";
                EXPECT_GT (during, 8.0 * between) << "hit " << hit << ": and it closes again";
            }
        }

        // The same tone on both inputs and one key for both envelopes: the
        // channels stay alike, sample for sample.
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i)) << "sample " << i;
        EXPECT_EQ (left, right);
    }
}

TEST (HostSidechain, ASilentKeyLeavesTheCutoffAtItsBase)
{
    // A loud input that would open the filter on its own envelope: with the key
    // enabled and silent, the output is that of the same settings without any
    // envelope amount.
    const auto input = TestSignals::noise (0.8f, 24000, 2, 3);
    const std::vector<Setting> keyedSettings {{"Frequency", "300"}, {"EnvelopeAmount", "100"}};
    const std::vector<Setting> plainSettings {{"Frequency", "300"}, {"EnvelopeAmount", "0"}};

    HostedFilter keyed (rate, 512, 2, 2);
    HostedFilter plain (rate, 512, 2);
    ASSERT_TRUE (keyed.isLoaded()) << keyed.getError();
    ASSERT_TRUE (plain.isLoaded()) << plain.getError();
    apply (keyed, keyedSettings);
    apply (plain, plainSettings);

    auto withSilentKey = input;
    juce::AudioBuffer<float> silence (2, input.getNumSamples());
    silence.clear();
    keyed.process (withSilentKey, silence, 512);
    auto withoutEnvelope = input;
    plain.process (withoutEnvelope, 512);
    EXPECT_EQ (maxDifference (withSilentKey, withoutEnvelope), 0.0f);

    // The same input through the disabled bus does open the filter: the test can tell.
    HostedFilter unkeyed (rate, 512, 2);
    ASSERT_TRUE (unkeyed.isLoaded()) << unkeyed.getError();
    apply (unkeyed, keyedSettings);
    auto ownEnvelope = input;
    unkeyed.process (ownEnvelope, 512);
    EXPECT_GT (maxDifference (ownEnvelope, withoutEnvelope), 0.05f);
}

TEST (HostSidechain, TheStateChunkIsTheSameWithOrWithoutTheKey)
{
    // The sidechain adds no parameter and nothing to the state: the chunk a host
    // saves equals, byte for byte, the one of the plug-in before the bus existed,
    // and an instance with an enabled key saves the same.
    const auto& c = referenceCases()[1];
    const auto file = referenceFile ("bandpass-envelope-state").withFileExtension ("chunk");
    auto input = referenceInput (2, 4096);

    HostedFilter plain (rate, 512, 2);
    ASSERT_TRUE (plain.isLoaded()) << plain.getError();
    apply (plain, c.settings);
    auto audio = input;
    plain.process (audio, 512);
    const auto chunk = HostedFilter::componentState (plain.saveHostState());
    ASSERT_GT (chunk.getSize(), 8u);

    if (juce::SystemStats::getEnvironmentVariable ("ORVALE_WRITE_HOST_REFERENCE", {}).isNotEmpty())
    {
        file.replaceWithData (chunk.getData(), chunk.getSize());
        return;
    }

    juce::MemoryBlock expected;
    ASSERT_TRUE (file.loadFileAsData (expected)) << file.getFullPathName();
    EXPECT_TRUE (chunk == expected) << "the chunk differs from the plug-in's before the sidechain";

    auto xml = juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9));
    ASSERT_NE (xml, nullptr);
    int parameters = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        juce::ignoreUnused (child);
        ++parameters;
    }
    EXPECT_EQ (parameters, 18);

    HostedFilter keyed (rate, 512, 2, 2);
    ASSERT_TRUE (keyed.isLoaded()) << keyed.getError();
    EXPECT_EQ (keyed.instance().getParameters().size(), plain.instance().getParameters().size());
    apply (keyed, c.settings);
    audio = input;
    keyed.process (audio, input, 512);
    EXPECT_TRUE (HostedFilter::componentState (keyed.saveHostState()) == chunk);
}
