/*
 * Drives the preset browser of the header fixture through its own child components and compares
 * the result with the library's state. Category selection filters the presets model, the search
 * field narrows it further, and selecting a preset row applies that preset. Clicks and text edits
 * travel through JUCE's message queue, so the tests let it run with settle() before they read the
 * outcome. Mouse presses are instead handed straight to the browser's handler.
 */
#include "HeaderTestFixture.h"

namespace
{
// Builds a single undragged left press. The component is both event target and originator, so the
// position is read in its own coordinates and doubles as the mouse-down position.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, position,
                             now, 1, false);
}
} // namespace

using BrowserTest = HeaderFixture;

TEST_F (BrowserTest, WithoutTagsTheSearchFieldSitsRightUnderTheCategories)
{
    auto& browser = header->getBrowser();
    const auto categories = browser.getCategoriesList().getBounds();
    const auto presets = browser.getPresetsList().getBounds();
    const auto search = browser.getSearchField().getBounds();

    EXPECT_EQ (browser.getTagSelector().getHeight(), 0);
    EXPECT_FALSE (browser.getTagSelector().isVisible());
    EXPECT_EQ (categories.getX(), search.getX());
    EXPECT_GT (search.getY(), categories.getBottom());
    // Together with the check above, this allows a gap of 1 to 6 pixels.
    EXPECT_LE (search.getY() - categories.getBottom(), 6);
    EXPECT_NEAR (search.getBottom(), presets.getBottom(), 1);
    EXPECT_GT (presets.getX(), categories.getRight());

    // The four buttons share one row below the lists.
    juce::Component* buttons[] = {&browser.getSaveButton(), &browser.getSaveAsButton(), &browser.getDeleteButton(),
                                  &browser.getDoneButton()};
    for (int j = 1; j < 4; ++j)
    {
        EXPECT_EQ (buttons[j]->getY(), buttons[0]->getY());
        EXPECT_GT (buttons[j]->getX(), buttons[j - 1]->getRight());
    }
    EXPECT_GT (buttons[0]->getY(), presets.getBottom());
}

TEST_F (BrowserTest, ChoosingACategoryListsItsPresetsAndKeepsTheCurrentRowSelected)
{
    auto& browser = header->getBrowser();
    commands->presetSelected (indexOf ("LOW PASS"));
    ASSERT_EQ (browser.getPresetsModel().getNumRows(), 31);

    // The row is looked up by name so the test does not depend on category order. It relies on row
    // i matching library().categories[i], and -1 means not found.
    int factoryRow = -1;
    for (int i = 0; i < browser.getCategoriesList().getModel()->getNumRows(); ++i)
        if (library().categories[i]->name == "FACTORY")
            factoryRow = i;
    ASSERT_GE (factoryRow, 0);

    browser.getCategoriesList().selectRow (factoryRow);
    EXPECT_EQ (browser.getPresetsModel().getNumRows(), 30);
    EXPECT_EQ (library().selectedCategory, category ("FACTORY"));
    // Looked up again because the list has shrunk from 31 to 30 presets, so the earlier index may
    // no longer fit.
    const int lowPassRow = indexOf ("LOW PASS");
    EXPECT_EQ (browser.getPresetsList().getSelectedRow(), lowPassRow);
    EXPECT_EQ (library().currentPreset->name, "LOW PASS") << "changing category applies nothing";

    // A click on a preset row applies it.
    browser.getPresetsList().selectRow (0);
    EXPECT_EQ (library().currentPreset->name, library().getFilteredPresets()[0]->name);
    tick();
    EXPECT_EQ (shownText(), library().currentPreset->name);
}

TEST_F (BrowserTest, TypingNarrowsTheListWithEveryKeystroke)
{
    auto& browser = header->getBrowser();
    auto& search = browser.getSearchField();
    EXPECT_EQ (search.getTextToShowWhenEmpty(), "SEARCH...");

    std::vector<int> counts;
    // "low pa" still finds SLOW PANNING; "low pas" only LOW PASS.
    for (const char* key : {"l", "o", "w", " ", "p", "a", "s"})
    {
        search.insertTextAtCaret (key);
        // The text editor posts its change notification, so the row count is current only after
        // the queue has run.
        settle();
        counts.push_back (browser.getPresetsModel().getNumRows());
    }

    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_LE (counts[i], counts[i - 1]);
    EXPECT_LT (counts.back(), counts.front());
    ASSERT_EQ (counts.back(), 1);
    EXPECT_EQ (browser.getPresetsModel().getItems()[0].preset->name, "LOW PASS");

    // setText replaces the earlier search instead of adding to it. The comparison also fixes the
    // order of the matches, here alphabetical.
    search.setText ("PASS", juce::sendNotification);
    settle();
    juce::StringArray names;
    for (const auto& item : browser.getPresetsModel().getItems())
        names.add (item.preset->name);
    EXPECT_EQ (names, juce::StringArray ("BAND PASS", "HIGH PASS", "LOW PASS"));
}

TEST_F (BrowserTest, DoneOrAPressBesideThePanelClosesItAndTheCurrentPresetStays)
{
    auto& browser = header->getBrowser();
    commands->presetSelected (indexOf ("LOW PASS"));

    header->getPresetNameButton().triggerClick();
    settle();
    ASSERT_TRUE (browser.isVisible());

    browser.mouseDown (pressAt (browser, {browser.getWidth() * 0.5f, browser.getHeight() * 0.5f}));
    EXPECT_TRUE (browser.isVisible()) << "a press inside the panel keeps it open";
    // The browser covers more than its visible panel: its centre lies on the panel, while the
    // corner at (1, 1) lies beside it.
    browser.mouseDown (pressAt (browser, {1.0f, 1.0f}));
    EXPECT_FALSE (browser.isVisible());

    header->getPresetNameButton().triggerClick();
    settle();
    ASSERT_TRUE (browser.isVisible());
    // triggerClick() only posts the click, so the browser is still open until settle() returns.
    browser.getDoneButton().triggerClick();
    settle();
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (library().currentPreset->name, "LOW PASS");
}
