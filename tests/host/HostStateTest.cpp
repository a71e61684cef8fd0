/*
 * Saves and restores the hosted plug-in's state as a host does and checks what survives in the
 * parameters, the XML and the sound. A host state is unwrapped by componentState into the
 * plug-in's own chunk, which parseChunk turns into XML. Tests that need a particular state edit or
 * build a chunk and wrap it again with hostStateForComponent before restoring it. After a restore
 * the tests let the plug-in settle or pump messages before they read values back.
 */
#include "HostedFilter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Pairs of parameter id and value text for 12 of the 18 parameters. LfoSyncMode is Off, so the LFO
// does not depend on a host transport when two instances are compared by ear of their samples.
const char* const changedSettings[][2] = {
    {"Frequency", "2400"},     {"Resonance", "9"},     {"FilterType", "2"},    {"InputGain", "-6"},
    {"EnvelopeAmount", "-40"}, {"LfoSyncMode", "Off"}, {"LfoRate", "3"},       {"LfoAmount", "25"},
    {"LfoStereoPhase", "45"},  {"DoubleFilter", "On"}, {"EffectDryWet", "70"}, {"OutputGain", "-3"},
};
} // namespace

TEST (HostState, ADefaultInstanceSavesTheDefaultPresetUnmodified)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();

    const auto chunk = HostedFilter::componentState (filter.saveHostState());
    const auto xml = HostedFilter::parseChunk (chunk);
    ASSERT_NE (xml, nullptr) << "component state is not a well-formed plug-in chunk";
    EXPECT_EQ (xml->getTagName(), "Parameters");
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "0");

    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ++params;
        auto* hosted = filter.parameter (child->getStringAttribute ("id"));
        // The pointer is used right below, so an id the host does not know has to end the test
        // here.
        ASSERT_NE (hosted, nullptr) << child->getStringAttribute ("id");
        // Stored plain, read back through the plug-in's own text.
        EXPECT_EQ (hosted->getText (hosted->getValueForText (child->getStringAttribute ("value")), 256),
                   hosted->getCurrentValueAsText())
            << child->getStringAttribute ("id");
    }
    // The loop checks only the entries it finds; the count is what notices a missing one.
    EXPECT_EQ (params, 18);
    // The host hands the plug-in its normalised values, which carry 1/1000 steps: on the
    // pitch mapping the default 800 Hz comes back within a third of a percent.
    EXPECT_NEAR (xml->getChildByAttribute ("id", "Frequency")->getDoubleAttribute ("value"), 800.0, 800.0 * 0.0035);
    EXPECT_EQ (xml->getChildByAttribute ("id", "Resonance")->getDoubleAttribute ("value"), -3.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "EffectDryWet")->getDoubleAttribute ("value"), 100.0);
}

TEST (HostState, RoundTripIntoAFreshInstanceRestoresValuesFlagsAndSound)
{
    HostedFilter original;
    ASSERT_TRUE (original.isLoaded()) << original.getError();
    for (const auto& setting : changedSettings)
        original.set (setting[0], setting[1]);
    // The changes must have reached the plug-in before the state is taken, or the chunk would
    // still describe the old sound.
    original.settle();

    const auto saved = original.saveHostState();
    const auto xml = HostedFilter::parseChunk (HostedFilter::componentState (saved));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "1");
    // The allowance is 9.6 Hz at 2400 Hz and covers the stepped normalised value, as in the test
    // above. The filter type below is a whole number and has to match exactly.
    EXPECT_NEAR (xml->getChildByAttribute ("id", "Frequency")->getDoubleAttribute ("value"), 2400.0, 2400.0 * 0.004);
    EXPECT_EQ (xml->getChildByAttribute ("id", "FilterType")->getDoubleAttribute ("value"), 2.0);

    HostedFilter restored;
    ASSERT_TRUE (restored.isLoaded()) << restored.getError();
    restored.restoreHostState (saved);
    restored.settle();

    // Both instances come from the same plug-in, so equal indexes mean the same parameter once the
    // sizes agree.
    const auto& before = original.instance().getParameters();
    const auto& after = restored.instance().getParameters();
    ASSERT_EQ (before.size(), after.size());
    for (int i = 0; i < before.size(); ++i)
    {
        SCOPED_TRACE (before[i]->getName (256));
        // The normalised values must be identical, because the displayed text alone could round a
        // small drift away.
        EXPECT_EQ (after[i]->getValue(), before[i]->getValue());
        EXPECT_EQ (after[i]->getCurrentValueAsText(), before[i]->getCurrentValueAsText());
    }

    const auto resaved = HostedFilter::parseChunk (HostedFilter::componentState (restored.saveHostState()));
    ASSERT_NE (resaved, nullptr);
    EXPECT_EQ (resaved->getStringAttribute ("HasPresetBeenModified"), "1");
    // With false the attributes must also come in the same order. A second save that equals the
    // first shows that a save and restore cycle does not shift values.
    EXPECT_TRUE (resaved->isEquivalentTo (xml.get(), false));

    // The restored values reach the audio, not just the controller: both instances
    // turn the same noise into the same output (the LFO runs free at the same phase).
    auto first = TestSignals::noise (0.3f, 24000);
    // process works in place, so each instance needs its own copy of the noise.
    auto second = first;
    // The two instances have different pasts, so both are reset to begin the comparison from the
    // same internal state.
    original.instance().reset();
    restored.instance().reset();
    original.process (first);
    restored.process (second);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < first.getNumSamples(); ++i)
            ASSERT_NEAR (first.getSample (c, i), second.getSample (c, i), 1.0e-6f)
                << "channel " << c << " sample " << i;
}

TEST (HostState, ForeignOrBrokenComponentStatesChangeNothing)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();
    filter.set ("Frequency", "3000");
    filter.set ("DoubleFilter", "On");
    filter.settle();
    const auto reference = HostedFilter::componentState (filter.saveHostState());
    // The last two cases are cut from this chunk, so it must be valid for the cutting to be what
    // breaks them.
    ASSERT_NE (HostedFilter::parseChunk (reference), nullptr);

    // Builds the frame JUCE uses for XML state: a 4-byte magic number, the 4-byte text length, the
    // UTF-8 text and a closing zero byte, with integers in little-endian order. For n bytes of
    // text the chunk is n + 9 bytes long.
    auto chunkWithText = [] (const juce::String& text, int magic = 0x21324356)
    {
        juce::MemoryOutputStream out;
        out.writeInt (magic);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    juce::Array<juce::MemoryBlock> broken;
    // The first two cases have a correct frame around the wrong root element, and the third has
    // the right root behind a wrong magic number. All three carry a Frequency of 100, so accepting
    // one would visibly replace the 3000 set above.
    broken.add (chunkWithText ("<Preset PresetName=\"X\"><PARAM id=\"Frequency\" value=\"100\"/></Preset>"));
    broken.add (chunkWithText ("<plist version=\"1.0\"><dict><key>Frequency</key><real>100</real></dict></plist>"));
    broken.add (chunkWithText ("<Parameters><PARAM id=\"Frequency\" value=\"100\"/></Parameters>", 0x12345678));
    broken.add (chunkWithText ("not xml at all"));
    // The header still announces the full length while only part of the text follows.
    broken.add (juce::MemoryBlock (reference.getData(), reference.getSize() / 2));
    // Six bytes end in the middle of the length field, before any text.
    broken.add (juce::MemoryBlock (reference.getData(), 6));

    for (int i = 0; i < broken.size(); ++i)
    {
        SCOPED_TRACE ("case " + juce::String (i));
        filter.restoreHostState (HostedFilter::hostStateForComponent (broken.getReference (i)));
        filter.settle (0.02);
        // One instance goes through all cases, so the whole chunk must stay equal byte for byte
        // after each; a change made by one case would show in the later ones too.
        EXPECT_EQ (HostedFilter::componentState (filter.saveHostState()), reference);
    }
}

TEST (HostState, BothComparedSoundsTravelThroughTheHostAndTheActiveOneIsHeard)
{
    HostedFilter original;
    ASSERT_TRUE (original.isLoaded()) << original.getError();
    original.set ("Frequency", "2400");
    original.settle();

    // A project saved with B active: the root holds B's sound, the attributes A's.
    auto xml = HostedFilter::parseChunk (HostedFilter::componentState (original.saveHostState()));
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("ActiveSlot")) << "slots never used write nothing";
    xml->setAttribute ("ActiveSlot", "B");
    xml->setAttribute ("OtherSlotPresetName", "LOW PASS");
    xml->setAttribute ("OtherSlotHasPresetBeenModified", "0");
    // 500 Hz is far from the 2400 Hz in the root, so mixing up the two sounds would show. No other
    // value is given for this slot, which leaves the rest to be filled in on restore.
    xml->setAttribute ("OtherSlotFrequency", 500.0);
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
    juce::MemoryOutputStream chunk;
    // The same frame as in the test above, written by hand around the edited XML.
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) text.getNumBytesAsUTF8());
    chunk << text;
    chunk.writeByte (0);

    HostedFilter restored;
    ASSERT_TRUE (restored.isLoaded()) << restored.getError();
    restored.restoreHostState (HostedFilter::hostStateForComponent (chunk.getMemoryBlock()));
    restored.settle();
    EXPECT_EQ (restored.text ("Frequency"), original.text ("Frequency")) << "the host sees the active sound";

    const auto resaved = HostedFilter::parseChunk (HostedFilter::componentState (restored.saveHostState()));
    ASSERT_NE (resaved, nullptr);
    EXPECT_EQ (resaved->getStringAttribute ("ActiveSlot"), "B");
    EXPECT_EQ (resaved->getStringAttribute ("OtherSlotPresetName"), "LOW PASS");
    EXPECT_EQ (resaved->getDoubleAttribute ("OtherSlotFrequency"), 500.0);
    // The fallback of -1 separates an attribute that was not written from one that holds 100.
    EXPECT_EQ (resaved->getDoubleAttribute ("OtherSlotEffectDryWet", -1.0), 100.0) << "a missing value is the default";
    // The other sound is kept in attributes of the root, so the child elements remain the 18
    // parameters of the active one.
    EXPECT_EQ (resaved->getNumChildElements(), 18);
}

TEST (HostState, HqTravelsWithTheStateAndTheHostSeesItsLatencyInEitherOrder)
{
    // A host switches HQ only through the state (it is not a parameter).
    auto withHighQuality = [] (const juce::MemoryBlock& hostState, bool on)
    {
        auto xml = HostedFilter::parseChunk (HostedFilter::componentState (hostState));
        // On is written as 1, and off is the absence of the attribute.
        if (on)
            xml->setAttribute ("HighQuality", 1);
        else
            xml->removeAttribute ("HighQuality");
        // copyXmlToBinary writes the framed form that parseChunk reads, so the edited XML can go
        // back into a host state.
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        return HostedFilter::hostStateForComponent (chunk);
    };

    HostedFilter running;
    ASSERT_TRUE (running.isLoaded()) << running.getError();
    EXPECT_EQ (running.instance().getLatencySamples(), 0);
    running.restoreHostState (withHighQuality (running.saveHostState(), true));
    // The latency is read only after messages have been pumped, so that a change announced through
    // the message loop has arrived.
    HostedFilter::pumpMessages (100);
    const int latency = running.instance().getLatencySamples();
    // Only a lower bound is fixed here; the exact figure is kept to compare with the second
    // instance.
    EXPECT_GT (latency, 256);

    const auto saved = running.saveHostState();
    const auto xml = HostedFilter::parseChunk (HostedFilter::componentState (saved));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("HighQuality"), "1");

    // Restored before activation, at another rate: the same latency.
    HostedFilter fresh (96000.0, 8192, 2, 0, false);
    ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
    fresh.restoreHostState (saved);
    // The last constructor argument left preparation out, so it happens here, after the restore.
    // This is the opposite order to the first instance, which was already running when HQ was
    // switched on.
    fresh.prepare();
    HostedFilter::pumpMessages (100);
    // The latency is the same number of samples at both rates, so in time it is shorter at the
    // higher one.
    EXPECT_EQ (fresh.instance().getLatencySamples(), latency);

    // Switched off again by a chunk without the attribute: no latency.
    fresh.restoreHostState (withHighQuality (saved, false));
    HostedFilter::pumpMessages (100);
    // HQ was on in this instance, so a missing attribute must switch it off and not merely leave
    // it as it was.
    EXPECT_EQ (fresh.instance().getLatencySamples(), 0);
}
