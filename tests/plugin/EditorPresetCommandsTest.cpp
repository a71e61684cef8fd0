#include "HeaderTestFixture.h"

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

    commands->presetSelected (count - 1);
    const auto lastName = library().currentPreset->name;

    commands->nextPreset();
    EXPECT_EQ (library().selectedIndex, 0);
    EXPECT_EQ (library().currentPreset->name, "DEFAULT");
    EXPECT_EQ (header->getBrowser().getPresetsList().getSelectedRow(), 0);

    commands->previousPreset();
    EXPECT_EQ (library().selectedIndex, count - 1);
    EXPECT_EQ (library().currentPreset->name, lastName);
    EXPECT_EQ (shownText(), lastName);

    // A category that filters out the current preset: next takes its first, previous its last.
    commands->categorySelected (*category ("FACTORY"));
    commands->presetSelected (0);
    const auto firstFactory = library().currentPreset->name;
    commands->categorySelected (*category ("ALL"));
    commands->presetSelected (0); // DEFAULT, not a factory preset
    commands->categorySelected (*category ("FACTORY"));
    EXPECT_EQ (library().selectedIndex, -1);
    commands->nextPreset();
    EXPECT_EQ (library().currentPreset->name, firstFactory);
}

TEST_F (EditorPresetCommandsTest, SaveAsWritesTheFileListsAndSelectsItAndDeleteRemovesIt)
{
    auto& browser = header->getBrowser();

    commands->presetSelected (indexOf ("LOW PASS"));
    EXPECT_FALSE (browser.getSaveButton().isEnabled());
    EXPECT_FALSE (browser.getDeleteButton().isEnabled());
    commands->presetSelected (indexOf ("DEFAULT"));
    EXPECT_FALSE (browser.getSaveButton().isEnabled());

    setPlain ("Frequency", 2000.0f);
    auto& dialog = browser.getSaveAsDialog();
    dialog.getNameField().setText ("My sound", juce::sendNotification);
    settle();
    dialog.setVisible (true);
    dialog.getSaveButton().triggerClick();
    settle();
    tick();

    EXPECT_TRUE (userFolder().getChildFile ("My sound.ftprs").existsAsFile());
    ASSERT_NE (library().currentPreset, nullptr);
    EXPECT_EQ (library().currentPreset->name, "MY SOUND");
    EXPECT_FALSE (processor->presetModified.load());
    EXPECT_EQ (shownText(), "MY SOUND");
    const int row = indexOf ("MY SOUND");
    ASSERT_GE (row, 0);
    EXPECT_EQ (browser.getPresetsList().getSelectedRow(), row);
    EXPECT_EQ (browser.getPresetsModel().getItems()[(size_t) row].preset->name, "MY SOUND");
    EXPECT_TRUE (browser.getSaveButton().isEnabled());
    EXPECT_TRUE (browser.getDeleteButton().isEnabled());

    commands->categorySelected (*category ("USER"));
    ASSERT_EQ (browser.getPresetsModel().getNumRows(), 1);
    EXPECT_EQ (browser.getPresetsList().getSelectedRow(), 0);

    const auto valuesBefore = parameterValues();
    browser.getDeleteButton().triggerClick();
    settle();
    ASSERT_TRUE (browser.getConfirmDialog().isVisible());
    EXPECT_EQ (browser.getConfirmDialog().getConfirmButton().getButtonText(), "DELETE");
    browser.getConfirmDialog().getConfirmButton().triggerClick();
    settle();

    EXPECT_FALSE (userFolder().getChildFile ("My sound.ftprs").exists());
    EXPECT_EQ (library().currentPreset, nullptr);
    EXPECT_EQ (library().selectedPreset, nullptr);
    EXPECT_EQ (browser.getPresetsModel().getNumRows(), 0);
    EXPECT_EQ (parameterValues(), valuesBefore) << "deleting keeps the sound";

    // With no current preset, SAVE saves under the name still shown.
    browser.getSaveButton().setEnabled (true);
    browser.getSaveButton().triggerClick();
    settle();
    EXPECT_EQ (browser.getConfirmDialog().getMessageLabel().getText(),
               "Are your sure you want to overwrite this preset?");
    browser.getConfirmDialog().getConfirmButton().triggerClick();
    settle();
    EXPECT_EQ (browser.getPresetsModel().getNumRows(), 1);
    ASSERT_NE (library().currentPreset, nullptr);
    EXPECT_EQ (library().currentPreset->name, "MY SOUND");
}

TEST_F (EditorPresetCommandsTest, AStarTogglesFavouritesAtOnceAndIsStored)
{
    auto& browser = header->getBrowser();
    auto& list = browser.getPresetsList();
    const int row = indexOf ("LOW PASS");
    list.scrollToEnsureRowIsOnscreen (row);
    auto* item = dynamic_cast<BrowserListBoxItem*> (list.getComponentForRowNumber (row));
    ASSERT_NE (item, nullptr);
    ASSERT_EQ (item->getItem().preset->name, "LOW PASS");
    EXPECT_FALSE (item->getButton().getToggleState());

    item->getButton().triggerClick();
    settle();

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

    tick();
    EXPECT_TRUE (header->getUndoButton().isEnabled());
    header->getUndoButton().triggerClick();
    settle();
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

    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    tick();
    EXPECT_EQ (shownText(), "LOW PASS");
}
