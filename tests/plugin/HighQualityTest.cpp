/*
 * Drives the plug-in processor through its public calls, as a host would, and checks that the HQ
 * switch changes what it should and nothing else. HQ is set directly, by restoring a state chunk
 * or by clicking in the editor, and each route is read back through isHighQuality() and the
 * reported latency. The chunk is examined as XML text, since a root attribute is how HQ travels
 * between instances. The audio tests feed noise or a single impulse through blocks of different
 * sizes and compare samples. Most expectations rest on one shared figure, the latency of the HQ
 * path.
 */
#include "ProcessorTestSupport.h"

#include "dsp/OversampledSaturation.h"
#include "params/OrvaleFilterParameterList.h"
#include "presets/PresetLibrary.h"
#include "processor/FilterProcessor.h"
#include "ui/displays/FilterContainer.h"
#include "ui/editor/FilterEditor.h"
#include "presets/SoundSlots.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace ProcessorTestSupport;
using Index = OrvaleFilterParameterList::Index;

namespace
{
class HighQualityTest : public ::testing::Test
{
protected:
    void SetUp() override { useTemporaryHome(); }

    static juce::MemoryBlock save (PluginProcessor& processor) { return saveState (processor); }
    static void restore (PluginProcessor& processor, const juce::MemoryBlock& block) { restoreState (processor, block); }

    /** A chunk around the text, as the host stores it. */
    static juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
    {
        // copyXmlToBinary puts JUCE's marker and length in front of the text, so a chunk edited by
        // a test is read back by the same route as one that save() made.
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // Gives the parameter in its own units, not the 0 to 1 a host sees. The id must exist: JUCE
    // returns a null pointer for an unknown one, and this dereferences it.
    static float value (PluginProcessor& processor, const char* id)
    {
        return processor.valueTreeState.getRawParameterValue (id)->load();
    }

    /** Noise through the processor in blocks of the given size; the output. */
    static std::vector<float> renderNoise (FilterProcessor& processor, int blockSize, int length)
    {
        // The seed is fixed, so each call makes the same noise whatever the block size. Outputs of
        // different runs can then be compared sample by sample.
        std::mt19937 generator (7);
        std::uniform_real_distribution<float> d (-0.5f, 0.5f);
        std::vector<float> input ((size_t) length);
        for (auto& x : input)
            x = d (generator);

        std::vector<float> output;
        // Processing happens in place: this buffer carries the input in and the output back, so it
        // is refilled for each block.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            // The last block may be short: 15000 samples in blocks of 64 leave 24. The buffer
            // shrinks to n so the processor sees just that many, and the final true keeps the
            // memory already allocated.
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data() + start, n);
            processor.processBlock (buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
        // Both channels were fed the same noise, and the left one alone is returned. Its length
        // equals the input's, with the delay still in it.
        return output;
    }

    // The HQ path waits for one kernel grid and then for the oversampled saturation, so the two
    // delays add up. Taken from the code's own constants, it follows when either changes.
    const int expectedLatency = (int) KernelRunner::gridSize + OrvaleDSP::OversampledSaturation::getLatency();
};

/** Counts the host notifications that say the latency changed. */
struct LatencyListener : juce::AudioProcessorListener
{
    int latencyChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // JUCE sends other changes, such as parameter info or the current program, through this
        // same callback. Without the test they would be counted too.
        if (details.latencyChanged)
            ++latencyChanges;
    }
};
} // namespace

TEST_F (HighQualityTest, OffByDefaultWithNoLatencyNoHostParameterAndTheSameChunk)
{
    // No test switches HQ off before looking here: the first checks describe a processor as it is
    // constructed.
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    EXPECT_FALSE (processor.isHighQuality());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getParameters().size(), 18);
    for (auto* parameter : processor.getParameters())
        EXPECT_FALSE (parameter->getName (64).containsIgnoreCase ("quality")) << parameter->getName (64);
    // The attribute is left out altogether while HQ is off, rather than written as 0, so such a
    // chunk carries no trace of the feature.
    EXPECT_EQ (xmlTextOf (save (processor)).find ("HighQuality"), std::string::npos);

    // Switched on and off again: the chunk is as it was.
    const auto before = save (processor);
    processor.setHighQuality (true);
    processor.setHighQuality (false);
    // Compares the blocks byte by byte, so even a leftover attribute or a changed order would
    // show.
    EXPECT_EQ (save (processor), before);
}

TEST_F (HighQualityTest, TheStateCarriesHqBothWaysAndAnOlderChunkTurnsItOff)
{
    FilterProcessor source;
    source.prepareToPlay (48000.0, 512);
    source.setHighQuality (true);
    const auto withHq = save (source);
    EXPECT_NE (xmlTextOf (withHq).find ("HighQuality=\"1\""), std::string::npos);

    // A second instance starts with HQ off, so both the flag and the latency checked below can
    // only have come from the chunk.
    FilterProcessor target;
    target.prepareToPlay (48000.0, 512);
    restore (target, withHq);
    EXPECT_TRUE (target.isHighQuality());
    EXPECT_EQ (target.getLatencySamples(), expectedLatency);
    // The setting lives in the processor, not in the live tree presets copy.
    EXPECT_FALSE (target.valueTreeState.state.hasProperty ("HighQuality"));
    // Saving again shows that the restored setting is written out from the processor, although the
    // live tree has no such property.
    EXPECT_NE (xmlTextOf (save (target)).find ("HighQuality=\"1\""), std::string::npos);

    // A chunk as every earlier version wrote it (no attribute) turns HQ off.
    auto xml = juce::AudioProcessor::getXmlFromBinary (withHq.getData(), (int) withHq.getSize());
    ASSERT_NE (xml, nullptr);
    // The target still has HQ on at this point. A missing attribute must therefore be taken as
    // off, not as "leave it alone".
    xml->removeAttribute ("HighQuality");
    restore (target, chunkOf (*xml));
    EXPECT_FALSE (target.isHighQuality());
    EXPECT_EQ (target.getLatencySamples(), 0);

    // A chunk that is refused changes nothing, HQ included.
    target.setHighQuality (true);
    // The header is well formed: JUCE's marker, then the length 5 with its low byte first. What
    // fails is the text, as "hello" is not XML.
    const char garbage[] = "VC2!\x05\0\0\0hello";
    target.setStateInformation (garbage, (int) sizeof (garbage));
    EXPECT_TRUE (target.isHighQuality());
}

TEST_F (HighQualityTest, HqAndBothComparedSoundsTravelTogetherAndApart)
{
    // HQ belongs to the instance, the slots to the sounds: a switch between
    // the sounds keeps HQ, and the state keeps both.
    FilterProcessor source;
    source.prepareToPlay (48000.0, 512);
    source.setHighQuality (true);
    auto* frequency = source.valueTreeState.getParameter ("Frequency");
    // The switch comes before the edit, so 2000 Hz lands in sound B while A keeps its starting
    // frequency.
    source.soundSlots->switchSlot();
    // setValueNotifyingHost takes a value from 0 to 1, so the frequency is converted first.
    frequency->setValueNotifyingHost (frequency->convertTo0to1 (2000.0f));
    EXPECT_TRUE (source.isHighQuality()) << "switching the sound keeps HQ";

    const auto text = xmlTextOf (save (source));
    EXPECT_NE (text.find ("HighQuality=\"1\""), std::string::npos);
    EXPECT_NE (text.find ("ActiveSlot=\"B\""), std::string::npos);
    EXPECT_EQ (text.find ("OtherSlotHighQuality"), std::string::npos) << "HQ is no part of a sound";

    FilterProcessor target;
    target.prepareToPlay (48000.0, 512);
    restore (target, save (source));
    EXPECT_TRUE (target.isHighQuality());
    // Equal text after a restore and a second save means that HQ, the active slot and both sounds
    // all survived the round trip.
    EXPECT_EQ (xmlTextOf (save (target)), text);

    // Goes from the restored B back to A. Finding about 800 Hz there, not 2000, shows that the
    // slots were neither mixed up nor overwritten.
    target.soundSlots->switchSlot();
    EXPECT_TRUE (target.isHighQuality());
    auto* restoredFrequency = target.valueTreeState.getParameter ("Frequency");
    EXPECT_NEAR (restoredFrequency->convertFrom0to1 (restoredFrequency->getValue()), 800.0f, 3.0f) << "A's sound";
}

TEST_F (HighQualityTest, AChunkWithHqRestoresTheSameParametersAsWithoutIt)
{
    // What a release without HQ does with such a chunk: it reads the PARAM
    // children by id and keeps the rest of the root. The attribute must be all
    // that differs, and nothing a reader of parameters could take for one.
    FilterProcessor source;
    source.prepareToPlay (44100.0, 512);
    source.valueTreeState.getParameter ("Frequency")->setValueNotifyingHost (0.3f);
    source.valueTreeState.getParameter ("Resonance")->setValueNotifyingHost (0.7f);
    source.setHighQuality (true);
    const auto withHq = save (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (withHq.getData(), (int) withHq.getSize());
    ASSERT_NE (xml, nullptr);

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_FALSE (child->getStringAttribute ("id").containsIgnoreCase ("quality"));
    }
    // Matches the 18 host parameters, so HQ has added no child to the root.
    EXPECT_EQ (xml->getNumChildElements(), 18);

    // The attribute is removed twice, once from the tree and once from the XML before conversion.
    // Equal trees show that it arrives as one plain root property and touches no child.
    juce::ValueTree withAttribute = juce::ValueTree::fromXml (*xml);
    xml->removeAttribute ("HighQuality");
    juce::ValueTree without = juce::ValueTree::fromXml (*xml);
    withAttribute.removeProperty ("HighQuality", nullptr);
    EXPECT_TRUE (withAttribute.isEquivalentTo (without));

    FilterProcessor target;
    target.prepareToPlay (44100.0, 512);
    restore (target, withHq);
    // The comparison is exact, so a value that lost precision on its way through the chunk would
    // fail.
    EXPECT_EQ (value (target, "Frequency"), value (source, "Frequency"));
    EXPECT_EQ (value (target, "Resonance"), value (source, "Resonance"));
}

TEST_F (HighQualityTest, LoadingAPresetKeepsTheHqChoice)
{
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    processor.setHighQuality (true);
    // Indices 2 and 1 are loaded below, so the list needs at least three presets.
    ASSERT_GT (processor.getPresetLibrary().getFilteredPresets().size(), 2);
    ASSERT_TRUE (processor.loadPreset (2, false));
    EXPECT_TRUE (processor.isHighQuality());
    EXPECT_EQ (processor.getLatencySamples(), expectedLatency);

    // The opposite case: a preset must not turn HQ on either.
    processor.setHighQuality (false);
    ASSERT_TRUE (processor.loadPreset (1, false));
    EXPECT_FALSE (processor.isHighQuality());
}

TEST_F (HighQualityTest, TheLatencyIsTheSameWhicheverWayTheHostSwitchesAndTheHostIsTold)
{
    FilterProcessor before;
    // HQ is switched before any prepare, so the latency cannot depend on the sample rate or block
    // size given later.
    before.setHighQuality (true);
    EXPECT_EQ (before.getLatencySamples(), expectedLatency) << "before the first prepare";
    before.prepareToPlay (96000.0, 256);
    EXPECT_EQ (before.getLatencySamples(), expectedLatency);

    FilterProcessor after;
    LatencyListener listener;
    after.addListener (&listener);
    after.prepareToPlay (44100.0, 512);
    // Preparing may notify the host by itself. Counting from here makes the checks below ask for
    // exactly one notice per switch.
    const int changesAtPrepare = listener.latencyChanges;
    after.setHighQuality (true);
    EXPECT_EQ (after.getLatencySamples(), expectedLatency);
    EXPECT_EQ (listener.latencyChanges, changesAtPrepare + 1);
    after.setHighQuality (false);
    EXPECT_EQ (after.getLatencySamples(), 0);
    EXPECT_EQ (listener.latencyChanges, changesAtPrepare + 2);
    // The listener is declared after the processor and so destroyed first. Removing it keeps the
    // processor from holding a dangling pointer.
    after.removeListener (&listener);
}

TEST_F (HighQualityTest, ThroughTheProcessorHqSoundsTheSameAtEveryBlockSize)
{
    // Blocks above 4096 samples reach the kernel as several blocks; HQ must not hear them.
    std::vector<float> outputs[3];
    // 64 leaves a short last block, 1000 divides 15000 evenly, and 5000 is above the 4096 limit
    // and gets split.
    const int blocks[3] = {64, 1000, 5000};
    for (int k = 0; k < 3; ++k)
    {
        FilterProcessor processor;
        processor.setHighQuality (true);
        processor.prepareToPlay (44100.0, blocks[k]);
        // Strong envelope and LFO modulation keeps the filter moving, so a modulation step tied to
        // block borders would show up as a difference.
        processor.valueTreeState.getParameter ("EnvelopeAmount")->setValueNotifyingHost (0.8f);
        processor.valueTreeState.getParameter ("LfoAmount")->setValueNotifyingHost (0.8f);
        outputs[k] = renderNoise (processor, blocks[k], 15000);
    }
    // The run with blocks of 64 is the reference. ASSERT stops at the first sample that differs
    // instead of reporting thousands.
    for (int k = 1; k < 3; ++k)
        for (size_t i = 0; i < outputs[0].size(); ++i)
            ASSERT_NEAR (outputs[k][i], outputs[0][i], 1e-6f) << "blocks of " << blocks[k] << ", sample " << i;
}

TEST_F (HighQualityTest, ThePadsHqSwitchSetsTheProcessorAndFollowsARestoredState)
{
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    FilterEditor editor (processor);
    auto* pad = dynamic_cast<FilterContainer*> (editor.getContainer (Index::Frequency));
    ASSERT_NE (pad, nullptr);
    auto& hqSwitch = pad->getView().getHighQualitySwitch();
    EXPECT_EQ (hqSwitch.getButtonText(), "HQ");
    EXPECT_FALSE (hqSwitch.getToggleState());
    EXPECT_TRUE (hqSwitch.isVisible());

    // triggerClick only posts a message, so the click takes effect once the message loop below has
    // run.
    hqSwitch.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (processor.isHighQuality());
    EXPECT_EQ (processor.getLatencySamples(), expectedLatency);

    processor.setHighQuality (false);
    // The processor was changed behind the editor's back. Calling the timer by hand makes the
    // editor look at it now, without waiting for a real tick.
    editor.timerCallback();
    EXPECT_FALSE (hqSwitch.getToggleState());
    // It sits in the pad's top row, left of the spectrum switch, clear of it.
    const auto spectrum = pad->getView().getAnalyserSwitch().getBounds();
    EXPECT_EQ (hqSwitch.getY(), spectrum.getY());
    EXPECT_LE (hqSwitch.getRight(), spectrum.getX());
    EXPECT_GT (hqSwitch.getWidth(), 0);
}

TEST_F (HighQualityTest, BypassedBlocksKeepTheReportedDelay)
{
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;

    auto bypassImpulse = [&] (int blockSize)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int start = 0; start < 2048; start += blockSize)
        {
            // The buffer still holds the previous block's output, which would otherwise be fed in
            // again.
            buffer.clear();
            // Finds the block that contains sample 100. With blocks of 37 it starts at 74, so the
            // impulse goes to index 26.
            if (start <= 100 && 100 < start + blockSize)
                buffer.setSample (0, 100 - start, 1.0f);
            processor.processBlockBypassed (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    };

    // HQ off: untouched, as before.
    auto out = bypassImpulse (512);
    EXPECT_EQ (out[100], 1.0f);

    processor.setHighQuality (true);
    // One processor serves both runs, so the first must have let its impulse out completely before
    // the second begins. 37 does not divide 512, which moves the impulse relative to the block
    // borders.
    for (int block : {512, 37})
    {
        out = bypassImpulse (block);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], i == 100u + (size_t) expectedLatency ? 1.0f : 0.0f) << "block " << block << ", sample " << i;
    }
}

TEST_F (HighQualityTest, EveryRateAndBlockSizeStaysFiniteAndAudible)
{
    for (double rate : {22050.0, 44100.0, 192000.0})
        for (int block : {1, 8192})
        {
            // A fresh processor for each of the six combinations, so nothing left from one rate or
            // block size reaches the next.
            FilterProcessor processor;
            processor.setHighQuality (true);
            processor.prepareToPlay (rate, block);
            // Full input gain and resonance drive the filter hardest, where it would be most
            // likely to run away.
            processor.valueTreeState.getParameter ("InputGain")->setValueNotifyingHost (1.0f);
            processor.valueTreeState.getParameter ("Resonance")->setValueNotifyingHost (1.0f);
            const auto out = renderNoise (processor, block, 20000);
            float peak = 0.0f;
            for (float v : out)
            {
                // This must come before the peak: std::max (peak, v) keeps peak when v is NaN, so
                // a broken sample would pass unnoticed.
                ASSERT_TRUE (std::isfinite (v)) << rate << " Hz, blocks of " << block;
                peak = std::max (peak, std::abs (v));
            }
            // The lower bound catches an output that is finite only because it is silent, the
            // upper one an output that grows without limit.
            EXPECT_GT (peak, 0.1f) << rate << " Hz, blocks of " << block;
            EXPECT_LE (peak, 4.0f) << rate << " Hz, blocks of " << block;
        }
}
