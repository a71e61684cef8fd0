/*
 * Checks how the library finds, lists, filters, applies and rescans presets, and how its files
 * survive odd names and contents. A test first puts files into the user folder of a temporary home
 * and then calls start(), because the library reads the folder while the processor is being built
 * and prepared. After that the test selects a category or preset and compares the filtered list,
 * the parameter values or the files left on disk. Later changes to the folder need a rescan or a
 * library command to show in the list.
 */
#include "PresetTestSupport.h"

#include "presets/PresetLibrary.h"
#include "presets/UserPresetFolder.h"
#include "processor/FilterProcessor.h"

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::StringArray namesOf (const juce::Array<Preset*>& presets)
{
    juce::StringArray names;

    for (auto* preset : presets)
        names.add (preset->name);

    return names;
}

// Unlike a fixture that builds its processor in SetUp(), this one only creates the folder and
// leaves the processor to start(), so each test can lay out its files first.
class PresetLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = userPresetFolder();
        folder.createDirectory();
    }

    /** Creates the processor as a host does: construction, then the first prepare. */
    PresetLibrary& start()
    {
        // The returned reference belongs to this processor and ends with it, so a second call
        // would leave earlier references dangling.
        processor = std::make_unique<FilterProcessor>();
        processor->prepareToPlay (44100.0, 512);
        return *processor->presetLibrary;
    }

    void writeUserFile (const juce::String& fileName, const juce::String& dictEntries)
    {
        // The entries are inserted as they are, without escaping, so a caller can give any plist
        // content it needs, including values that are no proper numbers.
        folder.getChildFile (fileName).replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictEntries +
            "</dict></plist>");
    }

    // Returns the plain value, not the stored one from 0 to 1. The processor must have been
    // started, and the id must exist.
    float parameterValue (const juce::String& id)
    {
        auto* parameter = processor->valueTreeState.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Declared before the processor and therefore destroyed after it, so the folder outlasts
    // everything that reads it.
    TemporaryHome home {"orvale-presets-home"};
    juce::File folder;
    std::unique_ptr<FilterProcessor> processor;
};
} // namespace

TEST_F (PresetLibraryTest, FreshInstanceListsDefaultThenFactoryAndUserPresetsByName)
{
    writeUserFile ("Zebra.ftprs", "<key>Frequency</key><real>300</real>");
    writeUserFile ("acid.ftprs", "<key>Frequency</key><real>300</real>");
    auto& library = start();

    // 33 is DEFAULT, the 30 factory presets and the 2 files written above.
    ASSERT_EQ (library.presets.size(), 33);
    EXPECT_EQ (library.presets[0]->name, "DEFAULT");
    EXPECT_TRUE (library.presets[0]->isDefault);

    juce::StringArray names;

    // Starts at 1 because DEFAULT stands first regardless of its name; the rest must be in order,
    // with user and factory presets mixed.
    for (int i = 1; i < library.presets.size(); ++i)
        names.add (library.presets[i]->name);

    auto sorted = names;
    // A case-sensitive sort is enough, since names are listed in upper case: "acid.ftprs" becomes
    // ACID and comes before every factory name.
    sorted.sort (false);
    EXPECT_EQ (names, sorted);
    EXPECT_EQ (names[0], "ACID");
    EXPECT_EQ (names[names.size() - 1], "ZEBRA");
    EXPECT_TRUE (names.contains ("LOW PASS"));
    EXPECT_TRUE (names.contains ("WHA-HA"));

    juce::StringArray categoryNames;
    std::vector<int> types;

    for (auto* category : library.categories)
    {
        categoryNames.add (category->name);
        types.push_back (category->categoryType);
    }

    EXPECT_EQ (categoryNames, juce::StringArray ({"ALL", "USER", "FAVOURITES", "FACTORY"}));
    EXPECT_EQ (types, (std::vector<int> {0, 1, 2, 4}));
    EXPECT_EQ (library.categories[3]->presetCount, 30);
    // The factory category has neither a display name nor an image, so code that shows a category
    // has to cope with both being empty.
    EXPECT_TRUE (library.categories[3]->displayName.isEmpty());
    EXPECT_TRUE (library.categories[3]->image.isNull());

    EXPECT_EQ (library.userCategory->displayName, "User Presets");
    EXPECT_EQ (library.userCategory->description, "Your own amazing presets!");
    EXPECT_EQ (library.userCategory->image.getWidth(), 480);
    EXPECT_EQ (library.userCategory->image.getHeight(), 480);
}

TEST_F (PresetLibraryTest, FirstPrepareAppliesDefaultAndTheStateNamesIt)
{
    auto& library = start();
    // No preset was chosen by the test, so a current preset here can only come from construction
    // or the first prepare.
    ASSERT_NE (library.currentPreset, nullptr);
    EXPECT_EQ (library.currentPreset->name, "DEFAULT");
    EXPECT_FALSE (processor->presetModified);

    juce::MemoryBlock chunk;
    // The chunk is decoded again with JUCE's own reader, so the check covers what a host would
    // actually store.
    processor->getStateInformation (chunk);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "0");
}

TEST_F (PresetLibraryTest, CategoriesSearchAndTagsFilterTheList)
{
    writeUserFile ("Dark one.ftprs", "<key>Categories</key><array><string>dark</string></array>");
    writeUserFile ("Plain.ftprs", "<key>Frequency</key><real>300</real>");
    auto& library = start();

    // Index 3 is the factory category, after ALL, USER and FAVOURITES.
    auto* factory = library.categories[3];
    library.setSelectedCategory (factory);
    const auto factoryList = library.getFilteredPresets();
    EXPECT_EQ (factoryList.size(), 30);

    for (auto* preset : factoryList)
        EXPECT_FALSE (preset->isUser || preset->isDefault) << preset->name;

    library.setSelectedCategory (library.userCategory);
    EXPECT_EQ (namesOf (library.getFilteredPresets()), juce::StringArray ({"DARK ONE", "PLAIN"}));

    library.setSelectedCategory (library.favouritesCategory);
    EXPECT_TRUE (library.getFilteredPresets().isEmpty());
    // The favourite is set while its category is already selected, and the very next call lists
    // it: the filter looks at the presets at that moment, so no reselection is needed.
    library.presets[5]->setFavourite (true);
    EXPECT_EQ (namesOf (library.getFilteredPresets()), juce::StringArray ({library.presets[5]->name}));

    // A null category means no category filter, so DEFAULT, which is in neither the factory nor
    // the user list, is back at the top.
    library.setSelectedCategory (nullptr);
    EXPECT_EQ (library.getFilteredPresets().getFirst()->name, "DEFAULT");

    // The search ignores case and matches any part of a name.
    library.setSearchText ("PaSs");
    EXPECT_EQ (namesOf (library.getFilteredPresets()), juce::StringArray ({"BAND PASS", "HIGH PASS", "LOW PASS"}));

    // The search text is cleared first, as it would otherwise go on narrowing the list while the
    // tags are tested.
    library.setSearchText ({});
    // The preset carries only "dark", yet it is listed for "bass" and "dark" together: one
    // matching tag is enough.
    library.setSelectedTags ({"bass", "dark"});
    EXPECT_EQ (namesOf (library.getFilteredPresets()), juce::StringArray ({"DARK ONE"}));
}

TEST_F (PresetLibraryTest, OnlyFilesWithThePresetExtensionAreUserPresets)
{
    const juce::String entries ("<key>Frequency</key><real>300</real>");

    for (const auto* name :
         {"My sound.ftprs", "My sound.ftprs.bak", "ftprs.txt", "other.ftprsx", "noext", ".ftprs.old"})
        writeUserFile (name, entries);

    // A directory with the right extension must not be taken for a preset either.
    folder.getChildFile ("Sub.ftprs").createDirectory();
    auto& library = start();

    library.setSelectedCategory (library.userCategory);
    EXPECT_EQ (namesOf (library.getFilteredPresets()), juce::StringArray ({"MY SOUND"}));

    library.setSelectedCategory (nullptr);
    // Searching without a category shows that the file appears once in the full list, and that its
    // entry still points to the user category.
    library.setSearchText ("my sound");
    const auto all = library.getFilteredPresets();
    ASSERT_EQ (all.size(), 1);
    EXPECT_EQ (all[0]->memberships, juce::StringArray ({"ALL", "USER"}));
    EXPECT_EQ (all[0]->category, library.userCategory);
}

TEST_F (PresetLibraryTest, MalformedUserFilesAreSkippedQuietly)
{
    // The fixed seed makes the broken files the same on each run, so a failure can be repeated.
    juce::Random random (99);
    const juce::String good (
        "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>Frequency</key><real>300</real>"
        "<key>Categories</key><array><string>bass</string></array></dict></plist>");

    for (int i = 0; i < 40; ++i)
    {
        // nextInt() stays below the length, so at least the last character is always missing; a
        // cut at 0 gives an empty file.
        auto text = good.substring (0, random.nextInt (good.length()));

        // Every third text also gets a stray '<' at a random place. The check for an empty text is
        // needed because nextInt() must not be called with 0.
        if (i % 3 == 0 && text.isNotEmpty())
            text = text.replaceSection (random.nextInt (text.length()), 1, "<");

        folder.getChildFile ("Broken " + juce::String (i) + ".ftprs").replaceWithText (text);
    }

    folder.getChildFile ("Empty.ftprs").create();
    folder.getChildFile ("Bare root.ftprs").replaceWithText ("<plist/>");
    // The length is given by hand because the data contains zero bytes, at which a plain C string
    // would end.
    folder.getChildFile ("Binary.ftprs").replaceWithData ("\0\xff\xfe<\0", 5);
    // Invalid UTF-8 right after a '<' used to make the XML reader run past the
    // end of the text (seen under AddressSanitizer).
    folder.getChildFile ("Not utf8.ftprs").replaceWithData ("<.\xfb!`", 5);
    folder.getChildFile ("Latin1.ftprs").replaceWithData ("<plist><dict><key>Fr\xe9quence</key></dict></plist>", 48);
    folder.getChildFile ("Good.ftprs").replaceWithText (good);

    auto& library = start();
    library.setSelectedCategory (library.userCategory);
    const auto users = library.getFilteredPresets();

    ASSERT_TRUE (namesOf (users).contains ("GOOD"));
    EXPECT_FALSE (namesOf (users).contains ("EMPTY"));
    EXPECT_FALSE (namesOf (users).contains ("BARE ROOT"));
    EXPECT_FALSE (namesOf (users).contains ("NOT UTF8"));
    EXPECT_FALSE (namesOf (users).contains ("LATIN1"));

    // A cut file may still be listed if enough of it can be read, so the test does not forbid the
    // broken names. It requires that whatever is listed has all 18 children, the ones its file
    // lacks included.
    for (auto* preset : users)
        EXPECT_EQ (preset->tree.getNumChildren(), 18) << preset->name;
}

TEST_F (PresetLibraryTest, WhatIsNoSmallRegularFileIsSkippedWithoutBlockingOrFillingMemory)
{
    writeUserFile ("Good.ftprs", "<key>Frequency</key><real>300</real>");

    // A preset elsewhere, linked into the folder, is a preset like any other.
    const auto elsewhere = home.getFolder().getChildFile ("Elsewhere.ftprs");
    // The target lies outside the preset folder, so it can only be listed through the link, under
    // the name of the link: LINKED, not ELSEWHERE.
    elsewhere.replaceWithText ("<plist><dict><key>Frequency</key><real>400</real></dict></plist>");
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder.getChildFile ("Linked.ftprs"), true));

    // A FIFO blocked every read until a writer came; a link to /dev/zero read
    // until memory ran out. Both at every construction of the plug-in.
    ASSERT_EQ (mkfifo (folder.getChildFile ("Pipe.ftprs").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getChildFile ("Zero.ftprs"), true));
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (folder.getChildFile ("Null.ftprs"), true));
    ASSERT_TRUE (folder.getChildFile ("Missing").createSymbolicLink (folder.getChildFile ("Dangling.ftprs"), true));
    folder.getChildFile ("Folder.ftprs").createDirectory();
    {
        // Larger than a preset can be, though most of it is a hole.
        juce::FileOutputStream huge (folder.getChildFile ("Huge.ftprs"));
        ASSERT_TRUE (huge.openedOk());
        huge.write ("<plist><dict>", 13);
        // Moving the position past the end leaves a hole, so the file reports more than the
        // maximum size while taking up little disk space. The stream closes with this block,
        // before the library looks at the folder.
        ASSERT_TRUE (huge.setPosition (UserPresetFolder::maximumFileSize + 10));
        huge.write ("</dict></plist>", 15);
    }

    // A hang here would end the whole run: an alarm ends it sooner, with a signal.
    alarm (120);
    auto& library = start();
    // Cancels the alarm, as the pending signal would otherwise end the process during a later
    // test.
    alarm (0);

    library.setSelectedCategory (library.userCategory);
    EXPECT_EQ (namesOf (library.getFilteredPresets()), juce::StringArray ({"GOOD", "LINKED"}));
}

TEST_F (PresetLibraryTest, NumbersThatAreNoNumbersTakeTheDefaultAndInfinitiesClamp)
{
    // Two parameters get something that is not a number and two get an infinity, since the library
    // treats these differently: the first have no usable value, the second still have a direction.
    writeUserFile ("Odd numbers.ftprs", "<key>Frequency</key><real>nan</real><key>Resonance</key><real>-NaN</real>"
                                        "<key>OutputGain</key><real>inf</real><key>InputGain</key><real>-inf</real>");
    auto& library = start();
    ASSERT_TRUE (library.selectPresetByName ("Odd numbers", true));

    // A NaN passes unnoticed through many comparisons, so all parameters are checked for finite
    // values before single ones are compared.
    for (auto* parameter : processor->getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (32);

    EXPECT_NEAR (parameterValue ("Frequency"), 800.0f, 0.003f * 800.0f) << "the default";
    EXPECT_FLOAT_EQ (parameterValue ("Resonance"), -3.0f) << "the default";
    auto* outputGain = processor->valueTreeState.getParameter ("OutputGain");
    auto* inputGain = processor->valueTreeState.getParameter ("InputGain");
    // These compare the stored value from 0 to 1, so the check holds whatever range the gains
    // have: plus infinity ends at the top of it, minus infinity at the bottom.
    EXPECT_FLOAT_EQ (outputGain->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (inputGain->getValue(), 0.0f);
}

TEST_F (PresetLibraryTest, ApplyingAPresetSetsItsValuesAndClearsTheModifiedMark)
{
    auto& library = start();
    ASSERT_TRUE (library.selectPresetByName ("Low pass", true));
    EXPECT_EQ (library.currentPreset->name, "LOW PASS");
    // The tolerance of 0.3 percent is about 15.8 at this cutoff.
    EXPECT_NEAR (parameterValue ("Frequency"), 5273.77f, 0.003f * 5273.77f)
        << "the host sees the cutoff in steps of 0.001 of its travel";
    EXPECT_NEAR (parameterValue ("Resonance"), 2.2307692f, 1e-3f);
    EXPECT_FLOAT_EQ (parameterValue ("Sensibility"), 6.0f);
    EXPECT_FALSE (processor->presetModified);

    auto* parameter = processor->valueTreeState.getParameter ("Resonance");
    parameter->setValueNotifyingHost (0.9f);
    EXPECT_TRUE (processor->presetModified);

    // The position is looked up rather than written as a number, since it depends on the sorted
    // list.
    const auto index = library.presets.indexOf (library.currentPreset);
    EXPECT_FALSE (library.loadPreset (index, false)) << "applying the current preset again does nothing";
    EXPECT_TRUE (processor->presetModified);
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.9f);

    // Choosing a different preset does apply, and it clears the mark that the refused reload had
    // left alone.
    EXPECT_TRUE (library.selectPresetByName ("HIGH PASS", true));
    EXPECT_FALSE (processor->presetModified);
    EXPECT_FLOAT_EQ (parameterValue ("FilterType"), 1.0f);

    // -1 and size() are the first positions outside the list on either side. Both are refused, as
    // is an unknown name, and the current preset stays.
    EXPECT_FALSE (library.loadPreset (-1, true));
    EXPECT_FALSE (library.loadPreset (library.presets.size(), false));
    EXPECT_FALSE (library.selectPresetByName ("no such preset", true));
    EXPECT_EQ (library.currentPreset->name, "HIGH PASS");
}

TEST_F (PresetLibraryTest, RestoredStateSelectsItsPresetWithoutApplyingIt)
{
    auto& library = start();
    auto* frequency = processor->valueTreeState.getParameter ("Frequency");
    // The value is moved off the preset, so the chunk holds a value of its own and is marked as
    // modified.
    frequency->setValueNotifyingHost (0.25f);

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);

    struct Case
    {
        const char* name;
        bool found;
    };

    for (const auto& [name, found] : {Case {"Low pass", true}, Case {"Not in the library", false}})
    {
        SCOPED_TRACE (name);
        // Only the preset name in the chunk is exchanged; the parameter values stay those of the
        // first processor. That makes it possible to tell restored values from those of the named
        // preset.
        xml->setAttribute ("PresetName", name);
        juce::MemoryBlock restored;
        juce::AudioProcessor::copyXmlToBinary (*xml, restored);

        // Each case needs a new processor, because the restore flags must not carry over from the
        // case before. It is prepared first, so DEFAULT is already current when the chunk arrives.
        auto fresh = std::make_unique<FilterProcessor>();
        fresh->prepareToPlay (44100.0, 512);
        fresh->setStateInformation (restored.getData(), (int) restored.getSize());

        auto& freshLibrary = *fresh->presetLibrary;
        EXPECT_TRUE (fresh->stateRestored);
        EXPECT_EQ (fresh->restoredPresetFound.load(), found);
        EXPECT_EQ (fresh->restoredPresetName, juce::String (name));
        EXPECT_TRUE (fresh->presetModified) << "the chunk said the values were modified";
        ASSERT_NE (freshLibrary.currentPreset, nullptr);
        // A name that is found moves the selection, even though it is written in another case. One
        // that is not found leaves DEFAULT from the first prepare in place, while
        // restoredPresetName keeps the unknown name.
        EXPECT_EQ (freshLibrary.currentPreset->name, found ? "LOW PASS" : "DEFAULT");
        EXPECT_FLOAT_EQ (fresh->valueTreeState.getParameter ("Frequency")->getValue(), 0.25f)
            << "the restored values stay, the preset's are not applied";
    }

    // The processors above restored their own state and did not touch the library of the first
    // one.
    EXPECT_EQ (library.currentPreset->name, "DEFAULT");
}

TEST_F (PresetLibraryTest, RescanKeepsCurrentAndSelectedPresetsValid)
{
    writeUserFile ("Keep.ftprs", "<key>Frequency</key><real>300</real>");
    writeUserFile ("Gone.ftprs", "<key>Frequency</key><real>400</real>");
    auto& library = start();

    ASSERT_TRUE (library.selectPresetByName ("keep", true));
    // A rescan may replace the Preset objects, so pointers taken before it must not be used
    // afterwards. The test therefore asks whether the new current pointer is in the list, and
    // compares names rather than old addresses.
    library.reloadUserPresets();
    ASSERT_NE (library.currentPreset, nullptr);
    EXPECT_TRUE (library.presets.contains (library.currentPreset));
    EXPECT_EQ (library.currentPreset->name, "KEEP");
    EXPECT_EQ (library.selectedPreset, library.currentPreset);

    ASSERT_TRUE (library.selectPresetByName ("gone", true));
    // The file disappears behind the library's back; only the rescan can notice it. Current and
    // selected preset must then both be null, not point to a preset that is gone.
    folder.getChildFile ("Gone.ftprs").deleteFile();
    library.reloadUserPresets();
    EXPECT_EQ (library.currentPreset, nullptr);
    EXPECT_EQ (library.selectedPreset, nullptr);
    // 32 is DEFAULT, the 30 factory presets and KEEP.
    EXPECT_EQ (library.getFilteredPresets().size(), 32);
    EXPECT_EQ (library.selectedIndex, -1);
}

TEST_F (PresetLibraryTest, FilesLeftByASaveThatNeverFinishedAreNeverListed)
{
    // What a save killed before its rename leaves: our hidden temporary file
    // (a stale one and one a save may still be writing), and the temporary
    // preset-named file earlier versions wrote beside the presets.
    const juce::String content ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                "<key>Frequency</key><real>300</real></dict></plist>");
    const auto stale = folder.getChildFile (".orvale-save-00000000deadbeef.tmp");
    const auto fresh = folder.getChildFile (".orvale-save-0123456789abcdef.tmp");
    const auto earlier = folder.getChildFile ("Bass_temp1a2b3c4d.ftprs");
    for (const auto& file : {stale, fresh, earlier})
        ASSERT_TRUE (file.replaceWithText (content));
    // Only this file is made two hours old. The other temporary file keeps its fresh time, so age
    // is the one thing that sets the two apart.
    ASSERT_TRUE (stale.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2.0)));
    writeUserFile ("Lead.ftprs", "<key>Frequency</key><real>300</real>");

    auto& library = start();
    library.setSelectedCategory (library.userCategory);
    const auto listed = library.getFilteredPresets();
    ASSERT_EQ (listed.size(), 1);
    EXPECT_EQ (listed[0]->name, "LEAD");

    EXPECT_FALSE (stale.exists()) << "a temporary file hours old is cleaned up";
    EXPECT_TRUE (fresh.exists()) << "one a save may still be writing is left alone";
    EXPECT_TRUE (earlier.exists()) << "a file that may be the user's is never deleted, only not listed";

    // A save of ours leaves nothing of its own behind.
    ASSERT_TRUE (library.savePresetAs ("Keys", {}));
    juce::StringArray names;
    // Hidden files are not skipped by this search, so a leftover temporary file of the new save
    // would appear in the joined list.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (file.getFileName());
    names.sort (false);
    EXPECT_EQ (names.joinIntoString ("|"), ".orvale-save-0123456789abcdef.tmp|Bass_temp1a2b3c4d.ftprs|Keys.ftprs|Lead.ftprs");
}

TEST_F (PresetLibraryTest, NamesAreLimitedByTheBytesAFileNameMayHave)
{
    auto& library = start();
    // Three bytes per character make the count in bytes differ from the count in characters, which
    // is what the limit depends on.
    const juce::String cjk = juce::String::charToString (0x97f3); // 3 bytes in UTF-8

    auto repeated = [] (const juce::String& text, int times)
    {
        juce::String result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    };

    struct Case
    {
        juce::String name;
        bool fits;
    };
    // File names hold 255 bytes, the extension included: 83 such characters
    // make 249 + 6 bytes, 84 make 258. Short names in characters are not enough.
    const Case cases[] = {
        {repeated (cjk, 80), true},
        {repeated (cjk, 83), true},
        {repeated (cjk, 84), false},
        {repeated (cjk, 120), false},
        {repeated ("a", 128), true},
    };

    // 80 characters need 240 + 6 = 246 bytes and fit, 120 need 366 and do not. The 128 letters
    // need only 134 bytes and fit, although they are more characters than the 84 that are refused.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name.getNumBytesAsUTF8()) + " bytes");
        const auto filesBefore = folder.findChildFiles (juce::File::findFiles, false, "*").size();
        // Compared only as an address after a refused save, to show that the current preset was
        // not replaced.
        auto* currentBefore = library.currentPreset;

        EXPECT_EQ (library.savePresetAs (c.name, {}), c.fits);

        if (c.fits)
        {
            EXPECT_TRUE (library.getLastFileProblem().isEmpty());
            ASSERT_NE (library.currentPreset, nullptr);
            EXPECT_EQ (library.currentPreset->name, c.name.toUpperCase());
            EXPECT_TRUE (folder.getChildFile (c.name + ".ftprs").existsAsFile());
        }
        else
        {
            EXPECT_TRUE (library.getLastFileProblem().contains ("name is too long"))
                << library.getLastFileProblem();
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), filesBefore)
                << "nothing is written";
            EXPECT_EQ (library.currentPreset, currentBefore);
        }
    }
}

TEST_F (PresetLibraryTest, NamesDifferingOnlyInCaseMeanOneFileForListSaveAndDelete)
{
    // The two files have the same listed name, BASS, but different values, so the value shows
    // which of them was read.
    writeUserFile ("Bass.ftprs", "<key>LfoAmount</key><real>10</real>");
    writeUserFile ("BASS.ftprs", "<key>LfoAmount</key><real>20</real>");
    auto& library = start();

    // Selects the category again on each call and returns the list as it is at that moment, so it
    // can be used after a save or a delete.
    auto userPresets = [&]
    {
        library.setSelectedCategory (library.userCategory);
        return library.getFilteredPresets();
    };

    ASSERT_EQ (userPresets().size(), 1) << "one name, one entry";
    ASSERT_TRUE (library.selectPresetByName ("BASS", true));
    // Which of the two files is listed is not fixed, so the test finds out from the value, 10 or
    // 20, and follows that file from here on.
    const float listedValue = parameterValue ("LfoAmount");
    ASSERT_TRUE (listedValue == 10.0f || listedValue == 20.0f);
    const auto listedFile = folder.getChildFile (listedValue == 20.0f ? "BASS.ftprs" : "Bass.ftprs");
    const auto otherFile = folder.getChildFile (listedValue == 20.0f ? "Bass.ftprs" : "BASS.ftprs");
    // Kept to show that the save leaves the unlisted file exactly as it was.
    const auto otherText = otherFile.loadFileAsString();

    // Save writes the file that is listed...
    processor->valueTreeState.getParameter ("LfoAmount")->setValueNotifyingHost (
        processor->valueTreeState.getParameter ("LfoAmount")->convertTo0to1 (33.0f));
    ASSERT_TRUE (library.savePreset (*library.currentPreset));
    EXPECT_TRUE (listedFile.loadFileAsString().contains ("33")) << listedFile.loadFileAsString();
    EXPECT_EQ (otherFile.loadFileAsString(), otherText);
    EXPECT_EQ (userPresets().size(), 1);

    // ...and Delete removes that same file; then the other one is listed.
    ASSERT_TRUE (library.deletePreset (*userPresets()[0]));
    EXPECT_FALSE (listedFile.existsAsFile());
    EXPECT_TRUE (otherFile.existsAsFile());
    // The name is still listed after the delete, now for the other file, without an explicit
    // rescan in the test.
    ASSERT_EQ (userPresets().size(), 1);
    ASSERT_TRUE (library.selectPresetByName ("BASS", true));
    // The remaining file must bring its own value: 10 if the file with 20 was listed first,
    // otherwise 20. The saved 33 went away with the deleted file.
    EXPECT_EQ (parameterValue ("LfoAmount"), listedValue == 20.0f ? 10.0f : 20.0f);
}
