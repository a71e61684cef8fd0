/*
 * Exercises the commands a user gives to the preset library: stepping, saving, deleting,
 * randomising and undoing. Each test builds a FilterProcessor inside a temporary home, changes
 * parameters through the host-facing calls, runs a command on the library and then compares three
 * things: the parameter values, the files in the user folder and the processor's modified mark.
 * The library belongs to the processor, and a preset pointer such as currentPreset may become null
 * after a command, so tests read it anew.
 */
#include "PresetTestSupport.h"

#include "presets/PresetLibrary.h"
#include "presets/PresetParser.h"
#include "processor/FilterProcessor.h"

namespace
{
// Gives each test a prepared processor with an empty user folder. Nothing has been saved when a
// test begins, so file counts can be compared with exact numbers.
class PresetCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home member is already constructed when SetUp() runs, so the folder is looked up,
        // and the processor built, with the temporary home in place.
        folder = userPresetFolder();
        processor = std::make_unique<FilterProcessor>();
        processor->prepareToPlay (44100.0, 512);
        library = processor->presetLibrary.get();
    }

    // Parameters store a value from 0 to 1; this converts it back to the plain unit, so tests can
    // compare decibels or hertz. The id must exist, as the pointer is used unchecked.
    float parameterValue (const juce::String& id)
    {
        auto* parameter = processor->valueTreeState.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Goes through the notifying setter, as a change from the host or the editor would, which is
    // what lets the tests expect presetModified to turn true afterwards.
    void setParameter (const juce::String& id, float plainValue)
    {
        auto* parameter = processor->valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    juce::String currentName() const
    {
        // A placeholder instead of a null access lets a comparison fail with a readable message
        // when no preset is current.
        return library->currentPreset != nullptr ? library->currentPreset->name : juce::String ("<none>");
    }

    /** Every file under the temporary home, so a test can see where a save went. */
    juce::StringArray filesUnderHome() const
    {
        juce::StringArray paths;

        // The search is recursive and starts at the home itself, so a save that climbed out of the
        // preset folder but stayed in the home shows up. Settings files are left out, since they
        // are not the result of a save.
        for (const auto& file : home.getFolder().findChildFiles (juce::File::findFiles, true, "*"))
            if (!file.getFileName().endsWith (".settings"))
                paths.add (file.getRelativePathFrom (home.getFolder()));

        paths.sort (false);
        return paths;
    }

    // Declared first, so it is constructed before the processor and destroyed after it: the
    // processor lives entirely within the temporary home.
    TemporaryHome home {"orvale-presets-home"};
    juce::File folder;
    std::unique_ptr<FilterProcessor> processor;
    // Not owned: it points into the processor and is valid only as long as that one lives.
    PresetLibrary* library = nullptr;
};
} // namespace

TEST_F (PresetCommandsTest, NextAndPreviousWrapAroundTheFilteredList)
{
    for (const auto* name : {"A", "B", "C"})
        ASSERT_TRUE (library->savePresetAs (name, {}));

    // With the user category selected the list is just A, B, C, so a step past C must land on A,
    // and a step back from A on C.
    library->setSelectedCategory (library->userCategory);
    ASSERT_TRUE (library->selectPresetByName ("B", true));

    EXPECT_TRUE (library->nextPreset());
    EXPECT_EQ (currentName(), "C");
    EXPECT_TRUE (library->nextPreset());
    EXPECT_EQ (currentName(), "A");
    EXPECT_EQ (library->selectedIndex, 0);
    EXPECT_TRUE (library->previousPreset());
    EXPECT_EQ (currentName(), "C");
    EXPECT_TRUE (library->previousPreset());
    EXPECT_EQ (currentName(), "B");
}

TEST_F (PresetCommandsTest, StepsFromAPresetOutsideTheListStartAtEitherEnd)
{
    // Wha-ha does not contain "pass", so the current preset has no position in the filtered list
    // BAND PASS, HIGH PASS, LOW PASS. A step forward then takes the first entry and a step back
    // the last.
    ASSERT_TRUE (library->selectPresetByName ("Wha-ha", true));
    library->setSelectedCategory (library->categories[3]);
    library->setSearchText ("pass");

    EXPECT_TRUE (library->nextPreset());
    EXPECT_EQ (currentName(), "BAND PASS");

    ASSERT_TRUE (library->selectPresetByName ("Wha-ha", true));
    EXPECT_TRUE (library->previousPreset());
    EXPECT_EQ (currentName(), "LOW PASS");

    // With an empty list there is nowhere to step: both calls report false and the current preset
    // stays.
    library->setSearchText ("nothing matches this");
    EXPECT_FALSE (library->nextPreset());
    EXPECT_FALSE (library->previousPreset());
    EXPECT_EQ (currentName(), "LOW PASS");
}

TEST_F (PresetCommandsTest, SaveAsWritesTheFileListsAndAppliesIt)
{
    // The values have more digits than a file keeps, so the test can tell a value that was read
    // back from one that was merely left in place.
    setParameter ("Frequency", 1234.5678f);
    setParameter ("Resonance", 4.321f);
    setParameter ("EnvelopeAmount", -33.333333f);
    ASSERT_TRUE (processor->presetModified);

    ASSERT_TRUE (library->savePresetAs ("My sound", {"Bass", "Dark"}));

    const auto file = folder.getChildFile ("My sound.ftprs");
    ASSERT_TRUE (file.existsAsFile());

    PresetParser parser;
    // The expected text is built from the state after the save, when the preset has already been
    // applied. It matches only if writing, reading and writing again gives the same text. The tags
    // are given in lower case here because the library stores "Bass" as "bass".
    const auto expected = parser
                              .createPresetXml (processor->valueTreeState.copyState(),
                                                processor->kernel->getParameterList(), {"bass", "dark"})
                              ->toString();
    EXPECT_EQ (file.loadFileAsString(), expected);
    EXPECT_TRUE (file.loadFileAsString().contains ("<string>bass</string>\r\n"));

    // The list shows the name in upper case, while the file keeps the case that was typed.
    EXPECT_EQ (currentName(), "MY SOUND");
    EXPECT_TRUE (library->currentPreset->isUser);
    EXPECT_EQ (library->currentPreset->memberships, juce::StringArray ({"ALL", "USER"}));
    EXPECT_EQ (library->currentPreset->tags, juce::StringArray ({"bass", "dark"}));
    EXPECT_FALSE (processor->presetModified);
    // Applying the saved preset leaves no step to undo, so undo cannot lead back to the sound
    // before the save.
    EXPECT_FALSE (processor->undoManager.canUndo());

    EXPECT_NEAR (parameterValue ("Resonance"), 4.321f, 1e-5f);
    EXPECT_NEAR (parameterValue ("EnvelopeAmount"), -33.3333f, 1e-5f) << "values come back with six significant digits";

    library->setSelectedCategory (library->userCategory);
    ASSERT_EQ (library->getFilteredPresets().size(), 1);
    EXPECT_EQ (library->selectedIndex, 0);
}

TEST_F (PresetCommandsTest, SavingTheCurrentPresetReplacesItsFileAndClearsTheMark)
{
    // The file is created as "My sound.ftprs" but listed as MY SOUND; a save that built its path
    // from the listed name would add a second file on a case-sensitive file system.
    ASSERT_TRUE (library->savePresetAs ("My sound", {}));
    setParameter ("InputGain", 6.0f);
    ASSERT_TRUE (processor->presetModified);

    ASSERT_TRUE (library->savePreset (*library->currentPreset));

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1)
        << "the listed upper-case name reuses the file whatever its case";
    EXPECT_TRUE (folder.getChildFile ("My sound.ftprs").loadFileAsString().contains ("<real>6</real>"));
    EXPECT_EQ (currentName(), "MY SOUND");
    EXPECT_FALSE (processor->presetModified);
    EXPECT_FLOAT_EQ (parameterValue ("InputGain"), 6.0f);
}

TEST_F (PresetCommandsTest, SavingUnderAFactoryNameAppliesTheUsersPreset)
{
    // DEFAULT always sorts first, ahead of a user preset of the same name.
    float gain = -7.0f;
    for (const char* name : {"Low pass", "DEFAULT", "default"})
    {
        SCOPED_TRACE (name);
        // The gain drops by 1 on each pass (-7, -8, -9). The third pass overwrites the user preset
        // of the second, so a stale value from it would be noticed.
        setParameter ("OutputGain", gain);
        ASSERT_TRUE (library->savePresetAs (name, {}));

        ASSERT_NE (library->currentPreset, nullptr);
        EXPECT_TRUE (library->currentPreset->isUser);
        EXPECT_EQ (currentName(), juce::String (name).toUpperCase());
        EXPECT_FLOAT_EQ (parameterValue ("OutputGain"), gain) << "the sound just saved stays";
        EXPECT_FALSE (processor->presetModified);
        gain -= 1.0f;
    }
}

TEST_F (PresetCommandsTest, ASaveThatDoesNotFullyReachTheDiskFailsAndKeepsTheOldFile)
{
    ASSERT_TRUE (library->savePresetAs ("Mine", {"bass"}));
    const auto file = folder.getChildFile ("Mine.ftprs");
    const auto before = file.loadFileAsString();
    // The limit below is 500 bytes, so the preset has to be longer than that for the write to be
    // cut short.
    ASSERT_GT (before.length(), 600);

    setParameter ("Frequency", 1234.0f);
    {
        // A disk that fills up, as the kernel's file-size limit shows it: the
        // write stops short without an error the stream would report.
        ScopedFileSizeLimit limit (500);
        EXPECT_FALSE (library->savePreset (*library->currentPreset));
    }

    EXPECT_EQ (file.loadFileAsString(), before) << "the old file stays whole";
    EXPECT_TRUE (library->getLastFileProblem().startsWith ("The preset could not be saved"));
    // The search does not skip hidden files, so a hidden temporary file would be counted too.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file is left";
    // The cutoff is rounded to the parameter's steps, hence a tolerance of 0.3 percent, about 3.7
    // at 1234.
    EXPECT_NEAR (parameterValue ("Frequency"), 1234.0f, 0.003f * 1234.0f) << "the user's sound stays";
    EXPECT_TRUE (processor->presetModified);

    // The limit ended with the block above. The preset is still current after the failure, so the
    // same call can simply be repeated.
    ASSERT_TRUE (library->savePreset (*library->currentPreset)) << "with room again, the same save succeeds";
    EXPECT_NE (file.loadFileAsString(), before);
    EXPECT_FALSE (processor->presetModified);
}

TEST_F (PresetCommandsTest, TypedNamesNeverLeaveTheUserFolder)
{
    struct Case
    {
        juce::String typed;
        juce::String listedAs; // empty: nothing may be saved
    };

    // Separators and control characters vanish and leading dots are dropped: "../evil" without its
    // slash is "..evil", and without the dots "evil". Whatever has nothing left after that, such
    // as ".." or spaces, is refused. A colon is kept.
    const Case cases[] = {
        {"../evil", "EVIL"},
        {"../../../../tmp/evil", "TMPEVIL"},
        {"a/b", "AB"},
        {"\\", ""},
        {"..", ""},
        {"   ", ""},
        {"", ""},
        {juce::String ("new") + "\n" + "line", "NEWLINE"},
        {juce::String ("nul") + juce::String::charToString (0x01) + "ctl", "NULCTL"},
        {".hidden", "HIDDEN"},
        {"C:\\Windows\\x", "C:WINDOWSX"},
        // A leading '~' is an ordinary character of a name, never the home folder.
        {"~Tilde", "~TILDE"},
        {"~/evil", "~EVIL"},
        {"~", "~"},
    };

    for (const auto& [typed, listedAs] : cases)
    {
        SCOPED_TRACE (typed.toStdString());
        // The folder may not exist until the first save, which counts as no files.
        const auto before = folder.isDirectory() ? folder.findChildFiles (juce::File::findFiles, false, "*").size() : 0;
        const auto saved = library->savePresetAs (typed, {});

        EXPECT_EQ (saved, listedAs.isNotEmpty());

        if (saved)
            EXPECT_EQ (currentName(), listedAs);
        else
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), before);

        // The slash after the folder name matters: without it a sibling whose name merely begins
        // the same way would pass.
        for (const auto& path : filesUnderHome())
            EXPECT_TRUE (path.startsWith (folder.getRelativePathFrom (home.getFolder()) + "/")) << path;
    }

    // The length of 12 counts 6 letters, the zero byte and 5 more letters. What the name becomes
    // is left open; only where the file lands is checked.
    const juce::String nameWithNul ("before\0after", 12);
    EXPECT_TRUE (library->savePresetAs (nameWithNul, {}));

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_FALSE (file.getFileName().startsWithChar ('.')) << file.getFileName();
    }
}

TEST_F (PresetCommandsTest, DeletingTheCurrentUserPresetKeepsTheValues)
{
    // The preset is saved with 42 and the value then moved to 50, so the check after the delete
    // can tell a kept value from a reloaded one.
    setParameter ("LfoAmount", 42.0f);
    ASSERT_TRUE (library->savePresetAs ("Doomed", {}));
    setParameter ("LfoAmount", 50.0f);
    ASSERT_TRUE (processor->presetModified);

    ASSERT_TRUE (library->deletePreset (*library->currentPreset));
    EXPECT_FALSE (folder.getChildFile ("Doomed.ftprs").exists());
    EXPECT_EQ (library->currentPreset, nullptr);
    EXPECT_EQ (library->selectedPreset, nullptr);
    EXPECT_FLOAT_EQ (parameterValue ("LfoAmount"), 50.0f);
    EXPECT_TRUE (processor->presetModified);

    library->setSelectedCategory (library->userCategory);
    EXPECT_TRUE (library->getFilteredPresets().isEmpty());
}

TEST_F (PresetCommandsTest, DeletingAFactoryPresetTouchesNoFile)
{
    // The user's preset shares its name with a factory preset. Deleting the factory entry must not
    // be turned into a path by name, or it would remove the user's file.
    ASSERT_TRUE (library->savePresetAs ("Radio", {}));
    // Another preset is made current, so neither RADIO is current when the delete is refused.
    ASSERT_TRUE (library->selectPresetByName ("Droid", true));

    Preset* factoryRadio = nullptr;

    for (auto* preset : library->presets)
        if (preset->name == "RADIO" && !preset->isUser)
            factoryRadio = preset;

    ASSERT_NE (factoryRadio, nullptr);
    EXPECT_FALSE (library->deletePreset (*factoryRadio));
    EXPECT_TRUE (folder.getChildFile ("Radio.ftprs").existsAsFile());
    EXPECT_EQ (currentName(), "DROID");
}

TEST_F (PresetCommandsTest, RandomValuesUndoAsOneStep)
{
    ASSERT_TRUE (library->selectPresetByName ("Low pass", true));
    const auto before = processor->valueTreeState.copyState();
    const auto outputGain = parameterValue ("OutputGain");

    // Fixes the sequence of std::rand(), so the draw is repeatable.
    std::srand (7);
    library->randomizeParameters();
    const auto randomised = processor->valueTreeState.copyState();

    EXPECT_FALSE (randomised.isEquivalentTo (before));
    EXPECT_TRUE (processor->presetModified);
    // The output gain is left out of the random draw, so a random sound does not change the output
    // level setting.
    EXPECT_FLOAT_EQ (parameterValue ("OutputGain"), outputGain);

    for (auto* parameter : processor->getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            EXPECT_TRUE (ranged->getValue() >= 0.0f && ranged->getValue() <= 1.0f) << ranged->getParameterID();
        }
    }

    ASSERT_TRUE (library->canUndo());
    // A single undo has to restore every automatable parameter, however many were changed by the
    // draw.
    library->undo();

    for (auto* parameter : processor->kernel->getParameterList().automatableParameters)
    {
        const juce::String id (parameter->id);
        // The tolerance grows with the value, since stepped parameters do not come back exactly:
        // 0.001 around 0, but about 0.8 around 800.
        EXPECT_NEAR (parameterValue (id), stateValue (before, id), 1e-3f * (1.0f + std::abs (stateValue (before, id))))
            << id;
    }

    ASSERT_TRUE (library->canRedo());
    library->redo();

    for (auto* parameter : processor->kernel->getParameterList().automatableParameters)
    {
        const juce::String id (parameter->id);
        EXPECT_NEAR (parameterValue (id), stateValue (randomised, id),
                     1e-3f * (1.0f + std::abs (stateValue (randomised, id))))
            << id;
    }
}

TEST_F (PresetCommandsTest, UndoAndRedoWithNothingToDoChangeNothing)
{
    const auto before = processor->valueTreeState.copyState();
    EXPECT_FALSE (library->canUndo());
    EXPECT_FALSE (library->canRedo());
    library->undo();
    library->redo();
    EXPECT_TRUE (processor->valueTreeState.copyState().isEquivalentTo (before));
}
