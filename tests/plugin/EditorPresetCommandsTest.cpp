/*
 * Exercises the preset commands behind the editor's header: selecting, stepping, saving, deleting,
 * starring, randomising, undoing and restoring state. The tests act through the commands object or
 * through clicks on the header's and browser's buttons, then compare the shown name, the library,
 * the parameter values and the files on disk. Clicks are only posted, so settle() has to follow
 * them; the star before the name and the undo and redo buttons are refreshed by tick(). Presets,
 * filter and undo history belong to the processor's side, which is why a header can be closed and
 * opened again over them.
 */
#include "HeaderTestFixture.h"
#include "ReadOnlyFolder.h"

#include <functional>

using EditorPresetCommandsTest = HeaderFixture;

TEST_F (EditorPresetCommandsTest, MovingAKnobMarksTheNameAtTheNextTickAndANewPresetClearsIt)
{
    EXPECT_EQ (shownText(), "DEFAULT");

    commands->presetSelected (indexOf ("LOW PASS"));
    tick();
    EXPECT_EQ (shownText(), "LOW PASS");

    setPlain ("Frequency", 1234.0f);
    tick();
    EXPECT_EQ (shownText(), "*LOW PASS");

    // Stepping on from the modified LOW PASS loads another preset, so the star has to go. The
    // expected text is read from the library, and the check holds whichever preset comes next.
    commands->nextPreset();
    tick();
    ASSERT_NE (library().currentPreset, nullptr);
    EXPECT_EQ (shownText(), library().currentPreset->name);
    EXPECT_FALSE (shownText().startsWith ("*"));
}

TEST_F (EditorPresetCommandsTest, NextAndPreviousWrapAroundTheFilteredList)
{
    const int count = library().getFilteredPresets().size();
    ASSERT_GT (count, 2);

    // Starting on the last row makes the next step wrap: index count - 1 goes to 0, and one step
    // back from 0 returns to count - 1.
    commands->presetSelected (count - 1);
    const auto lastName = library().currentPreset->name;

    commands->nextPreset();
    EXPECT_EQ (library().selectedIndex, 0);
    EXPECT_EQ (library().currentPreset->name, "DEFAULT");
    EXPECT_EQ (header->getBrowser().getPresetsList().getSelectedRow(), 0);

    commands->previousPreset();
    EXPECT_EQ (library().selectedIndex, count - 1);
    EXPECT_EQ (library().currentPreset->name, lastName);
    // No tick() comes before this check, so the step itself has to update the shown name.
    EXPECT_EQ (shownText(), lastName);

    // A category that filters out the current preset: next takes its first, previous its last.
    commands->categorySelected (*category ("FACTORY"));
    // Row 0 of FACTORY is selected only to learn its name. DEFAULT is then made current through
    // ALL, so that going back to FACTORY leaves the current preset outside the filtered list.
    commands->presetSelected (0);
    const auto firstFactory = library().currentPreset->name;
    commands->categorySelected (*category ("ALL"));
    commands->presetSelected (0); // DEFAULT, not a factory preset
    commands->categorySelected (*category ("FACTORY"));
    // selectedIndex counts rows of the filtered list, not of the whole library, so it is -1 while
    // the current preset is filtered out. The next step must then land on row 0.
    EXPECT_EQ (library().selectedIndex, -1);
    commands->nextPreset();
    EXPECT_EQ (library().currentPreset->name, firstFactory);
}

TEST_F (EditorPresetCommandsTest, SaveAsWritesTheFileListsAndSelectsItAndDeleteRemovesIt)
{
    auto& browser = header->getBrowser();

    commands->presetSelected (indexOf ("LOW PASS"));
    // A factory preset can be neither overwritten nor deleted, so both buttons stay off. DEFAULT
    // below is held to the same rule for SAVE.
    EXPECT_FALSE (browser.getSaveButton().isEnabled());
    EXPECT_FALSE (browser.getDeleteButton().isEnabled());
    commands->presetSelected (indexOf ("DEFAULT"));
    EXPECT_FALSE (browser.getSaveButton().isEnabled());

    setPlain ("Frequency", 2000.0f);
    auto& dialog = browser.getSaveAsDialog();
    // The notification lets the dialog hear the new name as it would hear typed text; setting the
    // text silently would bypass its listeners.
    dialog.getNameField().setText ("My sound", juce::sendNotification);
    settle();
    dialog.setVisible (true);
    dialog.getSaveButton().triggerClick();
    settle();
    tick();

    // The file keeps the name as typed, while the preset in the library carries it in capitals.
    // Look-ups by preset name therefore need "MY SOUND", and look-ups on disk need "My sound".
    EXPECT_TRUE (userFolder().getChildFile ("My sound.ftprs").existsAsFile());
    ASSERT_NE (library().currentPreset, nullptr);
    EXPECT_EQ (library().currentPreset->name, "MY SOUND");
    EXPECT_FALSE (processor->presetModified.load());
    EXPECT_EQ (shownText(), "MY SOUND");
    const int row = indexOf ("MY SOUND");
    ASSERT_GE (row, 0);
    // The list in the browser, the row found in the library and the model's items must agree on
    // the new preset, since a row number is what links them.
    EXPECT_EQ (browser.getPresetsList().getSelectedRow(), row);
    EXPECT_EQ (browser.getPresetsModel().getItems()[(size_t) row].preset->name, "MY SOUND");
    EXPECT_TRUE (browser.getSaveButton().isEnabled());
    EXPECT_TRUE (browser.getDeleteButton().isEnabled());

    commands->categorySelected (*category ("USER"));
    ASSERT_EQ (browser.getPresetsModel().getNumRows(), 1);
    EXPECT_EQ (browser.getPresetsList().getSelectedRow(), 0);

    // Taken before the delete, so that the comparison below shows that removing a preset's file
    // and entry leaves the parameters alone.
    const auto valuesBefore = parameterValues();
    // DELETE only opens the confirm dialog; the file is removed by the second click, on the
    // dialog's own button.
    browser.getDeleteButton().triggerClick();
    settle();
    ASSERT_TRUE (browser.getConfirmDialog().isVisible());
    EXPECT_EQ (browser.getConfirmDialog().getConfirmButton().getButtonText(), "DELETE");
    browser.getConfirmDialog().getConfirmButton().triggerClick();
    settle();

    EXPECT_FALSE (userFolder().getChildFile ("My sound.ftprs").exists());
    // Both pointers have to be cleared, because the preset they named is no longer in the library.
    EXPECT_EQ (library().currentPreset, nullptr);
    EXPECT_EQ (library().selectedPreset, nullptr);
    EXPECT_EQ (browser.getPresetsModel().getNumRows(), 0);
    EXPECT_EQ (parameterValues(), valuesBefore) << "deleting keeps the sound";

    // With no current preset, SAVE saves under the name still shown.
    browser.getSaveButton().setEnabled (true);
    // A disabled juce::Button ignores triggerClick(), hence the forced enable just above.
    browser.getSaveButton().triggerClick();
    settle();
    EXPECT_EQ (browser.getConfirmDialog().getMessageLabel().getText(),
               "Are your sure you want to overwrite this preset?");
    browser.getConfirmDialog().getConfirmButton().triggerClick();
    settle();
    // USER is still the selected category, so writing the file again takes the row count from 0
    // back to 1.
    EXPECT_EQ (browser.getPresetsModel().getNumRows(), 1);
    ASSERT_NE (library().currentPreset, nullptr);
    EXPECT_EQ (library().currentPreset->name, "MY SOUND");
}

TEST_F (EditorPresetCommandsTest, AStarTogglesFavouritesAtOnceAndIsStored)
{
    auto& browser = header->getBrowser();
    auto& list = browser.getPresetsList();
    const int row = indexOf ("LOW PASS");
    // A ListBox creates row components only around the part that is scrolled into view. Without
    // this call getComponentForRowNumber() could return null for LOW PASS.
    list.scrollToEnsureRowIsOnscreen (row);
    auto* item = dynamic_cast<BrowserListBoxItem*> (list.getComponentForRowNumber (row));
    ASSERT_NE (item, nullptr);
    ASSERT_EQ (item->getItem().preset->name, "LOW PASS");
    EXPECT_FALSE (item->getButton().getToggleState());

    item->getButton().triggerClick();
    settle();

    // The category has not changed since row was looked up, so the same index still names LOW
    // PASS.
    EXPECT_TRUE (library().getFilteredPresets()[row]->isFavourite);
    commands->categorySelected (*category ("FAVOURITES"));
    ASSERT_EQ (browser.getPresetsModel().getNumRows(), 1);
    EXPECT_EQ (browser.getPresetsModel().getItems()[0].preset->name, "LOW PASS");

    // Another instance reads the stored favourites.
    FilterProcessor other;
    other.getPresetLibrary().loadFavourites();
    bool found = false;
    for (auto* p : other.getPresetLibrary().presets)
        if (p->name == "LOW PASS")
            found = p->isFavourite;
    EXPECT_TRUE (found);

    // Unstarring removes it from FAVOURITES at once.
    auto* favouriteRow = dynamic_cast<BrowserListBoxItem*> (list.getComponentForRowNumber (0));
    ASSERT_NE (favouriteRow, nullptr);
    favouriteRow->getButton().triggerClick();
    settle();
    // FAVOURITES is still the selected category and LOW PASS was its only row, so the list has to
    // be refiltered by the click itself for the count to drop to 0.
    EXPECT_EQ (browser.getPresetsModel().getNumRows(), 0);
}

TEST_F (EditorPresetCommandsTest, DiceThenOneUndoRestoresEveryParameter)
{
    const auto before = parameterValues();
    tick();
    EXPECT_FALSE (header->getUndoButton().isEnabled());
    EXPECT_FALSE (header->getRedoButton().isEnabled());

    header->getDiceButton().triggerClick();
    settle();
    processor->valueTreeState.copyState(); // the state writes values into its undo history lazily
    const auto randomised = parameterValues();
    EXPECT_NE (randomised, before);
    EXPECT_EQ (randomised.at ("OutputGain"), before.at ("OutputGain")) << "the output level is never randomised";

    // The tick enables the undo button after the dice; without it the button would still be off
    // and would ignore the click. The same holds for redo further down.
    tick();
    EXPECT_TRUE (header->getUndoButton().isEnabled());
    header->getUndoButton().triggerClick();
    settle();
    // A single undo has to bring back the whole map, so all the values changed by the dice must
    // lie in one undo transaction.
    EXPECT_EQ (parameterValues(), before);

    tick();
    EXPECT_TRUE (header->getRedoButton().isEnabled());
    header->getRedoButton().triggerClick();
    settle();
    EXPECT_EQ (parameterValues(), randomised);
}

TEST_F (EditorPresetCommandsTest, RestoredStateShowsItsNameOrItsPreset)
{
    library().selectPresetByName ("Low pass", true);
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    // The state goes back into the processor that wrote it. The name has to return without a star,
    // so a restore must not count as a change to the preset.
    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    tick();
    EXPECT_EQ (shownText(), "LOW PASS");
}

namespace
{
/** Pumps the message loop for a while, so every timer (the value-tree state's
    own, which writes parameter values back into its tree) has run several times. */
void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST_F (EditorPresetCommandsTest, AfterLoadsRestoresAndAFreshStartThereIsNothingToUndo)
{
    // These presets' cutoffs and rates lie between the host's 1001 positions.
    for (const auto* name : {"LOW PASS", "CALMLY", "NOTCH DRIVER"})
    {
        SCOPED_TRACE (name);
        commands->presetSelected (indexOf (name));
        // The wait gives the state tree's timer time to write the loaded values back. If a written
        // value differed from the one the tree holds, an undo step would appear only now, after
        // the load itself had finished.
        runMessageLoopFor (700);
        tick();
        EXPECT_FALSE (library().canUndo());
        EXPECT_FALSE (header->getUndoButton().isEnabled());
        EXPECT_EQ (shownText(), name);
    }

    // A chunk saved by a host from values that lie between the positions too.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    // The numbers are put straight into the saved XML. Setting them through the parameters would
    // snap them to a host position first, and the restore would no longer meet a value between two
    // positions.
    xml->getChildByAttribute ("id", "Frequency")->setAttribute ("value", 1234.5678);
    xml->getChildByAttribute ("id", "LfoRate")->setAttribute ("value", 0.3333);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    // Moves Resonance away from the value in the chunk, so the restore has a real change to make
    // and still must not leave an undo step.
    setPlain ("Resonance", 7.0f);
    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    runMessageLoopFor (700);
    tick();
    EXPECT_FALSE (library().canUndo()) << "after a state restore";
    EXPECT_FALSE (header->getUndoButton().isEnabled());

    FilterProcessor fresh;
    fresh.prepareToPlay (44100.0, 512);
    runMessageLoopFor (700);
    EXPECT_FALSE (fresh.getPresetLibrary().canUndo()) << "in a fresh instance";
}

TEST_F (EditorPresetCommandsTest, TheFirstRealChangeIsTheFirstUndoStepAndUndoesToTheLoadedValues)
{
    commands->presetSelected (indexOf ("LOW PASS"));
    runMessageLoopFor (700);
    const auto loaded = parameterValues();

    // Opens the transaction that both knob moves below fall into, so one undo takes back Frequency
    // and Resonance together.
    processor->undoManager.beginNewTransaction();
    setPlain ("Frequency", 300.0f);
    setPlain ("Resonance", 9.0f);
    // Parameter values reach the undo manager when the state tree's timer writes them into the
    // tree. The loop has to run before there is a step, and the tick after it then enables the
    // button.
    runMessageLoopFor (300);
    tick();
    ASSERT_TRUE (header->getUndoButton().isEnabled());

    header->getUndoButton().triggerClick();
    settle();
    // The whole map is compared exactly: the undo must end on the loaded values, neither short of
    // them nor at the values from before the load.
    EXPECT_EQ (parameterValues(), loaded);
    tick();
    EXPECT_FALSE (header->getUndoButton().isEnabled()) << "the load itself is no undo step";
}

TEST_F (EditorPresetCommandsTest, ASaveTheDiskRefusesKeepsTheSoundTheMarkAndTheHistory)
{
    auto& browser = header->getBrowser();
    browser.setVisible (true);

    setPlain ("Frequency", 2000.0f);
    // This save goes to the library directly, so the commands have to be told to refresh the list
    // afterwards. It also has to happen while the folder can still be written.
    ASSERT_TRUE (library().savePresetAs ("Mine", {}));
    commands->refreshPresetList();
    // Keeps the text of the good file; every refused attempt below must leave it unchanged, so a
    // preset may not be emptied before its replacement is written.
    const auto savedFile = userFolder().getChildFile ("Mine.ftprs").loadFileAsString();

    processor->undoManager.beginNewTransaction();
    setPlain ("Frequency", 345.0f);
    processor->valueTreeState.copyState(); // writes the change into the undo history now
    tick();
    ASSERT_EQ (shownText(), "*MINE");
    ASSERT_TRUE (header->getUndoButton().isEnabled());
    const auto sound = parameterValues();
    // Counts files of every kind, not just presets, so a temporary or partly written file left
    // behind by a refused save is noticed too.
    const auto filesBefore = userFolder().findChildFiles (juce::File::findFiles, false, "*").size();

    // Lives until the end of the test, so the folder stays read-only during all the attempts.
    // Anything that needs to write there has to come before this line.
    ScopedReadOnlyFolder readOnly (userFolder());

    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "this file system lets the test write into a read-only folder";

    // One way of changing the folder through the browser. The text in what labels failures through
    // SCOPED_TRACE, and run performs the clicks, including the confirmation where the action asks
    // for one.
    struct Attempt
    {
        const char* what;
        std::function<void()> run;
    };

    const Attempt attempts[] = {
        {"SAVE over the current preset",
         [&]
         {
             browser.getSaveButton().triggerClick();
             settle();
             browser.getConfirmDialog().getConfirmButton().triggerClick();
             settle();
         }},
        {"SAVE AS under a new name",
         [&]
         {
             browser.getSaveAsDialog().getNameField().setText ("Brand new", juce::sendNotification);
             browser.getSaveAsDialog().setVisible (true);
             browser.getSaveAsDialog().getSaveButton().triggerClick();
             settle();
         }},
        {"SAVE AS under the current name",
         [&]
         {
             browser.getSaveAsDialog().getNameField().setText ("Mine", juce::sendNotification);
             browser.getSaveAsDialog().setVisible (true);
             browser.getSaveAsDialog().getSaveButton().triggerClick();
             settle();
         }},
        {"DELETE",
         [&]
         {
             browser.getDeleteButton().triggerClick();
             settle();
             browser.getConfirmDialog().getConfirmButton().triggerClick();
             settle();
         }},
    };

    // The attempts share one processor and browser and run in order. Each must leave the sound,
    // the star, the history and the files as it found them, since the next one starts from there.
    for (const auto& attempt : attempts)
    {
        SCOPED_TRACE (attempt.what);
        // Hidden first, so that a message left over from the previous attempt cannot pass for this
        // one's.
        browser.getMessageDialog().setVisible (false);
        attempt.run();
        tick();

        EXPECT_TRUE (browser.getMessageDialog().isVisible()) << "the user is told";
        EXPECT_TRUE (browser.getMessageDialog().getMessage().isNotEmpty());
        EXPECT_EQ (parameterValues(), sound);
        EXPECT_TRUE (processor->presetModified.load());
        EXPECT_EQ (shownText(), "*MINE");
        EXPECT_TRUE (header->getUndoButton().isEnabled());
        ASSERT_NE (library().currentPreset, nullptr);
        EXPECT_EQ (library().currentPreset->name, "MINE");
        EXPECT_EQ (userFolder().getChildFile ("Mine.ftprs").loadFileAsString(), savedFile);
        EXPECT_EQ (userFolder().findChildFiles (juce::File::findFiles, false, "*").size(), filesBefore);
    }

    browser.getMessageDialog().getOkButton().triggerClick();
    settle();
    EXPECT_FALSE (browser.getMessageDialog().isVisible());

    // The undo history is still the user's: one step back to the saved sound.
    header->getUndoButton().triggerClick();
    settle();
    // The undo returns from 345 to the saved 2000. The tolerance of 20 allows for Frequency
    // resting on the nearest host position instead of exactly on 2000, and 345 lies far outside
    // it.
    EXPECT_NEAR (processor->valueTreeState.getRawParameterValue ("Frequency")->load(), 2000.0f, 20.0f);
}

TEST_F (EditorPresetCommandsTest, AFailedSaveAsKeepsTheShownName)
{
    auto& browser = header->getBrowser();
    commands->presetSelected (indexOf ("LOW PASS"));
    setPlain ("Resonance", 4.0f);
    tick();
    ASSERT_EQ (shownText(), "*LOW PASS");

    // A name with nothing left once made legal cannot pass the dialog; the
    // header must not take it either when it reaches the header another way.
    header->saveAsRequested ("..", {});
    setPlain ("Resonance", 5.0f); // the next change refreshes the label
    tick();
    // getShownName() gives the name without the star that the button text carries, so the two
    // checks differ by that one character.
    EXPECT_EQ (header->getShownName(), "LOW PASS");
    EXPECT_EQ (shownText(), "*LOW PASS");
    EXPECT_TRUE (browser.getMessageDialog().isVisible());
    EXPECT_EQ (library().currentPreset->name, "LOW PASS");
}

TEST_F (EditorPresetCommandsTest, AReopenedEditorShowsTheFilterStillInForce)
{
    auto& browser = header->getBrowser();
    browser.setVisible (true);
    // The row is looked up from the library's category order, which the browser's list follows;
    // the check after reopening relies on the same correspondence.
    browser.getCategoriesList().selectRow (library().categories.indexOf (category ("FACTORY")));
    settle();
    ASSERT_NE (library().selectedCategory, nullptr);
    ASSERT_EQ (library().selectedCategory->name, "FACTORY");
    browser.getSearchField().setText ("pass", juce::sendNotification);
    settle();
    ASSERT_EQ (library().searchText, "pass");
    const auto filtered = library().getFilteredPresets();
    ASSERT_EQ (filtered.size(), 3);

    // Close the editor and open a new one over the same processor.
    browser.setVisible (false);
    // The processor and its library outlive both objects, so the filter survives only because the
    // library holds the category and the search text.
    commands.reset();
    header.reset();
    openHeader();

    // The old browser reference came from the header that was just reset, so the checks need a new
    // one from the reopened header.
    auto& reopened = header->getBrowser();
    EXPECT_EQ (reopened.getSearchField().getText(), "pass");
    ASSERT_GE (reopened.getCategoriesList().getSelectedRow(), 0);
    EXPECT_EQ (reopened.getCategoriesList().getSelectedRow(),
               library().categories.indexOf (library().selectedCategory));
    EXPECT_EQ (reopened.getPresetsModel().getNumRows(), 3);
    EXPECT_EQ (library().searchText, "pass") << "showing the filter does not change it";
    EXPECT_EQ (library().selectedCategory->name, "FACTORY");

    // The header's arrows step through the same list the browser shows.
    juce::StringArray stepped;

    for (int i = 0; i < 3; ++i)
    {
        header->getNextButton().triggerClick();
        settle();
        stepped.add (library().currentPreset->name);
    }

    // Stepping may begin anywhere in the list, depending on the current preset. Three steps over
    // three rows visit each row once in any case, so the names are sorted before they are
    // compared.
    stepped.sort (false);
    EXPECT_EQ (stepped, juce::StringArray ({"BAND PASS", "HIGH PASS", "LOW PASS"}));
}
