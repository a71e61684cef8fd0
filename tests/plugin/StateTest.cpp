/*
 * Checks how a FilterProcessor writes its state into a host chunk and reads one back. Most tests
 * build a processor, set parameters through the value tree, pass a chunk through save and restore,
 * then compare raw values, the saved XML and the flags the restore leaves behind. Hand-made chunks
 * cover what save would not produce: missing or non-finite values, wrong lengths, broken XML.
 * Order is the other theme: values, presets or a state may arrive before the first prepareToPlay,
 * and that call must not replace them. Tests that depend on timers run the message loop
 * themselves, since nothing else dispatches messages here.
 */
#include "ProcessorTestSupport.h"

#include "params/NoteConversion.h"
#include "presets/PresetLibrary.h"
#include "processor/FilterProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace ProcessorTestSupport;

namespace
{
// The fixture's static helpers hold no state, so a test can use two processors side by side, one
// as source and one as target. SetUp runs before each test body, so the temporary home is in place
// before a processor is constructed.
class StateTest : public ::testing::Test
{
protected:
    void SetUp() override { useTemporaryHome(); }

    static juce::MemoryBlock save (PluginProcessor& processor) { return saveState (processor); }
    static void restore (PluginProcessor& processor, const juce::MemoryBlock& block) { restoreState (processor, block); }

    /** A chunk in the host format around the given text, with a length field of choice. */
    static juce::MemoryBlock chunk (const std::string& text, uint32_t length, bool withZero = true)
    {
        juce::MemoryBlock block;
        // Swapping only on big-endian machines makes the bytes in memory little-endian everywhere.
        // 0x21324356 is therefore stored as 56 43 32 21, which reads "VC2!".
        const uint32_t magic = juce::ByteOrder::swapIfBigEndian (uint32_t (0x21324356));
        // The length is written as given and not checked against the text, so a test can claim
        // more or fewer bytes than follow.
        const uint32_t lengthField = juce::ByteOrder::swapIfBigEndian (length);
        block.append (&magic, 4);
        block.append (&lengthField, 4);
        block.append (text.data(), text.size());
        // The closing zero is not counted in the length field, so a regular chunk is 8 header
        // bytes, the text and 1 more: length + 9 in all.
        if (withZero)
            block.append ("", 1);
        return block;
    }

    // Reads the plain value, in the parameter's own units and not 0 to 1. The id must name an
    // existing parameter, because the pointer is dereferenced unchecked; the same holds for
    // setPlain.
    static float value (PluginProcessor& processor, const char* id)
    {
        return processor.valueTreeState.getRawParameterValue (id)->load();
    }

    // Takes a plain value but sends it normalised, as a host would, so listeners are notified. The
    // trip through 0 to 1 can cost a little float precision, which is why some checks allow a
    // tolerance.
    static void setPlain (PluginProcessor& processor, const char* id, float plain)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    // Collects the values in the order of the automatable parameter list. Two results can be
    // compared with == because that order is the same for each processor of this type.
    static std::vector<float> allValues (PluginProcessor& processor)
    {
        std::vector<float> values;
        for (auto* parameter : processor.getParameterList().automatableParameters)
            values.push_back (value (processor, parameter->id.c_str()));
        return values;
    }
};
} // namespace

TEST_F (StateTest, ChunkIsTheMagicTheLengthOneLineOfXmlAndAZeroByte)
{
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Cleared after the prepare and just before saving, so the "0" expected in the XML below does
    // not depend on what the prepare did to the mark.
    processor.presetModified = false;
    const auto block = save (processor);

    // This has to be an ASSERT: the unsigned size minus 9 would wrap around on a shorter block,
    // and the reads below would run past its end.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    const uint32_t length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (length, block.getSize() - 9);
    // With length equal to size - 9, index 8 + length is size - 1, the last byte of the block.
    EXPECT_EQ (bytes[8 + length], 0);

    const auto text = xmlTextOf (block);
    EXPECT_EQ (text.find ('\n'), std::string::npos) << "one line";
    EXPECT_EQ (text.find ('\r'), std::string::npos);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. It also pins the single space after the XML declaration and PresetName as the
    // first attribute.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters PresetName=\"", 0), 0u) << text;
    EXPECT_NE (text.find ("\" HasPresetBeenModified=\"0\"><PARAM"), std::string::npos) << text;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.c_str()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT") << "the built-in default preset is current";
    EXPECT_EQ (xml->getNumChildElements(), 18);

    const auto& table = processor.getParameterList().automatableParameters;
    for (auto* parameter : table)
    {
        // Children are looked up by id, so the order in which they are written is not part of the
        // check.
        const auto* child = xml->getChildByAttribute ("id", juce::String (parameter->id));
        ASSERT_NE (child, nullptr) << parameter->id;
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        // Mapped parameters are compared with a relative tolerance of 0.2 percent: a default of
        // 1000 may come back as 998 to 1002. The others must match to a millionth.
        EXPECT_NEAR (child->getDoubleAttribute ("value"), parameter->defaultValue,
                     parameter->hasMapping() ? parameter->defaultValue * 2.0e-3 : 1.0e-6)
            << parameter->id;
    }

    EXPECT_NE (text.find ("id=\"Resonance\" value=\"-3.0\""), std::string::npos)
        << "doubles as the framework writes them";
    EXPECT_NE (text.find ("id=\"LfoSyncMode\" value=\"1.0\""), std::string::npos);
}

// Compares three things after a restore: the parameter values, the text of a second save and the
// value that the smoother settles on. The floats are compared with no tolerance, so the text form
// in the chunk must keep their full precision.
TEST_F (StateTest, RoundTripRestoresEveryValueExactly)
{
    FilterProcessor source;
    source.prepareToPlay (48000.0, 512);
    setPlain (source, "Frequency", 1234.5f);
    setPlain (source, "Resonance", 7.25f);
    setPlain (source, "LfoRate", 3.3f);
    setPlain (source, "LfoSyncRate", 9.0f);
    setPlain (source, "DoubleFilter", 1.0f);
    setPlain (source, "LfoStereoPhase", -45.5f);
    setPlain (source, "OutputGain", -7.125f);
    const auto block = save (source);

    FilterProcessor target;
    target.prepareToPlay (48000.0, 512);
    restore (target, block);

    EXPECT_EQ (allValues (target), allValues (source));
    EXPECT_EQ (xmlTextOf (save (target)), xmlTextOf (block)) << "saving again writes the same chunk";

    // The smoother works in notes while the parameter is in Hz, so the expected value is converted
    // first. Rendering 4096 samples, about 85 ms at 48 kHz, gives the ramp time to end; only the
    // last sample is compared.
    const auto* frequency = target.getParameterList().getRangedParameter (OrvaleFilterParameterList::Frequency);
    auto& smoother = *frequency->valueHolder->smoother;
    smoother.renderBlock (4096);
    EXPECT_NEAR (smoother.getBuffer()[4095], OrvaleDSP::noteFromFrequency (value (source, "Frequency")), 1.0e-4f)
        << "the restored values reached the kernel";
}

TEST_F (StateTest, ModifiedMarkTravelsWithTheChunkAndWinsOverTheRestore)
{
    FilterProcessor source;
    source.prepareToPlay (48000.0, 512);
    source.presetModified = false;
    setPlain (source, "EnvelopeAmount", -50.0f);
    // Proves that changing a parameter sets the mark. The second half relies on this, since a
    // restore changes parameters too.
    ASSERT_TRUE (source.presetModified.load());
    const auto modified = save (source);
    EXPECT_NE (xmlTextOf (modified).find ("HasPresetBeenModified=\"1\""), std::string::npos);

    FilterProcessor target;
    target.prepareToPlay (48000.0, 512);
    restore (target, modified);
    EXPECT_TRUE (target.presetModified.load());

    // Clears the mark by hand while EnvelopeAmount stays at -50, giving a chunk with changed
    // values that still says unmodified.
    source.presetModified = false;
    const auto clean = save (source);
    // Moves the target away from -50 so that the restore really has to change something. That
    // change could raise the mark, so the chunk's own mark has to be applied last.
    setPlain (target, "EnvelopeAmount", 0.0f);
    restore (target, clean);
    EXPECT_EQ (value (target, "EnvelopeAmount"), -50.0f);
    EXPECT_FALSE (target.presetModified.load()) << "the restore changed values, but the chunk says unmodified";
}

// A name that matches no preset is no reason to refuse the chunk. The restore still counts as
// done, and the unknown name is kept as written with restoredPresetFound false.
TEST_F (StateTest, RestoreLeavesThePresetNameForTheEditor)
{
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto text =
        std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters PresetName=\"NO SUCH PRESET\" "
                     "HasPresetBeenModified=\"0\"><PARAM id=\"Frequency\" value=\"440.0\"/></Parameters>");
    restore (processor, chunk (text, static_cast<uint32_t> (text.size())));

    EXPECT_TRUE (processor.stateRestored.load());
    EXPECT_FALSE (processor.restoredPresetFound.load());
    EXPECT_EQ (processor.restoredPresetName, "NO SUCH PRESET");
    EXPECT_FALSE (processor.presetModified.load());
}

TEST_F (StateTest, RestoredNameOfALibraryPresetSelectsItWithoutApplyingIt)
{
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // The name is in mixed case on purpose: it must find the library's "LOW PASS".
    const auto text = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters PresetName=\"Low pass\" "
                                   "HasPresetBeenModified=\"1\"><PARAM id=\"OutputGain\" value=\"-17.0\"/>"
                                   "<PARAM id=\"FilterType\" value=\"2.0\"/></Parameters>");
    restore (processor, chunk (text, static_cast<uint32_t> (text.size())));

    EXPECT_TRUE (processor.stateRestored.load());
    EXPECT_TRUE (processor.restoredPresetFound.load());
    // Keeps the chunk's spelling, while the save further down writes the library's. The two names
    // differ only in case.
    EXPECT_EQ (processor.restoredPresetName, "Low pass");
    EXPECT_TRUE (processor.presetModified.load());
    EXPECT_EQ (value (processor, "OutputGain"), -17.0f) << "the chunk's values stay; the preset is not applied";
    EXPECT_EQ (value (processor, "FilterType"), 2.0f);

    const auto saved = juce::parseXML (juce::String::fromUTF8 (xmlTextOf (save (processor)).c_str()));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("PresetName"), "LOW PASS") << "the found preset is now the current one";
    EXPECT_EQ (saved->getStringAttribute ("HasPresetBeenModified"), "1");
}

TEST_F (StateTest, MissingParametersTakeTheirDefaultsAndUnknownOnesAreIgnored)
{
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Both gains start away from the expected results. InputGain must drop from 6 to 0 although
    // the chunk does not mention it, and OutputGain must go from -12 to the chunk's -3.
    setPlain (processor, "InputGain", 6.0f);
    setPlain (processor, "OutputGain", -12.0f);

    const auto text = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"
                                   "<PARAM id=\"OutputGain\" value=\"-3.0\"/><PARAM id=\"Bogus\" value=\"5.0\"/>"
                                   "</Parameters>");
    restore (processor, chunk (text, static_cast<uint32_t> (text.size())));

    EXPECT_EQ (value (processor, "OutputGain"), -3.0f);
    EXPECT_EQ (value (processor, "InputGain"), 0.0f) << "a parameter missing from the chunk returns to its default";
    EXPECT_EQ (processor.restoredPresetName, "") << "no name in the chunk";
    EXPECT_FALSE (processor.presetModified.load()) << "no mark in the chunk reads as unmodified";
    EXPECT_TRUE (processor.stateRestored.load());
}

// The three texts reach different ends. "nan" gives the default 0, while "inf" and "-1e39" end at
// 24 and -24. The last one is a valid double but lies beyond the float limit of about 3.4e38, so
// it turns infinite only when narrowed.
TEST_F (StateTest, ValuesThatAreNoNumbersTakeTheDefault)
{
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto text = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"
                                   "<PARAM id=\"OutputGain\" value=\"nan\"/><PARAM id=\"InputGain\" value=\"inf\"/>"
                                   "<PARAM id=\"Resonance\" value=\"-1e39\"/></Parameters>");
    restore (processor, chunk (text, static_cast<uint32_t> (text.size())));

    EXPECT_EQ (value (processor, "OutputGain"), 0.0f);
    EXPECT_EQ (value (processor, "InputGain"), 24.0f);
    EXPECT_EQ (value (processor, "Resonance"), -24.0f);

    // Looks at the normalised values the host sees, across the whole parameter list and not just
    // the three in the chunk.
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (32);
}

TEST_F (StateTest, LengthBeyondTheDataReadsOnlyWhatIsThere)
{
    FilterProcessor processor;
    const auto text = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"
                                   "<PARAM id=\"OutputGain\" value=\"-9.0\"/></Parameters>");
    // Claims a million bytes and leaves out the closing zero, so neither the length nor a
    // terminator marks the real end. The reader has to stop at the size of the block. No prepare
    // has run here, so a restore must work without one.
    restore (processor, chunk (text, 1000000, false));

    EXPECT_EQ (value (processor, "OutputGain"), -9.0f);
    EXPECT_TRUE (processor.stateRestored.load());
}

// The restore comes before the smoothers have a sample rate, so prepareToPlay must pick up the
// restored values and not load its initial preset over them.
TEST_F (StateTest, StateRestoredBeforeTheFirstPrepareReachesTheKernel)
{
    FilterProcessor source;
    setPlain (source, "OutputGain", -20.0f);
    setPlain (source, "FilterType", 3.0f);
    const auto block = save (source);

    FilterProcessor processor;
    restore (processor, block);
    processor.prepareToPlay (48000.0, 512);

    EXPECT_EQ (value (processor, "OutputGain"), -20.0f);
    const auto& list = processor.getParameterList();
    auto& smoother = *list.getRangedParameter (OrvaleFilterParameterList::OutputGain)->valueHolder->smoother;
    smoother.renderBlock (16);
    // Checking the very first sample rules out a ramp: a smoother that started at another value
    // and moved to -20 would differ here, even if it arrived later.
    EXPECT_EQ (smoother.getBuffer()[0], -20.0f) << "the kernel starts at the restored value, not the default";
    EXPECT_EQ (smoother.getBuffer()[15], -20.0f);
    EXPECT_EQ (list.getRangedParameter (OrvaleFilterParameterList::FilterType)->valueHolder->value.load(), 3.0f);
}

TEST_F (StateTest, ValuesSetBeforeTheFirstPrepareWinOverTheInitialPreset)
{
    struct Case
    {
        const char* what;
        float filterType;
        float outputGain;
        bool modified;
    };
    // The initial preset's own values set by a host count as no change.
    for (const auto& c : {Case {"other values", 1.0f, -6.0f, true}, Case {"the preset's values", 0.0f, 0.0f, false}})
    {
        SCOPED_TRACE (c.what);
        FilterProcessor processor;
        setPlain (processor, "FilterType", c.filterType);
        setPlain (processor, "OutputGain", c.outputGain);
        // The state's timer writes the host's values into its tree, through the undo manager.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        processor.prepareToPlay (48000.0, 512);

        EXPECT_EQ (value (processor, "FilterType"), c.filterType);
        EXPECT_NEAR (value (processor, "OutputGain"), c.outputGain, 1.0e-5f);
        const auto& list = processor.getParameterList();
        EXPECT_EQ (list.getRangedParameter (OrvaleFilterParameterList::FilterType)->valueHolder->value.load(),
                   c.filterType)
            << "the kernel runs what the host set";

        const auto xml = juce::parseXML (xmlTextOf (save (processor)));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT");
        EXPECT_EQ (xml->getBoolAttribute ("HasPresetBeenModified"), c.modified);
        EXPECT_EQ (xml->getChildByAttribute ("id", "FilterType")->getDoubleAttribute ("value"), c.filterType);

        // The timer's writes during the 400 ms above went through the undo manager, so the history
        // must be emptied by the prepare. Otherwise an undo could take back values that the host
        // set.
        EXPECT_FALSE (processor.undoManager.canUndo()) << "the host's values are where the history starts";

        // A later prepare (the host re-activating) leaves the values alone as well.
        processor.prepareToPlay (44100.0, 256);
        EXPECT_NEAR (value (processor, "OutputGain"), c.outputGain, 1.0e-5f);
    }
}

TEST_F (StateTest, MalformedChunksChangeNothing)
{
    // The text carries a set mark and a gain of -20, both unlike the state each case starts from.
    // A chunk that is wrongly accepted, even in part, then shows up in the comparisons below.
    const std::string goodText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters HasPresetBeenModified=\"1\">"
                                 "<PARAM id=\"OutputGain\" value=\"-20.0\"/></Parameters>";
    const auto valid = chunk (goodText, static_cast<uint32_t> (goodText.size()));

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };

    std::vector<Case> cases;
    cases.push_back ({"empty", juce::MemoryBlock()});
    // Eight bytes are the full header with the right magic and length, but without any text.
    cases.push_back ({"shorter than nine bytes", juce::MemoryBlock (valid.getData(), 8)});
    auto wrongMagic = valid;
    static_cast<char*> (wrongMagic.getData())[3] = '?';
    cases.push_back ({"wrong magic", wrongMagic});
    cases.push_back ({"zero length", chunk (goodText, 0)});
    // The field is 0x80000064, which is negative when read as a signed 32-bit number. Unlike the
    // merely oversized length of a million in the earlier test, it must be refused.
    cases.push_back ({"length with the top bit set", chunk (goodText, 0x80000000u | 100u)});
    // The header plus one letter is the smallest block that gets past a nine-byte minimum, so here
    // it is the XML parsing that has to fail.
    cases.push_back ({"nine bytes, one letter", chunk ("A", 1, false)});
    cases.push_back ({"text that is not XML", chunk ("hello there", 11)});
    const std::string preset = "<Preset><PARAM id=\"OutputGain\" value=\"-20.0\"/></Preset>";
    cases.push_back ({"foreign root", chunk (preset, static_cast<uint32_t> (preset.size()))});
    const std::string lowerCase = "<parameters><PARAM id=\"OutputGain\" value=\"-20.0\"/></parameters>";
    cases.push_back ({"root in the wrong case", chunk (lowerCase, static_cast<uint32_t> (lowerCase.size()))});
    // The cuts fall right after "<Parameters", inside the gain's value, and inside the closing
    // tag. In the last one the PARAM element is complete, so a parser that kept what it had read
    // so far would change the gain. The length field matches the shortened text, leaving only the
    // XML to reveal the cut.
    for (size_t cut : {size_t (50), goodText.size() - 20, goodText.size() - 5})
    {
        const std::string truncated = goodText.substr (0, cut);
        cases.push_back ({"XML cut short", chunk (truncated, static_cast<uint32_t> (truncated.size()))});
    }

    for (const auto& c : cases)
    {
        FilterProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        // A gain of 5 differs both from the -20 in the chunks and from the default 0, so applying
        // a chunk and falling back to defaults are both noticed. The mark is cleared afterwards
        // because this change may set it.
        setPlain (processor, "OutputGain", 5.0f);
        processor.presetModified = false;
        const auto before = allValues (processor);

        processor.setStateInformation (c.data.getData(), static_cast<int> (c.data.getSize()));

        EXPECT_EQ (allValues (processor), before) << c.what;
        EXPECT_FALSE (processor.stateRestored.load()) << c.what;
        EXPECT_FALSE (processor.presetModified.load()) << c.what;
        EXPECT_TRUE (processor.restoredPresetName.isEmpty()) << c.what;
    }

    // Guards against a false pass: if the shared text itself were unusable, the cases built from
    // it would be refused for the wrong reason.
    FilterProcessor control;
    restore (control, valid);
    EXPECT_EQ (value (control, "OutputGain"), -20.0f) << "the well-formed chunk of the same cases is accepted";
}

TEST_F (StateTest, APresetMadeCurrentInAnEditorBeforeTheFirstPrepareKeepsItsName)
{
    // Hosts may show the editor before they activate the plug-in. A preset the
    // user picks there (or the host restores) stays current through the first
    // prepare, with its modified mark and its undo history; only values set one
    // by one before it start from DEFAULT, as values a host sets do.
    enum class Before
    {
        presetLoaded,
        presetLoadedThenOneChange,
        stateRestored,
        valuesSetOneByOne
    };
    struct Case
    {
        const char* what;
        Before before;
        const char* presetName;
        bool modified;
        bool canUndo;
    };
    const Case cases[] = {
        {"a preset loaded", Before::presetLoaded, "WHA-HA", false, false},
        {"a preset loaded, then one change", Before::presetLoadedThenOneChange, "WHA-HA", true, true},
        {"a state restored", Before::stateRestored, "WHA-HA", false, false},
        {"values set one by one", Before::valuesSetOneByOne, "DEFAULT", true, false},
    };

    // Saved by a separate, prepared processor, so the restore case starts from a real chunk that
    // names WHA-HA and carries its values.
    juce::MemoryBlock whaHaState;
    {
        FilterProcessor source;
        source.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (source.getPresetLibrary().selectPresetByName ("WHA-HA", true));
        whaHaState = save (source);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FilterProcessor processor;
        // The caller owns the editor. It is declared after the processor, so even an early return
        // from an ASSERT destroys it first, as JUCE requires.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        auto& library = processor.getPresetLibrary();
        if (c.before == Before::presetLoaded || c.before == Before::presetLoadedThenOneChange)
        {
            ASSERT_TRUE (library.selectPresetByName ("WHA-HA", true));
        }
        if (c.before == Before::stateRestored)
            restore (processor, whaHaState);

        // Taken before the single change below, so it holds the pure preset values. Only the two
        // cases without that change compare against it.
        const auto presetValues = allValues (processor);

        if (c.before == Before::presetLoadedThenOneChange || c.before == Before::valuesSetOneByOne)
        {
            // Opens a new undo step, so the gain change is kept apart from whatever came before
            // it. In the second case this step must survive the prepare; in the last one the
            // prepare starts the history afresh.
            processor.undoManager.beginNewTransaction();
            setPlain (processor, "OutputGain", -7.0f);
        }
        // The editor's timer and the state's own run before the host activates the plug-in.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        processor.prepareToPlay (48000.0, 512);
        // Gives timers and posted messages a chance to run after the prepare as well, so a late
        // update that altered the name, mark or history would be caught.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        const auto xml = juce::parseXML (xmlTextOf (save (processor)));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("PresetName"), c.presetName);
        EXPECT_EQ (xml->getBoolAttribute ("HasPresetBeenModified"), c.modified);
        EXPECT_EQ (processor.undoManager.canUndo(), c.canUndo);

        if (c.before == Before::presetLoaded || c.before == Before::stateRestored)
        {
            EXPECT_EQ (allValues (processor), presetValues) << "the preset's values stay";
        }
        else
        {
            EXPECT_NEAR (value (processor, "OutputGain"), -7.0f, 1.0e-4f) << "the change stays";
        }

        editor.reset();
    }
}
