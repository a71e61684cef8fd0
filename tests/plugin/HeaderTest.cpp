/*
 * Checks the plugin header's layout, its initial state, the way its buttons switch between the
 * browser and the about overlay, and the undo icon's shape. Clicks are delivered through the
 * message loop, so each group of clicks is followed by settle() before anything is checked. Calls
 * out of the header are observed by putting a counting delegate in place of the fixture's preset
 * commands. The icon test needs no header and compares rendered pixels.
 */
#include "HeaderTestFixture.h"
#include "ui/theme/UIMetrics.h"
#include "ui/presets/UndoPath.h"

namespace
{
// Records the calls a test may want to count and ignores the rest, so clicks change no preset or
// parameter while it is installed.
struct CountingDelegate : PluginHeaderDelegate
{
    int reloads = 0, dice = 0, previous = 0, next = 0, copies = 0;
    std::vector<int> slots;
    void categorySelected (PresetCategory&) override {}
    void presetSelected (int) override {}
    void previousPreset() override { ++previous; }
    void nextPreset() override { ++next; }
    void savePreset (const Preset&) override {}
    void savePresetAs (juce::String, juce::StringArray) override {}
    void deletePreset (const Preset&) override {}
    void tagsSelected (juce::StringArray) override {}
    void searchTextChanged (juce::String) override {}
    void favouritesChanged() override {}
    void randomizeParameters() override { ++dice; }
    void undo() override {}
    void redo() override {}
    void reloadFavourites() override { ++reloads; }
    void slotSelected (int slot) override { slots.push_back (slot); }
    void copySlot() override { ++copies; }
};
} // namespace

using HeaderTest = HeaderFixture;

TEST_F (HeaderTest, ButtonsAreLaidOutFromTheMarginUnit)
{
    // A margin of exactly 2 px.
    ScopedTwoPixelMargin twoPixels;
    header->setBounds (0, 0, 880, 38);
    // The fixture has already given the header this size, and setBounds() lays out again only when
    // the size changes. The explicit call applies the new margin.
    header->resized();

    // S = 38 - 8 = 30, A = 876, C = 219, F = 2 + 657 / 2 = 330, N = 18.
    EXPECT_EQ (header->getAppButton().getBounds(), juce::Rectangle<int> (6, 4, 30, 30));
    EXPECT_EQ (header->getMakerButton().getBounds(), juce::Rectangle<int> (844, 4, 30, 30));
    // C is a quarter of A. The name button's bounds further down are relative to this parent, so
    // its x of 20 is 350 in the header.
    EXPECT_EQ (header->getPresetNameButton().getParentComponent()->getBounds(), juce::Rectangle<int> (330, 4, 219, 30));
    EXPECT_EQ (header->getPreviousButton().getBounds(), juce::Rectangle<int> (0, 10, 18, 18));
    EXPECT_EQ (header->getNextButton().getBounds(), juce::Rectangle<int> (201, 10, 18, 18));
    EXPECT_EQ (header->getPresetNameButton().getBounds(), juce::Rectangle<int> (20, 0, 177, 30));
    EXPECT_EQ (header->getProductButton().getBounds(), juce::Rectangle<int> (40, 4, 286, 30));
    // The notice shares the product button's rectangle.
    EXPECT_EQ (header->getUpdateNotice().getBounds(), header->getProductButton().getBounds());
    // The box ends at 330 + 219 = 549 and a gap of N = 18 gives 567. The same gap after the dice
    // gives 567 + 30 + 18 = 615, and redo follows undo with no gap.
    EXPECT_EQ (header->getDiceButton().getBounds(), juce::Rectangle<int> (567, 4, 30, 30));
    EXPECT_EQ (header->getUndoButton().getBounds(), juce::Rectangle<int> (615, 4, 30, 30));
    EXPECT_EQ (header->getRedoButton().getBounds(), juce::Rectangle<int> (645, 4, 30, 30));
}

TEST_F (HeaderTest, FreshHeaderShowsDefaultTheProductAndDisabledUndo)
{
    // Built apart from the fixture's header, with no processor or delegate set, to show the state
    // straight after construction.
    PluginHeader fresh (nullptr, {}, {}, nullptr, {}, false, "orvlfilter");
    EXPECT_EQ (fresh.getPresetNameButton().getButtonText(), "DEFAULT");
    EXPECT_EQ (fresh.getProductButton().getButtonText(), "ORVALE Filter  v1.0.0");
    EXPECT_EQ (fresh.getUpdateNotice().getButtonText(), "NEW VERSION AVAILABLE!");
    EXPECT_FALSE (fresh.getUpdateNotice().isVisible());
    EXPECT_FALSE (fresh.getUndoButton().isEnabled());
    EXPECT_FALSE (fresh.getRedoButton().isEnabled());
    EXPECT_FALSE (fresh.getBrowser().isVisible());
    EXPECT_FALSE (fresh.getAboutOverlay().isVisible());

    // Without a delegate the buttons do nothing (and nothing breaks).
    fresh.getDiceButton().triggerClick();
    fresh.getNextButton().triggerClick();
    // triggerClick() only posts the click, so the loop has to run while the header still exists
    // for the handlers to be exercised.
    settle();
}

TEST_F (HeaderTest, NameButtonTogglesTheBrowserAndEachOpeningReloadsFavourites)
{
    CountingDelegate delegate;
    header->setDelegate (&delegate);

    // Starts with the overlay open, to show that opening the browser closes it.
    header->getAboutOverlay().setVisible (true);
    header->getPresetNameButton().triggerClick();
    settle();
    EXPECT_TRUE (header->getBrowser().isVisible());
    EXPECT_FALSE (header->getAboutOverlay().isVisible());
    EXPECT_EQ (delegate.reloads, 1);

    header->getPresetNameButton().triggerClick();
    settle();
    EXPECT_FALSE (header->getBrowser().isVisible());
    // Closing the browser must not reload, so the count stays at 1 until the third click opens it
    // again.
    EXPECT_EQ (delegate.reloads, 1);

    header->getPresetNameButton().triggerClick();
    settle();
    EXPECT_EQ (delegate.reloads, 2);

    // The reverse switch: the product button closes the browser and opens the overlay.
    header->getProductButton().triggerClick();
    settle();
    EXPECT_FALSE (header->getBrowser().isVisible());
    EXPECT_TRUE (header->getAboutOverlay().isVisible());

    header->getPreviousButton().triggerClick();
    header->getNextButton().triggerClick();
    header->getDiceButton().triggerClick();
    settle();
    EXPECT_EQ (delegate.previous, 1);
    EXPECT_EQ (delegate.next, 1);
    EXPECT_EQ (delegate.dice, 1);
    // The delegate is a local, gone before TearDown() uses the header again, so the header must be
    // given back the fixture's commands first.
    header->setDelegate (commands.get());
}

TEST_F (HeaderTest, RedoIconIsTheUndoIconMirrored)
{
    const auto undoPath = UndoPath().getPath (0.0f, 0.0f, 100.0f, 100.0f);
    auto mirrored = undoPath;
    // Maps x to 100 - x. A pixel spans x to x + 1, so pixel 0 lands on pixel 99, which is why the
    // comparison reads 99 - x.
    mirrored.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f));
    const auto undo = PluginHeader::makeIconImage (undoPath, 1.5f);
    const auto redo = PluginHeader::makeIconImage (mirrored, 1.5f);

    int drawn = 0, mismatched = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const auto a = undo.getPixelAt (x, y).getAlpha();
            drawn += a > 128 ? 1 : 0;
            mismatched += std::abs ((int) a - (int) redo.getPixelAt (99 - x, y).getAlpha()) > 40 ? 1 : 0;
        }
    // Guards against a nearly blank image. The next check lets fewer than one in fifty of the
    // drawn pixels differ, as antialiased edges may not mirror exactly: with 500 drawn, at most 9.
    EXPECT_GT (drawn, 200);
    EXPECT_LT (mismatched, drawn / 50);

    // The arc runs down the right-hand side of the undo icon.
    int rightHalf = 0, leftHalf = 0;
    // Only the middle rows are sampled.
    for (int y = 40; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            (x < 50 ? leftHalf : rightHalf) += undo.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (rightHalf, 0);
    EXPECT_EQ (leftHalf, 0);
}
