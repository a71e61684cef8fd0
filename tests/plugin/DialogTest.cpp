/*
 * Drives the preset dialogs and the tag selector as a user would, by clicking buttons, entering
 * text and calling the Return handler, then looks at what reached the delegate. Small recording
 * delegates store each callback in order, so a test can check both how many arrived and what they
 * carried. Clicks are queued as messages, so a test has to call settle() before it checks their
 * effect. The layout tests need no delegate and compare bounds with worked pixel values.
 */
#include "ui/presets/CategoriesSelector.h"
#include "ui/presets/ConfirmDialog.h"
#include "ui/presets/SaveAsDialog.h"

#include <gtest/gtest.h>

namespace
{
struct RecordingConfirm : ConfirmDialogDelegate
{
    std::vector<int> modes;
    void confirmed (int mode) override { modes.push_back (mode); }
};

struct RecordingSaveAs : SaveAsDialogDelegate
{
    std::vector<std::pair<juce::String, juce::StringArray>> saves;
    void saveAs (juce::String name, juce::StringArray tags) override { saves.emplace_back (name, tags); }
};

/** Text editors and buttons report changes through the message loop. */
void settle()
{
    // Delivers queued messages for about 20 ms and then returns. It has to run on the message
    // thread, and a check placed before it would still see the old state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

struct RecordingTags : CategoriesSelectorDelegate
{
    std::vector<juce::StringArray> changes;
    void tagsChanged (juce::StringArray tags) override { changes.push_back (tags); }
};
} // namespace

TEST (ConfirmDialog, ModesSetTheQuestionAndTheConfirmButton)
{
    // No delegate is needed because this test never clicks a button. A new dialog starts in delete
    // mode, with the button text already matching.
    ConfirmDialog dialog (nullptr);
    EXPECT_EQ (dialog.getMode(), ConfirmDialog::deleteMode);
    EXPECT_EQ (dialog.getConfirmButton().getButtonText(), "DELETE");

    struct Case
    {
        int mode;
        const char* button;
        const char* message;
        juce::uint32 textOn;
    };
    // The order matters: overwrite comes first so that the delete row proves setMode restores the
    // texts, not just the constructor. Mode 7 is neither of the two and must clear both texts and
    // the colour instead of keeping those of the delete row.
    const Case cases[] = {
        {ConfirmDialog::overwriteMode, "SAVE", "Are your sure you want to overwrite this preset?", 0xff00b8f8},
        {ConfirmDialog::deleteMode, "DELETE", "Are you sure you want to delete this preset?", 0xffff6759},
        {7, "", "", 0x00000000},
    };

    for (const auto& c : cases)
    {
        dialog.setMode (c.mode);
        EXPECT_EQ (dialog.getConfirmButton().getButtonText(), c.button) << c.mode;
        EXPECT_EQ (dialog.getMessageLabel().getText(), c.message) << c.mode;
        EXPECT_EQ (dialog.getConfirmButton().findColour (juce::TextButton::textColourOnId).getARGB(), c.textOn)
            << c.mode;
    }
    EXPECT_EQ (dialog.getCancelButton().getButtonText(), "CANCEL");
}

TEST (ConfirmDialog, ConfirmReportsTheModeAndHidesCancelOnlyHides)
{
    RecordingConfirm delegate;
    ConfirmDialog dialog (&delegate);
    dialog.setMode (ConfirmDialog::overwriteMode);

    dialog.setVisible (true);
    dialog.getCancelButton().triggerClick();
    settle();
    EXPECT_TRUE (delegate.modes.empty());
    EXPECT_FALSE (dialog.isVisible());

    // Cancel has just hidden the dialog, so it is shown again. Without this the last check would
    // pass even if Confirm did not hide anything.
    dialog.setVisible (true);
    dialog.getConfirmButton().triggerClick();
    settle();
    ASSERT_EQ (delegate.modes.size(), 1u);
    EXPECT_EQ (delegate.modes[0], ConfirmDialog::overwriteMode);
    EXPECT_FALSE (dialog.isVisible());
}

TEST (ConfirmDialog, LayoutFollowsTheDialogSize)
{
    ConfirmDialog dialog (nullptr);
    dialog.setBounds (0, 0, 1000, 500);
    // The panel takes 40% of the width and 20% of the height and is centred: (1000 - 400) / 2 =
    // 300 and (500 - 100) / 2 = 200.
    EXPECT_EQ (dialog.getPanel(), juce::Rectangle<int> (300, 200, 400, 100));
    // e = 50, f = 5, g = 2.5
    EXPECT_EQ (dialog.getMessageLabel().getBounds(), juce::Rectangle<int> (300, 200, 400, 47));
    // With those values a button is 200 - 2.5 = 197.5 wide, cut to 197, and 50 - 5 = 45 high,
    // starting at 200 + 50 + 5 = 255. Cancel begins at 500 + 2.5, cut to 502.
    EXPECT_EQ (dialog.getConfirmButton().getBounds(), juce::Rectangle<int> (300, 255, 197, 45));
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (502, 255, 197, 45));
}

TEST (SaveAsDialog, SaveIsEnabledExactlyWhileThereIsANameAndReturnSaves)
{
    RecordingSaveAs delegate;
    SaveAsDialog dialog (&delegate);
    auto& field = dialog.getNameField();

    EXPECT_EQ (dialog.getTitleLabel().getText(), "Save preset as...");
    EXPECT_EQ (field.getTextToShowWhenEmpty(), "ENTER PRESET NAME...");
    EXPECT_FALSE (dialog.getSaveButton().isEnabled());

    // Return with an empty field does nothing.
    field.onReturnKey();
    EXPECT_TRUE (delegate.saves.empty());

    field.setText ("M", juce::sendNotification);
    settle();
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
    field.setText ("", juce::sendNotification);
    settle();
    EXPECT_FALSE (dialog.getSaveButton().isEnabled());

    field.setText ("My sound/../x", juce::sendNotification);
    settle();
    dialog.setVisible (true);
    // Calls the handler directly, so the save must have happened by the time it returns; no
    // settle() is needed before the checks.
    field.onReturnKey();
    ASSERT_EQ (delegate.saves.size(), 1u);
    // Passed on exactly as typed; making it a legal file name is the library's job.
    EXPECT_EQ (delegate.saves[0].first, "My sound/../x");
    EXPECT_FALSE (dialog.isVisible());
}

TEST (SaveAsDialog, NamesThatAreEmptyOnceMadeLegalAreRefused)
{
    RecordingSaveAs delegate;
    SaveAsDialog dialog (&delegate);
    auto& field = dialog.getNameField();
    // A component starts out invisible, so it is shown here to give the "stays open" check below a
    // meaning.
    dialog.setVisible (true);

    // Mixes of blanks, dots and slashes, none of which leaves a character usable in a file name.
    const juce::String refused[] = {"   ", "..", "\\", "/", " . / .. ", juce::String ("\t") + "\n"};

    for (const auto& typed : refused)
    {
        field.setText (typed, juce::sendNotification);
        settle();
        EXPECT_FALSE (dialog.getSaveButton().isEnabled()) << typed;
        // Both ways of saving are tried. Return bypasses the button, so its handler has to refuse
        // the name itself, whereas the click is ignored because the button is disabled.
        field.onReturnKey();
        dialog.getSaveButton().triggerClick();
        settle();
        EXPECT_TRUE (delegate.saves.empty()) << typed;
        EXPECT_TRUE (dialog.isVisible()) << "the dialog stays open for another name";
    }

    // The same leading dots are accepted once a usable character follows, so the decision rests on
    // what remains of the name.
    field.setText ("..x", juce::sendNotification);
    settle();
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
}

TEST (SaveAsDialog, SaveSendsTheSelectedTagsAndCancelSendsNothing)
{
    RecordingSaveAs delegate;
    SaveAsDialog dialog (&delegate);
    dialog.getTagSelector().setTags ({"Bass", "Dark"});
    // Selects the second tag, "Dark". It is reported below in lower case.
    dialog.getTagSelector().getButtons()[1]->triggerClick();
    settle();
    dialog.getNameField().setText ("Low growl", juce::sendNotification);

    dialog.setVisible (true);
    dialog.getCancelButton().triggerClick();
    settle();
    EXPECT_TRUE (delegate.saves.empty());
    EXPECT_FALSE (dialog.isVisible());

    // The dialog is still hidden at this point. Saving works all the same and shows that Cancel
    // kept both the typed name and the selected tag.
    dialog.getSaveButton().triggerClick();
    settle();
    ASSERT_EQ (delegate.saves.size(), 1u);
    EXPECT_EQ (delegate.saves[0].first, "Low growl");
    EXPECT_EQ (delegate.saves[0].second, juce::StringArray ("dark"));
}

TEST (CategoriesSelector, TogglingKeepsTheOrderOfSelectionAndReportsCopies)
{
    RecordingTags delegate;
    CategoriesSelector selector;
    selector.setDelegate (&delegate);
    selector.setTags ({"bass", "Dark", "lead"});

    const auto& buttons = selector.getButtons();
    ASSERT_EQ (buttons.size(), 3u);
    EXPECT_EQ (buttons[1]->getButtonText(), "DARK");

    // The three clicks are queued and then delivered in order by one settle(). LEAD goes on, BASS
    // goes on, LEAD goes off, leaving "bass" alone.
    buttons[2]->triggerClick();
    buttons[0]->triggerClick();
    buttons[2]->triggerClick();
    settle();

    ASSERT_EQ (delegate.changes.size(), 3u);
    EXPECT_EQ (delegate.changes[0], juce::StringArray ("lead"));
    // Still holds "lead" although the third click removed it, so each report is a snapshot of the
    // selection at that moment. Its order follows the clicks, not the buttons.
    EXPECT_EQ (delegate.changes[1], juce::StringArray ("lead", "bass"));
    EXPECT_EQ (delegate.changes[2], juce::StringArray ("bass"));

    // Replaces the whole selection: BASS goes off and the other two go on. The lower-case "dark"
    // matches the tag that was given as "Dark".
    selector.setSelectedTags ({"dark", "lead"});
    EXPECT_FALSE (buttons[0]->getToggleState());
    EXPECT_TRUE (buttons[1]->getToggleState());
    EXPECT_TRUE (buttons[2]->getToggleState());
    EXPECT_EQ (delegate.changes.size(), 3u) << "setSelectedTags must not notify";
    EXPECT_EQ (selector.getSelectedTags(), juce::StringArray ("dark", "lead"));
}

TEST (CategoriesSelector, RowsAreCentredAndSingleRowSharesTheWidth)
{
    CategoriesSelector selector;
    selector.setTags ({"bass", "dark", "lead", "pad", "growl", "bright", "soft", "wide", "deep", "airy"});
    const auto& b = selector.getButtons();

    // A button is (length + 1) / 9.5 x W / 3 wide: at W = 285 that is 10 px per weight unit.
    // Row 1: 50 + 50 + 50 + 40 + 60 = 250 (the 70 px BRIGHT would reach the edge); row 2: 70 + 4 x 50 = 270.
    selector.setBounds (0, 0, 285, 40);
    // Spare width is halved on each side: (285 - 250) / 2 = 17.5 for the first row and (285 - 270)
    // / 2 = 7.5 for the second, cut to 17 and 7. Each row gets half of the 40 px height.
    EXPECT_EQ (b[0]->getBounds(), juce::Rectangle<int> (17, 0, 50, 20));
    EXPECT_EQ (b[4]->getRight(), 267);
    EXPECT_EQ (b[5]->getBounds(), juce::Rectangle<int> (7, 20, 70, 20));
    EXPECT_EQ (b[9]->getRight(), 277);

    // One row: each button's share of the width is its share of the weights (52 in all).
    selector.singleRow = true;
    // The changed size makes the selector lay itself out again, now with the flag set. 520 / 52
    // gives 10 px per unit, so PAD with weight 4 is 40 px wide and the last button ends exactly at
    // the edge.
    selector.setBounds (0, 0, 520, 20);
    EXPECT_EQ (b[0]->getBounds(), juce::Rectangle<int> (0, 0, 50, 20));
    EXPECT_EQ (b[3]->getWidth(), 40);
    EXPECT_EQ (b[9]->getRight(), 520);
}
