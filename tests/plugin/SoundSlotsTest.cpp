/*
 * Checks the two sound slots against the real processor, from switching, copying and undo to saved
 * state, by comparing whole snapshots of values, preset name and modified mark. The first tests
 * run commands on the library and slots and compare the live sound and the other slot with
 * snapshots taken on the way. The state tests save and restore chunks, both fresh ones and one in
 * the form used before slots existed. Edits have to open their own undo transaction and be flushed
 * into the value tree before an undo, which userEdit() takes care of.
 */
#include "PresetTestSupport.h"

#include "params/NoteConversion.h"
#include "presets/PresetLibrary.h"
#include "presets/SoundSlots.h"
#include "processor/FilterProcessor.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
/** A sound as the user hears and sees it: every host value, the preset name and the mark. */
struct Sound
{
    // Keyed by parameter id, so two sounds compare equal whatever order their values were read in.
    std::map<juce::String, float> values;
    juce::String presetName;
    bool modified = false;

    // The floats are compared exactly: switching, undoing or restoring has to bring back the same
    // value, not one close to it.
    bool operator== (const Sound& other) const
    {
        return values == other.values && presetName == other.presetName && modified == other.modified;
    }
};

// GoogleTest prints sounds with this when a comparison fails. Frequency stands in for all the
// values, and -1 means the map has none, so two sounds that differ elsewhere can print alike.
std::ostream& operator<< (std::ostream& out, const Sound& sound)
{
    out << sound.presetName << (sound.modified ? " (modified)" : "") << " Frequency "
        << (sound.values.count ("Frequency") != 0 ? sound.values.at ("Frequency") : -1.0f);
    return out;
}

enum class Step
{
    edit,      // a user's edit of Frequency to the step's value, as one undo step
    load,      // applies the named preset
    randomise, // the dice, with the step's value as the seed
    switchSlot,
    selectA,
    selectB,
    copy,
    undo,
    redo,
    remember // keeps the live sound under the step's name
};

// One step of a scenario. The value is a frequency for edit and a seed for randomise, and the name
// is a preset for load and a map key for remember. Other steps leave both at their defaults.
struct Action
{
    Step step;
    float value = 0.0f;
    const char* name = "";
};

// A scenario and its expected end. The two sounds are given as names under which a remember step
// stored them, so no expected values have to be written out.
struct SlotCase
{
    const char* title;
    std::vector<Action> actions;
    SoundSlots::Slot active;
    bool inUse;
    const char* live;  // remembered sound now live
    const char* other; // remembered sound the other slot holds (the live one while not in use)
};

Action edit (float frequency) { return {Step::edit, frequency}; }
Action load (const char* preset) { return {Step::load, 0.0f, preset}; }
Action randomise (float seed) { return {Step::randomise, seed}; }
Action remember (const char* name) { return {Step::remember, 0.0f, name}; }
// Steps without arguments are constants, so they read like the calls beside them in the case
// lists.
const Action switchSlot {Step::switchSlot};
const Action selectA {Step::selectA};
const Action selectB {Step::selectB};
const Action copy {Step::copy};
const Action undo {Step::undo};
const Action redo {Step::redo};

class SoundSlotsTest : public ::testing::Test
{
protected:
    // The table tests also call this by hand to begin each case with a new processor. The
    // temporary home is not replaced then, so it is shared by the cases of one test.
    void SetUp() override
    {
        processor = std::make_unique<FilterProcessor>();
        processor->prepareToPlay (48000.0, 512);
    }

    PresetLibrary& library() { return processor->getPresetLibrary(); }
    SoundSlots& slots() { return processor->getSoundSlots(); }

    Sound liveSound()
    {
        Sound sound;
        // Reads the parameters' live values rather than the value tree, which lags behind until
        // pending values are written into it.
        for (auto* parameter : processor->getParameterList().automatableParameters)
            sound.values[parameter->id] = processor->valueTreeState.getRawParameterValue (parameter->id)->load();
        // No current preset is reported as "Default", so a sound has a name to compare in that
        // case too.
        sound.presetName = library().currentPreset != nullptr ? library().currentPreset->name : "Default";
        sound.modified = processor->presetModified.load();
        return sound;
    }

    // Converts a stored slot to the form liveSound() gives. They can only be equal if the slot
    // holds the same set of parameter ids, so a missing or extra child fails the comparison as
    // well.
    static Sound soundOf (const SoundSlot& slot)
    {
        Sound sound;
        for (const auto& child : slot.values)
            sound.values[child.getProperty ("id").toString()] = (float) child.getProperty ("value");
        sound.presetName = slot.presetName;
        sound.modified = slot.presetModified;
        return sound;
    }

    void setPlain (const char* id, float plain)
    {
        // The id must name an existing parameter, as the result is used at once. Hosts work with
        // values from 0 to 1, so the plain value is converted first.
        auto* parameter = processor->valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** What a knob does: a gesture starts a new undo step, the state's timer writes the value into it. */
    void userEdit (const char* id, float plain)
    {
        // The transaction has to open before the value changes, or the edit would join the
        // previous undo step. copyState() is called for its side effect of flushing the value into
        // the tree. Without it, an undo straight afterwards would find nothing recorded for this
        // edit.
        processor->undoManager.beginNewTransaction();
        setPlain (id, plain);
        processor->valueTreeState.copyState();
    }

    // A failed ASSERT in here returns from this call only, so the caller still runs the remaining
    // steps of the case.
    void run (const Action& action, std::map<std::string, Sound>& remembered)
    {
        switch (action.step)
        {
            case Step::edit: userEdit ("Frequency", action.value); break;
            case Step::load: ASSERT_TRUE (library().selectPresetByName (action.name, true)) << action.name; break;
            case Step::randomise:
                // Seeding just before the call makes draws from std::rand repeatable within a
                // case.
                std::srand ((unsigned) action.value);
                library().randomizeParameters();
                break;
            case Step::switchSlot: slots().switchSlot(); break;
            case Step::selectA: slots().selectSlot (SoundSlots::slotA); break;
            case Step::selectB: slots().selectSlot (SoundSlots::slotB); break;
            case Step::copy: slots().copyToOther(); break;
            case Step::undo: library().undo(); break;
            case Step::redo: library().redo(); break;
            // A name used twice keeps the later sound.
            case Step::remember: remembered[action.name] = liveSound(); break;
        }
    }

    // Declared before the processor, so it is set up first and outlives it on destruction.
    TemporaryHome home {"orvale-presets-home"};
    std::unique_ptr<FilterProcessor> processor;
};
} // namespace

TEST_F (SoundSlotsTest, SlotCommandsActOnTheRightSlot)
{
    // Each case reads from left to right. In "undo of the first switch", the edit to 3000 is made
    // in B, the first undo takes that edit back and the second takes back the switch. That leaves
    // A active, the slots unused and both sounds equal to "a". In "an edit undone after switching
    // back", the single undo removes only the 500 Hz edit, so A returns to "a0" while B still
    // holds its 3000 Hz.
    const std::vector<SlotCase> cases {
        {"a fresh instance has A active and B equal to A", {edit (900.0f), remember ("edited")},
         SoundSlots::slotA, false, "edited", "edited"},
        {"switching to a B never used keeps the sound",
         {load ("Low pass"), edit (1000.0f), remember ("a"), switchSlot},
         SoundSlots::slotB, true, "a", "a"},
        {"switching back and forth swaps the two sounds",
         {edit (1000.0f), remember ("a"), switchSlot, edit (3000.0f), remember ("b"), switchSlot},
         SoundSlots::slotA, true, "a", "b"},
        {"choosing the active slot does nothing",
         {edit (1000.0f), remember ("a"), selectB, edit (3000.0f), remember ("b"), selectB},
         SoundSlots::slotB, true, "b", "a"},
        {"a preset load changes only the active slot, with its name and mark",
         {load ("Low pass"), edit (700.0f), remember ("a"), selectB, load ("High pass"), remember ("b"), selectA},
         SoundSlots::slotA, true, "a", "b"},
        {"random values change only the active slot",
         {remember ("a"), switchSlot, randomise (7.0f), remember ("b"), switchSlot},
         SoundSlots::slotA, true, "a", "b"},
        {"copy puts the active sound into the other slot",
         {edit (1000.0f), remember ("a"), switchSlot, edit (3000.0f), remember ("b"), copy, switchSlot},
         SoundSlots::slotA, true, "b", "b"},
        {"copy into a B never used freezes it",
         {edit (1000.0f), remember ("a"), copy, edit (2000.0f), remember ("a2"), switchSlot},
         SoundSlots::slotB, true, "a", "a2"},
        {"undo of a switch brings the other slot back",
         {edit (1000.0f), remember ("a"), switchSlot, edit (3000.0f), remember ("b"), switchSlot, undo},
         SoundSlots::slotB, true, "b", "a"},
        {"undo of the first switch leaves B unused again",
         {edit (1000.0f), remember ("a"), switchSlot, edit (3000.0f), undo, undo},
         SoundSlots::slotA, false, "a", "a"},
        {"redo across a switch replays the switch and the edit after it",
         {edit (1000.0f), remember ("a"), switchSlot, edit (3000.0f), remember ("b"), undo, undo, redo, redo},
         SoundSlots::slotB, true, "b", "a"},
        {"an edit undone after switching back belongs to its own slot",
         {edit (1000.0f), remember ("a0"), switchSlot, edit (3000.0f), remember ("b"), switchSlot, edit (500.0f),
          undo},
         SoundSlots::slotA, true, "a0", "b"},
        {"undo of a copy restores what the other slot held",
         {edit (1000.0f), remember ("a"), switchSlot, edit (3000.0f), remember ("b"), copy, undo, switchSlot},
         SoundSlots::slotA, true, "a", "b"},
        {"undo of random values stays in the slot they were made in",
         {remember ("a"), switchSlot, edit (2500.0f), remember ("b"), randomise (3.0f), undo, switchSlot},
         SoundSlots::slotA, true, "a", "b"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // GoogleTest has already run this once for the whole test. Running it again gives the case
        // a new processor, with no history or slots left from the case before.
        SetUp();
        std::map<std::string, Sound> remembered;

        for (const auto& action : c.actions)
            run (action, remembered);

        // Catches a name that no remember step stored. The lookups with [] below would otherwise
        // insert an empty sound and compare against that.
        ASSERT_EQ (remembered.count (c.live), 1u);
        ASSERT_EQ (remembered.count (c.other), 1u);
        EXPECT_EQ (slots().getActiveSlot(), c.active);
        EXPECT_EQ (slots().isInUse(), c.inUse);
        EXPECT_EQ (liveSound(), remembered[c.live]) << "live";
        // While B is unused the other slot mirrors the live sound, which is why such cases name
        // the same sound twice.
        EXPECT_EQ (soundOf (slots().getOtherSound()), remembered[c.other]) << "other slot";
    }
}

TEST_F (SoundSlotsTest, EachSlotCommandIsOneUndoStep)
{
    // A gets one edit and B gets two on different parameters, so a switch that was undone only in
    // part would leave a visible difference in B.
    userEdit ("Frequency", 1000.0f);
    const auto a = liveSound();
    slots().switchSlot();
    userEdit ("Frequency", 3000.0f);
    userEdit ("Resonance", 4.0f);
    const auto b = liveSound();

    slots().switchSlot();
    ASSERT_EQ (liveSound(), a);
    library().undo();
    EXPECT_EQ (liveSound(), b) << "one undo takes the whole switch back";
    EXPECT_EQ (slots().getActiveSlot(), SoundSlots::slotB);

    // B is active and A holds the first sound. The copy overwrites A, and one undo must give it
    // back without touching the live sound.
    slots().copyToOther();
    library().undo();
    EXPECT_EQ (soundOf (slots().getOtherSound()), a) << "one undo takes the whole copy back";
    EXPECT_EQ (liveSound(), b);

    // After a copy and its undo, two copies in a row follow. The first changes A and records a
    // step, the second finds A already equal. A single undo therefore reaches the old sound, where
    // an extra empty step would have absorbed it.
    slots().copyToOther();
    ASSERT_TRUE (library().canUndo());
    library().undo();
    slots().copyToOther();
    slots().copyToOther();
    library().undo();
    EXPECT_EQ (soundOf (slots().getOtherSound()), a) << "a copy over the same sound adds no step";
}

TEST_F (SoundSlotsTest, PresetLoadsForgetTheHistoryButNotTheOtherSlot)
{
    // The edit and the switch both leave undo steps, so the history is not empty when the preset
    // is loaded. The load happens in B, and A must keep its edited sound although the switch can
    // no longer be undone.
    userEdit ("Frequency", 1000.0f);
    const auto a = liveSound();
    slots().switchSlot();
    ASSERT_TRUE (library().selectPresetByName ("Band pass", true));

    EXPECT_FALSE (library().canUndo()) << "as for every preset load";
    EXPECT_EQ (soundOf (slots().getOtherSound()), a);
    EXPECT_EQ (slots().getActiveSlot(), SoundSlots::slotB);
}

TEST_F (SoundSlotsTest, SwitchingTellsTheHostAndRampsTheKernel)
{
    // Records the last normalised value per parameter index. A gesture adds 1 when it begins and
    // takes 1 off when it ends, so a balanced one leaves an entry of 0, and the map's size still
    // tells how many parameters were touched.
    struct HostRecorder : juce::AudioProcessorListener
    {
        std::map<int, float> changes;
        std::map<int, int> gestures;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes[index] = value;
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            ++gestures[index];
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            --gestures[index];
        }
    } host;

    // A ends up with 200 Hz and the initial filter type, B with 8000 Hz and type 2. The slots thus
    // differ in exactly two parameters, the number the host should hear about.
    userEdit ("Frequency", 200.0f);
    slots().switchSlot();
    userEdit ("Frequency", 8000.0f);
    userEdit ("FilterType", 2.0f);

    auto* frequency = processor->valueTreeState.getParameter ("Frequency");
    auto* filterType = processor->valueTreeState.getParameter ("FilterType");
    const auto& list = processor->getParameterList();
    auto& smoother = *list.getRangedParameter (OrvaleFilterParameterList::Frequency)->valueHolder->smoother;
    // Lets the ramp from the edits above run out, so the next one starts from the settled 8000 Hz
    // value.
    smoother.renderBlock (4096);

    // The listener is attached for the switch alone, so the edits above are not counted. It is a
    // local object and has to be removed before the test ends.
    processor->addListener (&host);
    slots().switchSlot();
    processor->removeListener (&host);

    // The round trip gives the value the parameter really holds for 200 Hz, after any rounding by
    // its range.
    const auto a = frequency->convertFrom0to1 (frequency->convertTo0to1 (200.0f));
    ASSERT_EQ (host.changes.count (frequency->getParameterIndex()), 1u) << "the host sees the new value";
    EXPECT_FLOAT_EQ (frequency->convertFrom0to1 (host.changes[frequency->getParameterIndex()]), a);
    EXPECT_EQ (host.changes.count (filterType->getParameterIndex()), 1u);
    EXPECT_EQ (host.changes.size(), 2u) << "only what differs between the slots";
    for (const auto& [index, open] : host.gestures)
        EXPECT_EQ (open, 0) << "every gesture ends, parameter " << index;
    EXPECT_EQ (host.gestures.size(), 2u);

    // The cutoff glides over the kernel's ramp, as for any change, instead of jumping.
    smoother.renderBlock (4096);
    const auto* run = smoother.getBuffer();
    // The smoother's buffer is compared in notes, not hertz, so both ends are converted before any
    // limit is computed.
    const auto from = OrvaleDSP::noteFromFrequency (8000.0f);
    const auto to = OrvaleDSP::noteFromFrequency (a);
    // The first sample may have covered a tenth of the way plus one note. With a gap of 60 notes,
    // it must lie less than 7 below the old value, and the next check demands that it has already
    // moved.
    EXPECT_GT (run[0], to + 0.9f * (from - to) - 1.0f) << "starts near the old value";
    EXPECT_LT (run[0], from);
    // The ramp must be over within the 4096 samples of this block.
    EXPECT_NEAR (run[4095], to, 1.0e-3f);
}

//==============================================================================
namespace
{
// Adds saving and restoring to the slot fixture. The helpers take the processor as an argument, so
// a state saved from the fixture's processor can be restored into a second one.
class SoundSlotsStateTest : public SoundSlotsTest
{
protected:
    static juce::MemoryBlock save (PluginProcessor& processor) { return ProcessorTestSupport::saveState (processor); }
    static void restore (PluginProcessor& processor, const juce::MemoryBlock& block)
    {
        ProcessorTestSupport::restoreState (processor, block);
    }
    static std::string xmlTextOf (const juce::MemoryBlock& block) { return ProcessorTestSupport::xmlTextOf (block); }

    // Builds the binary form that wraps the XML text: magic, text length, text and one closing
    // byte that the length does not count. Both numbers are little-endian on all machines. A text
    // of 10 bytes gives a length field of 10 and a block of 4 + 4 + 10 + 1 = 19 bytes.
    static juce::MemoryBlock chunkOf (const std::string& text)
    {
        juce::MemoryBlock block;
        const uint32_t magic = juce::ByteOrder::swapIfBigEndian (uint32_t (0x21324356));
        const uint32_t length = juce::ByteOrder::swapIfBigEndian ((uint32_t) text.size());
        block.append (&magic, 4);
        block.append (&length, 4);
        block.append (text.data(), text.size());
        block.append ("", 1);
        return block;
    }

    /** Two different sounds, B active: A is LOW PASS moved, B is HIGH PASS as loaded. */
    void makeTwoSlots (Sound& a, Sound& b)
    {
        // A is captured before the switch, while it is still live. Its edit after loading sets the
        // modified mark, and B is left as loaded, so the two sounds differ in mark as well as in
        // name and values. Loading B's preset also clears the undo history.
        ASSERT_TRUE (library().selectPresetByName ("Low pass", true));
        userEdit ("Frequency", 1234.5f);
        a = liveSound();
        slots().switchSlot();
        ASSERT_TRUE (library().selectPresetByName ("High pass", true));
        b = liveSound();
    }
};

/** Written by the release before the slots (LOW PASS loaded, then Frequency set
    to 2450 Hz and Resonance to 6.5 dB): what projects saved before the slots hold. */
const std::string previousReleaseChunk =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters PresetName=\"LOW PASS\" HasPresetBeenModified=\"1\">"
    "<PARAM id=\"DoubleFilter\" value=\"0.0\"/><PARAM id=\"EffectDryWet\" value=\"100.0\"/>"
    "<PARAM id=\"EnvelopeAmount\" value=\"0.0\"/><PARAM id=\"EnvelopeAttack\" value=\"20.0\"/>"
    "<PARAM id=\"EnvelopeRelease\" value=\"200.0\"/><PARAM id=\"FilterType\" value=\"0.0\"/>"
    "<PARAM id=\"Frequency\" value=\"2449.230224609375\"/><PARAM id=\"InputGain\" value=\"0.0\"/>"
    "<PARAM id=\"LfoAmount\" value=\"0.0\"/><PARAM id=\"LfoOffset\" value=\"0.0\"/>"
    "<PARAM id=\"LfoRate\" value=\"1.000477313995361\"/><PARAM id=\"LfoStereoPhase\" value=\"0.0\"/>"
    "<PARAM id=\"LfoSyncMode\" value=\"1.0\"/><PARAM id=\"LfoSyncRate\" value=\"4.0\"/>"
    "<PARAM id=\"LfoWaveform\" value=\"0.0\"/><PARAM id=\"OutputGain\" value=\"0.0\"/>"
    "<PARAM id=\"Resonance\" value=\"6.5\"/><PARAM id=\"Sensibility\" value=\"6.0\"/></Parameters>";
} // namespace

TEST_F (SoundSlotsStateTest, BothSlotsAndTheActiveOneTravelWithTheState)
{
    Sound a, b;
    makeTwoSlots (a, b);
    const auto block = save (*processor);

    // A second processor starts with unused slots and A active, so what it shows after the restore
    // can only have come from the block.
    FilterProcessor target;
    target.prepareToPlay (48000.0, 512);
    restore (target, block);

    auto& restored = target.getSoundSlots();
    EXPECT_EQ (restored.getActiveSlot(), SoundSlots::slotB);
    EXPECT_TRUE (restored.isInUse());
    EXPECT_TRUE (target.slotsChanged.load()) << "the editor is told";
    EXPECT_EQ (soundOf (restored.getOtherSound()), a) << "every value of A, its name and its mark";

    // Gathered by hand because liveSound() reads the fixture's processor and not this one.
    Sound live;
    for (auto* parameter : target.getParameterList().automatableParameters)
        live.values[parameter->id] = target.valueTreeState.getRawParameterValue (parameter->id)->load();
    live.presetName = target.getPresetLibrary().currentPreset->name;
    live.modified = target.presetModified.load();
    EXPECT_EQ (live, b);

    // Cuts out the root's attributes from ActiveSlot up to the first PARAM child. If ActiveSlot
    // were absent, substr() would throw, so two texts without slots cannot pass as equal.
    const auto slotsText = [] (const std::string& text)
    { return text.substr (text.find (" ActiveSlot="), text.find ("><PARAM") - text.find (" ActiveSlot=")); };
    EXPECT_EQ (slotsText (xmlTextOf (save (target))), slotsText (xmlTextOf (block)))
        << "saving again writes the same slots";

    // Switching after the restore shows that A is not just stored but can be made live again with
    // its name, mark and values.
    target.getSoundSlots().switchSlot();
    EXPECT_EQ (target.getPresetLibrary().currentPreset->name, "LOW PASS");
    EXPECT_TRUE (target.presetModified.load());
    EXPECT_FLOAT_EQ (target.valueTreeState.getRawParameterValue ("Frequency")->load(), a.values["Frequency"]);
}

TEST_F (SoundSlotsStateTest, TheSlotsAreRootAttributesAfterThePresetOnes)
{
    Sound a, b;
    makeTwoSlots (a, b);
    const auto text = xmlTextOf (save (*processor));

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.c_str()));
    ASSERT_NE (xml, nullptr);
    // The other slot is kept out of the children, because a reader that takes PARAM elements as
    // parameters would otherwise meet its values too.
    EXPECT_EQ (xml->getNumChildElements(), 18) << "only the active slot's PARAM children";
    // Attribute order matters here, since the preset attributes have to stay in front of those
    // added for the slots.
    EXPECT_EQ (xml->getAttributeName (0), "PresetName");
    EXPECT_EQ (xml->getAttributeName (1), "HasPresetBeenModified");
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "HIGH PASS") << "the root is the active slot's sound";
    EXPECT_EQ (xml->getStringAttribute ("ActiveSlot"), "B");
    EXPECT_EQ (xml->getStringAttribute ("OtherSlotPresetName"), "LOW PASS");
    // A was edited and B was not, so a "1" here shows that the mark belongs to the other slot and
    // was not taken from the active one.
    EXPECT_EQ (xml->getStringAttribute ("OtherSlotHasPresetBeenModified"), "1");
    EXPECT_FLOAT_EQ ((float) xml->getDoubleAttribute ("OtherSlotFrequency"), a.values["Frequency"]);
    // Two preset attributes, then the active slot, the other preset's name and its mark, then one
    // value for each of the 18 parameters: 23 in all.
    EXPECT_EQ (xml->getNumAttributes(), 2 + 3 + 18);

    for (auto* child : xml->getChildIterator())
        EXPECT_TRUE (child->hasTagName ("PARAM"));
}

TEST_F (SoundSlotsStateTest, UntouchedSlotsWriteTheChunkOfThePreviousRelease)
{
    // Unused slots write no attributes of their own, so loading and saving this chunk must return
    // the same text, down to how the numbers are printed.
    restore (*processor, chunkOf (previousReleaseChunk));

    EXPECT_EQ (slots().getActiveSlot(), SoundSlots::slotA);
    EXPECT_FALSE (slots().isInUse()) << "B equal to A";
    EXPECT_EQ (soundOf (slots().getOtherSound()), liveSound());
    EXPECT_EQ (liveSound().presetName, "LOW PASS");
    EXPECT_TRUE (liveSound().modified);
    EXPECT_FLOAT_EQ (liveSound().values["Resonance"], 6.5f);

    EXPECT_EQ (xmlTextOf (save (*processor)), previousReleaseChunk) << "byte for byte";

    // Used, then taken back: the chunk is the old one again.
    slots().switchSlot();
    // Both slots hold the same sound at this point, yet B counts as used, and that alone changes
    // the saved text. Undoing the switch makes it unused again.
    EXPECT_NE (xmlTextOf (save (*processor)), previousReleaseChunk);
    library().undo();
    EXPECT_EQ (xmlTextOf (save (*processor)), previousReleaseChunk);
}

TEST_F (SoundSlotsStateTest, AStateWithoutSlotsResetsThemToAOnly)
{
    Sound a, b;
    makeTwoSlots (a, b);
    // The processor starts with B active and both slots filled, so a restore that merely left the
    // slots alone would fail the checks below.
    restore (*processor, chunkOf (previousReleaseChunk));

    EXPECT_EQ (slots().getActiveSlot(), SoundSlots::slotA);
    EXPECT_FALSE (slots().isInUse());
    EXPECT_FALSE (library().canUndo());
}

TEST_F (SoundSlotsStateTest, TheReadingOfThePreviousReleaseTakesTheActiveSlotAndNothingElse)
{
    Sound a, b;
    makeTwoSlots (a, b);
    const auto text = xmlTextOf (save (*processor));

    // The previous release reads a chunk by replacing its value-tree state with
    // the XML tree and reading the two preset attributes; this is that reading.
    FilterProcessor old;
    old.prepareToPlay (48000.0, 512);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.c_str()));
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getTagName(), "Parameters");
    // The whole root goes into the value tree. The slot attributes become properties of the root
    // there, while parameters are read from its PARAM children, so A's values reach none of them.
    old.valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), b.presetName);
    EXPECT_EQ (xml->getBoolAttribute ("HasPresetBeenModified"), b.modified);

    // Compared exactly, as the values have to survive being written as text and read back.
    for (auto* parameter : old.getParameterList().automatableParameters)
        EXPECT_EQ (old.valueTreeState.getRawParameterValue (parameter->id)->load(), b.values[parameter->id])
            << parameter->id << ": the active slot's sound";

    // Nothing of A is a parameter there, and a preset it saves holds the eighteen values only.
    const auto state = old.valueTreeState.copyState();
    EXPECT_EQ (state.getNumChildren(), 18);
    for (const auto& child : state)
        EXPECT_TRUE (child.hasType ("PARAM"));
    const auto preset = old.presetParser->createPresetXml (state, old.getParameterList(), {});
    ASSERT_NE (preset, nullptr);
    // The count matters as much as the name check: with no keys at all, the loop would never run
    // and the check inside would pass unnoticed.
    int keys = 0;
    for (auto* entry : preset->getFirstChildElement()->getChildWithTagNameIterator ("key"))
    {
        ++keys;
        EXPECT_FALSE (entry->getAllSubText().startsWith ("OtherSlot"));
    }
    EXPECT_EQ (keys, 18);
}

TEST_F (SoundSlotsStateTest, PresetsStoreTheSoundOnly)
{
    Sound a, b;
    makeTwoSlots (a, b);
    // Saved while B is active and A holds a different sound, so slot data would have something to
    // show up as if it were written.
    ASSERT_TRUE (library().savePresetAs ("Compared", {}));

    const auto file = userPresetFolder().getChildFile ("Compared.ftprs");
    const auto text = file.loadFileAsString();
    // A file that could not be read gives an empty text, in which the search for "Slot" below
    // would succeed for the wrong reason.
    ASSERT_TRUE (text.isNotEmpty());
    EXPECT_FALSE (text.contains ("Slot")) << text;
    EXPECT_EQ (slots().getActiveSlot(), SoundSlots::slotB) << "saving keeps the slots";
    EXPECT_EQ (soundOf (slots().getOtherSound()), a);
}

TEST_F (SoundSlotsStateTest, BadSlotAttributesAreReadQuietly)
{
    // The attributes begin with a space because they are spliced straight into the root tag.
    // otherFrequency is compared only when inUse is true, so the 2449.23 in the first two cases is
    // not checked.
    struct BadCase
    {
        const char* title;
        const char* attributes;
        bool inUse;
        float otherFrequency;
    };

    // Taken from the parameter list, so the cases follow the default if it changes.
    const auto defaultFrequency = processor->getParameterList()
                                      .getRangedParameter (OrvaleFilterParameterList::Frequency)
                                      ->defaultValue;

    // ActiveSlot decides whether slots exist: "C" and "b" are ignored together with whatever
    // follows them, while a lone "A" is enough to put the slots in use, with defaults for each
    // missing value.
    const std::vector<BadCase> cases {
        {"an unknown slot letter means no slots", " ActiveSlot=\"C\" OtherSlotFrequency=\"300.0\"", false, 2449.23f},
        {"a lower-case letter is not a slot", " ActiveSlot=\"b\"", false, 2449.23f},
        {"a value that is no number takes the default", " ActiveSlot=\"A\" OtherSlotFrequency=\"loud\"", true,
         defaultFrequency},
        {"NaN takes the default", " ActiveSlot=\"A\" OtherSlotFrequency=\"nan\"", true, defaultFrequency},
        {"a missing value takes the default", " ActiveSlot=\"A\"", true, defaultFrequency},
        {"a value beyond the range is clamped on the way in", " ActiveSlot=\"A\" OtherSlotFrequency=\"1e30\"", true,
         20000.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        SetUp();
        // A copy, so one case's attributes do not remain for the next.
        auto text = previousReleaseChunk;
        // The position found is the space before HasPresetBeenModified. The extra attributes
        // therefore land inside the root tag, between the two preset ones, and chunkOf() then
        // works out the length of the longer text.
        text.insert (text.find (" HasPresetBeenModified"), c.attributes);
        restore (*processor, chunkOf (text));

        EXPECT_EQ (liveSound().presetName, "LOW PASS") << "the root still reads";
        EXPECT_EQ (slots().isInUse(), c.inUse);
        EXPECT_EQ (slots().getActiveSlot(), SoundSlots::slotA);

        if (!c.inUse)
            continue;

        // The other slot's values become parameters only once it is active, so the switch is what
        // shows how a bad value ends up in the sound.
        slots().switchSlot();
        const auto frequency = processor->valueTreeState.getRawParameterValue ("Frequency")->load();
        EXPECT_TRUE (std::isfinite (frequency));
        // The tolerance is 0.2% of the expected value, which leaves room for rounding by the
        // range: 40 Hz at 20000 Hz.
        EXPECT_NEAR (frequency, c.otherFrequency, 2.0e-3f * c.otherFrequency);
        EXPECT_EQ (liveSound().presetName, "DEFAULT") << "a missing name reads as Default";
    }
}
