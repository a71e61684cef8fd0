/*
 * Follows favourites from a mark on a Preset to "CATEGORY/NAME" lines in the settings file and
 * back into another library. The helpers open that file through JUCE's own PropertiesFile, so what
 * SettingsFile and PresetLibrary write is checked by an independent reader, and the other way
 * round. Loading takes two steps: an audio block raises a request, and
 * handlePendingFavouritesLoad, called directly or by the library's timer, does the reading.
 * Processors in one test share its TemporaryHome and so act as several plug-in instances on one
 * file. The byte-level tests call decode and encode without touching the disk.
 */
#include "PresetTestSupport.h"

#include "presets/PresetLibrary.h"
#include "presets/SettingsFile.h"
#include "processor/FilterProcessor.h"

#include <atomic>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <thread>

namespace
{
/** The settings file as another instance of the plug-in opens it. */
juce::PropertiesFile::Options settingsOptions()
{
    // Name, suffix and folders together decide the path, so they must lead to the same file as
    // SettingsFile::locate. The storage format matters for writing; on reading, JUCE recognises
    // the layout from the file itself.
    juce::PropertiesFile::Options options;
    options.applicationName = "ORVALE Filter";
    options.filenameSuffix = ".settings";
    options.folderName = "ORVALE/ORVALE Filter";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    return options;
}

// A new object for each call, so the values come from the disk and not from an earlier object's
// memory.
std::unique_ptr<juce::PropertiesFile> openSettings()
{
    return std::make_unique<juce::PropertiesFile> (settingsOptions());
}

juce::String storedFavourites()
{
    // An absent key reads as an empty string, the same as a list without favourites.
    return openSettings()->getValue ("favorites");
}

void storeFavourites (const juce::String& text)
{
    auto settings = openSettings();
    settings->setValue ("favorites", text);
    // Writes at once instead of leaving it to the delayed save. A failed ASSERT here leaves just
    // this helper; the calling test is marked as failed but goes on.
    ASSERT_TRUE (settings->saveIfNeeded());
}

// Takes the exact upper-case name and returns the first match, whatever its category, or nullptr.
// The library keeps ownership, and the tests look a preset up again after a save instead of
// holding on to the pointer.
Preset* find (PresetLibrary& library, const juce::String& name)
{
    for (auto* preset : library.presets)
        if (preset->name == name)
            return preset;

    return nullptr;
}

class FavouritesTest : public ::testing::Test
{
protected:
    // The caller owns the processor, so a test can run two side by side, or destroy one halfway to
    // see what its shutdown does to the file.
    std::unique_ptr<FilterProcessor> startProcessor()
    {
        auto processor = std::make_unique<FilterProcessor>();
        processor->prepareToPlay (44100.0, 256);
        return processor;
    }

    /** One block through the audio path, as a host runs it. */
    static void processFirstBlock (FilterProcessor& processor)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // GoogleTest builds a new fixture for each test, so no settings file carries over. As a member
    // it also outlives the processors, which are locals of the test body.
    TemporaryHome home {"orvale-presets-home"};
};
} // namespace

TEST_F (FavouritesTest, SavingWritesCategoryAndNameLinesInListOrder)
{
    auto processor = startProcessor();
    auto& library = *processor->presetLibrary;
    // Nothing is stored yet; reading first means the library has seen the file before it writes.
    library.reloadFavourites();

    find (library, "LOW PASS")->setFavourite (true);
    library.favouritesChanged();
    EXPECT_EQ (storedFavourites(), "FACTORY/LOW PASS\n");

    find (library, "DEFAULT")->setFavourite (true);
    find (library, "AUTO PAN")->setFavourite (true);
    library.favouritesChanged();
    // The lines follow the order of the preset list, not the order of marking: LOW PASS was marked
    // first and comes last.
    EXPECT_EQ (storedFavourites(), "ALL/DEFAULT\nFACTORY/AUTO PAN\nFACTORY/LOW PASS\n");
}

TEST_F (FavouritesTest, TheEditorsAnalyserSwitchAndTheFavouritesKeepEachOther)
{
    auto processor = startProcessor();
    auto& library = *processor->presetLibrary;
    library.reloadFavourites();
    find (library, "LOW PASS")->setFavourite (true);
    library.favouritesChanged();

    // The switch is written by an editor while this library keeps the file open.
    SettingsFile::writeSwitch (SettingsFile::spectrumKey, false);
    EXPECT_EQ (storedFavourites(), "FACTORY/LOW PASS\n");

    find (library, "AUTO PAN")->setFavourite (true);
    // This save has to merge into what the file holds now. Writing back the values the library saw
    // earlier would undo the switch.
    library.favouritesChanged();
    EXPECT_EQ (storedFavourites(), "FACTORY/AUTO PAN\nFACTORY/LOW PASS\n");
    // The fallback is true, so a result of false proves that the value really was found in the
    // file.
    EXPECT_FALSE (SettingsFile::readSwitch (SettingsFile::spectrumKey, true)) << "saving the favourites kept it";
    EXPECT_FALSE (openSettings()->getBoolValue ("spectrum", true));
}

TEST_F (FavouritesTest, EveryLayoutTheFrameworkWritesReadsBack)
{
    for (const auto format : {juce::PropertiesFile::storeAsXML, juce::PropertiesFile::storeAsBinary,
                              juce::PropertiesFile::storeAsCompressedBinary})
    {
        SCOPED_TRACE ((int) format);
        // Each layout starts without a file, so nothing left by the previous one can satisfy the
        // reads below.
        SettingsFile::locate().deleteFile();
        {
            // The inner block closes the framework's object before SettingsFile reads, so the
            // values can't come from a file that is still open.
            auto options = settingsOptions();
            options.storageFormat = format;
            juce::PropertiesFile settings (options);
            settings.setValue ("favorites", "FACTORY/LOW PASS\n");
            settings.setValue ("spectrum", false);
            ASSERT_TRUE (settings.saveIfNeeded());
        }

        EXPECT_EQ (SettingsFile::readValue ("favorites"), "FACTORY/LOW PASS\n");
        EXPECT_FALSE (SettingsFile::readSwitch ("spectrum", true));
    }
}

TEST (SettingsFileBytes, PairsThatAreNotUtf8AreSkippedAndTheRestReadBackAsWritten)
{
    // Found by fuzzing: a key whose bytes are not UTF-8 did not read back as
    // it was written. Our writer never writes such a pair; it is skipped.
    juce::MemoryOutputStream out;
    // The plain binary layout by hand: four bytes "PROP", a 32-bit pair count, then key and value
    // of each pair, both ended by a zero byte.
    out.write ("PROP", 4);
    out.writeInt (5);
    const auto pair = [&out] (const std::string& key, const std::string& value)
    {
        out.write (key.data(), key.size());
        out.writeByte (0);
        out.write (value.data(), value.size());
        out.writeByte (0);
    };
    // The literal is split because a \x escape takes in every hex digit that follows; unsplit, the
    // 'a' of "avorites" would become part of the escape.
    pair ("\x9a" "avorites", "FACTORY/LOW PASS\n");
    pair ("spectrum", "0");
    // Here the value is at fault: \xe1 opens a three-byte sequence, but 'q' can't continue it. The
    // whole pair goes, not just its value.
    pair ("favorites", "\xe1\xa0q");
    // Also found by fuzzing: an overlong form ("\xc1\xab" for 'k') passes as
    // UTF-8, but was written back one byte short, shifting every later pair.
    pair ("fav\xc1\xab" "x", "1");
    // \xc0\xaf is another overlong form, two bytes for 0x2f, which is '/'.
    pair ("spe\xc0\xaf" "ctrum", "1");

    const auto values = SettingsFile::decode (out.getData(), out.getDataSize());
    // Of the five pairs, "spectrum" alone is valid. It sits between bad ones, so skipping a pair
    // must leave the reader exactly at the start of the next.
    EXPECT_EQ (values.size(), 1);
    EXPECT_EQ (values["spectrum"], "0");

    // Found by fuzzing: the count is read from the file, and the lowest one
    // overflowed the loop's counter. A count below one means no pairs.
    for (const auto count : {0, -1, std::numeric_limits<int>::min()})
    {
        juce::MemoryOutputStream claimed;
        claimed.write ("PROP", 4);
        claimed.writeInt (count);
        // Reuses the same pairs behind a different count; the 8 bytes left out are the 4 of "PROP"
        // and the 4 of the old count.
        claimed.write (static_cast<const char*> (out.getData()) + 8, out.getDataSize() - 8);
        EXPECT_EQ (SettingsFile::decode (claimed.getData(), claimed.getDataSize()).size(), 0) << count;
    }

    // Found by fuzzing: a value in the XML layout whose element mixes text
    // and elements sent the framework's single-line writer through a null
    // line break, a crash in any host. Such a value is skipped.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                            "<VALUE name=\"spectrum\" val=\"0\"/>"
                            "<VALUE name=\"mixed\"><a>text<b><c/></b></a></VALUE>"
                            "<VALUE name=\"nested\"><a x=\"1\"><b>text</b></a></VALUE>"
                            "</PROPERTIES>";
    const auto fromXml = SettingsFile::decode (xml.data(), xml.size());
    // "spectrum" and "nested" remain. A value given as a child element comes back as that
    // element's text on one line.
    EXPECT_EQ (fromXml.size(), 2);
    EXPECT_EQ (fromXml["spectrum"], "0");
    EXPECT_EQ (fromXml["nested"], "<a x=\"1\"><b>text</b></a>");
    EXPECT_FALSE (fromXml.containsKey ("mixed"));

    juce::StringPairArray written (false);
    // Valid sequences of two and four bytes, as a counterpart to the malformed ones above:
    // skipping bad pairs must not cost names outside ASCII.
    written.set ("favorites", juce::String::fromUTF8 ("FACTORY/CAF\xc3\x89\nUSER/\xf0\x9f\x8e\xb5\n"));
    written.set ("spectrum", "1");
    const auto bytes = SettingsFile::encode (written);
    EXPECT_EQ (SettingsFile::decode (bytes.getData(), bytes.getSize()), written);
}

TEST_F (FavouritesTest, ASettingsFileThatIsNoSmallWellFormedFileReadsAsEmptyAndIsReplacedOnTheNextWrite)
{
    const auto file = SettingsFile::locate();
    const auto compressedBinary = [] (const void* data, size_t size)
    {
        juce::MemoryOutputStream out;
        out.write ("CPRP", 4);
        {
            // The compressor writes its last bytes when it is destroyed, so the inner block has to
            // end before the memory block is taken.
            juce::GZIPCompressorOutputStream zipped (out, 9);
            zipped.write (data, size);
        }
        return out.getMemoryBlock();
    };

    // Each case puts one kind of unsuitable file at the settings path; what names it in the
    // failure message.
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    // Opening a FIFO for reading can block until somebody writes, and /dev/zero never ends, so a
    // plain read to the end of the file would not return for either.
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); }},
        {"a link to /dev/zero", [&] { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true)); }},
        {"a folder", [&] { ASSERT_TRUE (file.createDirectory()); }},
        {"XML nested a hundred thousand deep",
         [&]
         {
             file.replaceWithText ("<PROPERTIES>" + juce::String::repeatedString ("<VALUE name=\"favorites\">", 100000));
         }},
        {"XML with an entity bomb",
         [&]
         {
             // The entities multiply: a is 10 characters, b is 6 * 10 = 60, c is 7 * 60 = 420, and
             // the value 4 * 420 = 1680. Even this modest growth must read as no settings at all.
             file.replaceWithText ("<!DOCTYPE PROPERTIES [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
                                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;\">]><PROPERTIES><VALUE name=\"favorites\" "
                                   "val=\"&c;&c;&c;&c;\"/></PROPERTIES>");
         }},
        {"compressed data that inflates past any settings",
         [&]
         {
             juce::MemoryBlock zeros (64 * 1024 * 1024, true);
             const auto bomb = compressedBinary (zeros.getData(), zeros.getSize());
             // Makes sure the case tests what it claims: the file on disk is under the size limit,
             // so the limit has to be applied to the inflated data as well.
             ASSERT_LT (bomb.getSize(), SettingsFile::maximumFileSize);
             file.replaceWithData (bomb.getData(), bomb.getSize());
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes what the previous case left, which may be a folder. The parent is then created
        // because mkfifo and a symbolic link need an existing one.
        file.deleteRecursively();
        file.getParentDirectory().createDirectory();
        c.make();

        alarm (120); // a hang would end the whole run; the alarm ends it sooner
        EXPECT_EQ (SettingsFile::readAll().size(), 0);
        EXPECT_TRUE (SettingsFile::readSwitch ("spectrum", true));
        {
            // The processor lives in its own block, so its destruction also happens while the
            // alarm is running.
            auto processor = startProcessor();
            processor->presetLibrary->reloadFavourites();
            for (auto* preset : processor->presetLibrary->presets)
                EXPECT_FALSE (preset->isFavourite) << preset->name;
        }
        // Cancels the alarm, so it can't end the run during a later test.
        alarm (0);

        if (file.isDirectory())
            continue; // nothing may replace a folder

        // The write must put a regular file in place of the FIFO or link. Writing through them
        // would store nothing that storedFavourites could read back.
        EXPECT_TRUE (SettingsFile::writeValue ("favorites", "FACTORY/LOW PASS\n"));
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (storedFavourites(), "FACTORY/LOW PASS\n");
    }
}

TEST_F (FavouritesTest, AWriteThatDoesNotFullyReachTheDiskKeepsTheOldFile)
{
    storeFavourites ("FACTORY/LOW PASS\n");
    juce::MemoryBlock before;
    ASSERT_TRUE (SettingsFile::locate().loadFileAsData (before));

    juce::String many;
    // The random numbers compress badly, so the new content outgrows the limit even in the
    // compressed layout. Seeding with i keeps the text the same on each run.
    for (int i = 0; i < 2000; ++i)
        many << "USER/PRESET " << juce::Random (i).nextInt64() << "\n";
    {
        // Leaves room for just 10 bytes more than the old file, so the write starts but can't
        // finish. The limit ends with the block, before the file is read again.
        ScopedFileSizeLimit limit (before.getSize() + 10);
        EXPECT_FALSE (SettingsFile::writeValue ("favorites", many));
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (SettingsFile::locate().loadFileAsData (after));
    EXPECT_EQ (after, before);
    // One file in the folder means the failed write left no partial copy beside the settings.
    EXPECT_EQ (SettingsFile::locate().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

TEST_F (FavouritesTest, ReadingAppliesPairsAndIgnoresOtherLines)
{
    // Two lines match a preset: FACTORY/LOW PASS and ALL/DEFAULT. The others have three parts, the
    // wrong category, an unknown name, no text or no slash, and none of them may stop the lines
    // after it from being read.
    storeFavourites (
        "FACTORY/LOW PASS\nFACTORY/HIGH/PASS\nUSER/LOW PASS\nFACTORY/NO SUCH\n\nALL/DEFAULT\nonly one part\n");
    auto processor = startProcessor();
    auto& library = *processor->presetLibrary;
    library.reloadFavourites();

    juce::StringArray favourites;

    for (auto* preset : library.presets)
        if (preset->isFavourite)
            favourites.add (preset->name);

    EXPECT_EQ (favourites, juce::StringArray ({"DEFAULT", "LOW PASS"}));
    // Loading also adds the preset to the favourites category, which is what the category filter
    // below relies on.
    EXPECT_TRUE (find (library, "LOW PASS")->memberships.contains ("FAVOURITES"));

    library.setSelectedCategory (library.favouritesCategory);
    EXPECT_EQ (library.getFilteredPresets().size(), 2);

    library.favouritesChanged();
    EXPECT_EQ (storedFavourites(), "ALL/DEFAULT\nFACTORY/LOW PASS\n") << "lines that match nothing are dropped";
}

TEST_F (FavouritesTest, FirstAudioBlockOnlyAsksAndTheMessageThreadReads)
{
    storeFavourites ("FACTORY/SYNCED\n");
    auto processor = startProcessor();
    auto& library = *processor->presetLibrary;

    // The flag is set from the start and means that the stored favourites haven't been read yet,
    // not that audio has asked for them. That is why the next call still reads nothing.
    EXPECT_TRUE (library.favouritesPending);
    library.handlePendingFavouritesLoad();
    EXPECT_FALSE (find (library, "SYNCED")->isFavourite) << "nothing is read before audio asked for it";

    // Runs on the test's own thread, and no message loop is pumped, so the timer can't read the
    // file between these steps.
    processFirstBlock (*processor);
    EXPECT_FALSE (find (library, "SYNCED")->isFavourite) << "the audio thread must not read the file itself";
    EXPECT_TRUE (library.favouritesPending);

    library.handlePendingFavouritesLoad();
    EXPECT_TRUE (find (library, "SYNCED")->isFavourite);
    EXPECT_FALSE (library.favouritesPending);
    // Raised by the load, so that whoever shows the list can learn that it changed.
    EXPECT_TRUE (processor->presetListChanged);
}

TEST_F (FavouritesTest, TheLibraryTimerPicksTheRequestUp)
{
    storeFavourites ("FACTORY/DROID\n");
    auto processor = startProcessor();
    auto& library = *processor->presetLibrary;
    // Raises the request. From here on the test makes no direct call to the load, so the library's
    // timer has to do it; 400 rounds of 5 ms allow about two seconds.
    processFirstBlock (*processor);

    // Pump the message loop until the timer ran; no time limit is asserted,
    // the bound only keeps a broken build from hanging.
    for (int i = 0; i < 400 && library.favouritesPending; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_FALSE (library.favouritesPending);
    EXPECT_TRUE (find (library, "DROID")->isFavourite);
}

TEST_F (FavouritesTest, AnInstanceThatNeverReadThemKeepsTheStoredFavourites)
{
    storeFavourites ("FACTORY/RADIO\n");
    // Built and destroyed at once. This instance never read the favourites, so its own empty list
    // must not be written over the stored one on shutdown.
    startProcessor().reset();
    EXPECT_EQ (storedFavourites(), "FACTORY/RADIO\n");

    // The second instance does read them, and its shutdown may then write; the text must come out
    // the same.
    auto processor = startProcessor();
    processFirstBlock (*processor);
    processor->presetLibrary->handlePendingFavouritesLoad();
    processor.reset();
    EXPECT_EQ (storedFavourites(), "FACTORY/RADIO\n") << "read, then written back unchanged";
}

TEST_F (FavouritesTest, MarkingBeforeReadingKeepsTheStoredOnes)
{
    storeFavourites ("FACTORY/RADIO\n");
    auto processor = startProcessor();
    auto& library = *processor->presetLibrary;

    find (library, "MACHINE")->setFavourite (true);
    // No audio has run, so the library hasn't read the file yet. It has to take in the stored
    // favourites before writing, or RADIO would be lost.
    library.favouritesChanged();
    EXPECT_EQ (storedFavourites(), "FACTORY/MACHINE\nFACTORY/RADIO\n");
}

TEST_F (FavouritesTest, ReloadingShowsFavouritesOfAnotherInstance)
{
    auto first = startProcessor();
    auto second = startProcessor();
    // Both read the file before anything is marked, so the second holds a list that is out of date
    // once the first has saved.
    first->presetLibrary->reloadFavourites();
    second->presetLibrary->reloadFavourites();

    find (*first->presetLibrary, "OVERDRIVE")->setFavourite (true);
    first->presetLibrary->favouritesChanged();

    // Instances don't notify each other; a change shows after the next reload.
    EXPECT_FALSE (find (*second->presetLibrary, "OVERDRIVE")->isFavourite);
    second->presetLibrary->reloadFavourites();
    EXPECT_TRUE (find (*second->presetLibrary, "OVERDRIVE")->isFavourite);
}

TEST_F (FavouritesTest, UserFavouritesSurviveARescan)
{
    auto processor = startProcessor();
    auto& library = *processor->presetLibrary;
    library.reloadFavourites();
    ASSERT_TRUE (library.savePresetAs ("Mine", {}));

    find (library, "MINE")->setFavourite (true);
    library.favouritesChanged();
    // Saving another preset makes the library scan its presets again. The mark on MINE has to
    // survive that, which is why it is looked up anew below.
    ASSERT_TRUE (library.savePresetAs ("Another", {}));

    ASSERT_NE (find (library, "MINE"), nullptr);
    EXPECT_TRUE (find (library, "MINE")->isFavourite);
    // Writes what the library holds after the scan, which shows that the preset still counts as a
    // favourite under its category and not just by its flag.
    library.saveFavourites();
    EXPECT_EQ (storedFavourites(), "USER/MINE\n");
}

TEST_F (FavouritesTest, EveryLegalNameComesBackAsAFavourite)
{
    // A '"' once opened a quoted part on reading and swallowed the favourites
    // after it; a typed '/' is dropped from the name, and other scripts pass as they are.
    const juce::String typedNames[] = {
        "Say \"hi\"",
        "\"",
        "Open \" quote",
        "a/b",
        juce::String::fromUTF8 ("Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e"),
        juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac"),
        "Zebra",
    };

    // Declared outside the block so the expected names outlive the first processor, which is gone
    // before the second one reads the file.
    juce::StringArray favourites;
    {
        auto processor = startProcessor();
        auto& library = *processor->presetLibrary;
        library.reloadFavourites();

        for (const auto& typed : typedNames)
            ASSERT_TRUE (library.savePresetAs (typed, {})) << typed;

        // WHA-HA adds a factory preset to the user ones, so lines of both categories have to come
        // back from the same file.
        for (auto* preset : library.presets)
            if (preset->isUser || preset->name == "WHA-HA")
                preset->setFavourite (true);

        library.favouritesChanged();

        for (auto* preset : library.presets)
            if (preset->isFavourite)
                favourites.add (preset->name);
    }

    // Seven typed names and WHA-HA. A name that was refused or fell together with another would
    // change the count.
    ASSERT_EQ (favourites.size(), 8);
    // "a/b" becomes "AB": the slash separates category and name in a stored line, so it can't be
    // part of a name, and names are held in upper case.
    EXPECT_TRUE (favourites.contains ("AB"));
    EXPECT_TRUE (favourites.contains ("SAY \"HI\""));

    auto processor = startProcessor();
    auto& library = *processor->presetLibrary;
    library.reloadFavourites();

    juce::StringArray readBack;

    for (auto* preset : library.presets)
        if (preset->isFavourite)
            readBack.add (preset->name);

    // Compares the order as well as the names, since both lists follow the library's order.
    EXPECT_EQ (readBack, favourites);

    // And they survive the next save.
    library.favouritesChanged();
    // trimEnd takes off the last line break, so it can't add an empty line to the count of eight.
    EXPECT_EQ (juce::StringArray::fromLines (storedFavourites().trimEnd()).size(), 8);
}

TEST (PresetLibraryThreads, AudioKeepsRunningWhilePresetsAndFavouritesChange)
{
    // This test doesn't use the fixture, so it needs its own home, set up before the favourites
    // are stored and the processor is built.
    TemporaryHome home {"orvale-presets-home"};
    storeFavourites ("FACTORY/CALMLY\n");
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    auto& library = *processor.presetLibrary;

    // These three are the test's own link between the threads; they are atomic because both sides
    // use them while audio runs.
    std::atomic<bool> stop {false};
    std::atomic<int> blocks {0};
    std::atomic<bool> finite {true};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (3);

            while (!stop)
            {
                // The buffer is refilled for each block because processBlock overwrites it. It
                // belongs to the audio thread alone.
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (channel, i, random.nextFloat() - 0.5f);

                processor.processBlock (buffer, midi);

                if (!std::isfinite (buffer.getMagnitude (0, 256)))
                    finite = false;

                ++blocks;
            }
        });

    // The first block is what asks for the favourites. Without this wait, all 60 steps could be
    // over before the request, and they would still be pending at the end.
    while (blocks == 0)
        std::this_thread::yield();

    for (int step = 0; step < 60; ++step)
    {
        library.handlePendingFavouritesLoad();
        library.nextPreset();
        // Alternates between a search for "s" and no search, so the filtered list is rebuilt with
        // different contents while the current preset keeps changing.
        library.setSearchText (step % 2 == 0 ? "s" : "");
        library.getFilteredPresets();
    }

    stop = true;
    // The thread uses locals of this test by reference, so it must have ended before they are
    // destroyed; after the join the library is also checked without audio running.
    audio.join();

    EXPECT_TRUE (finite);
    EXPECT_FALSE (library.favouritesPending);
    EXPECT_TRUE (find (library, "CALMLY")->isFavourite);
    ASSERT_NE (library.currentPreset, nullptr);
    // After all the switching, the current preset must still be one the library owns, not a
    // pointer to an object it has dropped.
    EXPECT_TRUE (library.presets.contains (library.currentPreset));
}
