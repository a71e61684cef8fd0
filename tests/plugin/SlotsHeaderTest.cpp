/*
 * Exercises the header's A/B slot controls by button, context menu and mouse click, and checks
 * what the header shows against the slots the processor holds. Button clicks are followed by
 * settle(), while changes made through commands or parameters are followed by tick(), because the
 * displayed slot and text are read only after the header has caught up. The fixture tests share
 * one header, its commands and a processor. The snapshot test builds its own processor and editor
 * instead, renders the header at two window sizes, and judges the drawing by the share of pixels
 * near an expected colour.
 */
#include "HeaderTestFixture.h"
#include "UiTestSupport.h"
#include "presets/SoundSlots.h"
#include "ui/editor/FilterEditor.h"
#include "ui/theme/Palette.h"
#include "ui/theme/UIMetrics.h"

namespace
{
using SlotsHeaderTest = HeaderFixture;

// Plain copies of the text and tick, so entries stay usable after the menu they were read from is
// gone.
struct MenuEntry
{
    juce::String text;
    bool ticked;
};

std::vector<MenuEntry> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> items;
    // The loop needs no increment because next() both advances and reports the end. Separators are
    // dropped, so indexes and sizes in the tests count commands only.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (!it.getItem().isSeparator)
            items.push_back ({it.getItem().text, it.getItem().isTicked});
    return items;
}

// Compares channel by channel with an inclusive limit and ignores alpha. With a tolerance of 24, a
// red of 100 matches 124 but not 125.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The share of the area's pixels within tolerance of the colour. */
float shareNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    int count = 0;
    // Right and bottom edges are exclusive, so neighbouring areas share no pixel. The area must be
    // in the image's own coordinates.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    // An empty area gives 0 instead of dividing by zero, so a collapsed button fails the "greater
    // than" checks.
    return area.isEmpty() ? 0.0f : (float) count / (float) area.getWidth() / (float) area.getHeight();
}
} // namespace

TEST_F (SlotsHeaderTest, TheSlotControlSitsRightOfRedoBeforeTheMakerLogo)
{
    // A margin of exactly 2 px: S = 30, N = 18, redo ends at 675, the maker logo starts at 844.
    ScopedTwoPixelMargin twoPixels;
    // A component lays itself out on setBounds() only when its size changes, so resized() is
    // called as well to apply the margin now in force.
    header->setBounds (0, 0, 880, 38);
    header->resized();

    // Traced from redo: 675 + 18 = 693 for A, 693 + 30 + 2 = 725 for the arrow, 725 + 30 + 2 = 757
    // for B. B ends at 787, left of the logo at 844.
    EXPECT_EQ (header->getSlotButton (0).getBounds(), juce::Rectangle<int> (693, 4, 30, 30));
    EXPECT_EQ (header->getCopySlotButton().getBounds(), juce::Rectangle<int> (725, 4, 30, 30));
    EXPECT_EQ (header->getSlotButton (1).getBounds(), juce::Rectangle<int> (757, 4, 30, 30));
    EXPECT_EQ (header->getRedoButton().getBounds(), juce::Rectangle<int> (645, 4, 30, 30)) << "redo stays";
    EXPECT_EQ (header->getMakerButton().getBounds(), juce::Rectangle<int> (844, 4, 30, 30)) << "the logo stays";
    EXPECT_EQ (header->getSlotButton (0).getButtonText(), "A");
    EXPECT_EQ (header->getSlotButton (1).getButtonText(), "B");
}

TEST_F (SlotsHeaderTest, TheButtonsSwitchCopyAndShowTheSlotsPresetName)
{
    ASSERT_EQ (header->getShownSlot(), 0);
    commands->presetSelected (indexOf ("LOW PASS"));
    tick();

    header->getSlotButton (1).triggerClick();
    settle();
    EXPECT_EQ (processor->getSoundSlots().getActiveSlot(), SoundSlots::slotB);
    EXPECT_EQ (header->getShownSlot(), 1);
    EXPECT_EQ (header->getCopySlotButton().getName(), "COPY B TO A") << "the arrow points from the active slot";
    EXPECT_EQ (shownText(), "LOW PASS") << "an unused B starts as A";

    // B now gets its own preset and an edit, which sets the star. A was left unmodified, so a star
    // that leaked between slots would show after switching back.
    commands->presetSelected (indexOf ("HIGH PASS"));
    setPlain ("Resonance", 9.0f);
    tick();
    EXPECT_EQ (shownText(), "*HIGH PASS");

    header->getSlotButton (0).triggerClick();
    settle();
    EXPECT_EQ (shownText(), "LOW PASS") << "A's name and its unmodified mark";
    EXPECT_EQ (header->getShownSlot(), 0);
    EXPECT_EQ (header->getCopySlotButton().getName(), "COPY A TO B");

    // Undo from the header brings B back; the editor's timer shows it.
    ASSERT_TRUE (library().canUndo());
    commands->undo();
    tick();
    EXPECT_EQ (header->getShownSlot(), 1);
    EXPECT_EQ (shownText(), "*HIGH PASS");
    EXPECT_TRUE (header->getUndoButton().isEnabled());

    // B is active here, so the copy overwrites A. The name and the modified mark must travel with
    // the values.
    header->getCopySlotButton().triggerClick();
    settle();
    EXPECT_EQ (processor->getSoundSlots().getOtherSound().presetName, "HIGH PASS");
    EXPECT_TRUE (processor->getSoundSlots().getOtherSound().presetModified);
}

TEST_F (SlotsHeaderTest, TheContextMenuHasTheSameCommands)
{
    auto items = itemsOf (header->makeSlotMenu());
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].text, "SLOT A");
    EXPECT_TRUE (items[0].ticked);
    EXPECT_EQ (items[1].text, "SLOT B");
    EXPECT_FALSE (items[1].ticked);
    EXPECT_EQ (items[2].text, "COPY A TO B");

    // The chosen ids count from 1, unlike the items vector: 1 is slot A, 2 is slot B and 3 is the
    // copy.
    header->slotMenuItemChosen (2);
    EXPECT_EQ (processor->getSoundSlots().getActiveSlot(), SoundSlots::slotB);
    items = itemsOf (header->makeSlotMenu());
    EXPECT_TRUE (items[1].ticked);
    EXPECT_FALSE (items[0].ticked);
    EXPECT_EQ (items[2].text, "COPY B TO A");

    // Makes B differ from A, otherwise the copy would leave nothing to observe.
    setPlain ("Frequency", 3000.0f);
    header->slotMenuItemChosen (3);
    // Compared with the live parameter rather than 3000, since converting to the host range and
    // back may round the value.
    EXPECT_FLOAT_EQ ((float) processor->getSoundSlots()
                         .getOtherSound()
                         .values.getChildWithProperty ("id", "Frequency")
                         .getProperty ("value"),
                     processor->valueTreeState.getRawParameterValue ("Frequency")->load());

    // Id 0 is what a popup menu reports when it is dismissed, and 2 names the slot already active.
    // Neither may move the selection.
    header->slotMenuItemChosen (0);
    header->slotMenuItemChosen (2);
    EXPECT_EQ (processor->getSoundSlots().getActiveSlot(), SoundSlots::slotB) << "dismissed, or the active slot";
    header->slotMenuItemChosen (1);
    EXPECT_EQ (processor->getSoundSlots().getActiveSlot(), SoundSlots::slotA);
}

TEST_F (SlotsHeaderTest, ARightClickOnASlotOpensTheMenuInsteadOfSwitching)
{
    // Puts the header in a desktop window so that it is showing while it receives clicks and opens
    // menus.
    juce::Component window;
    window.setBounds (0, 0, 880, 38);
    window.addAndMakeVisible (*header);
    window.addToDesktop (0);
    window.setVisible (true);

    auto& slotB = header->getSlotButton (1);
    click (slotB, slotB.getLocalBounds().getCentre(), true);
    settle();
    EXPECT_EQ (processor->getSoundSlots().getActiveSlot(), SoundSlots::slotA) << "no switch";
    // The call reports whether a menu was open and also closes it, so it serves as both check and
    // cleanup.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu was open";
    settle(); // the closed menu leaves its modal state through the message loop

    const juce::Point<int> freeSpace (header->getWidth() / 2, 0);
    // Guards the chosen point: if a child covered it, the click would test that child and not the
    // header's free space.
    ASSERT_EQ (header->getComponentAt (freeSpace), header.get());
    click (*header, freeSpace, true);
    settle();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the header's free space opens it too";
    settle();

    click (slotB, slotB.getLocalBounds().getCentre(), false);
    settle();
    EXPECT_EQ (processor->getSoundSlots().getActiveSlot(), SoundSlots::slotB) << "a left click switches";
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // The window does not own the header, which belongs to the fixture, so it is detached before
    // the window goes away.
    window.removeChildComponent (header.get());
    window.removeFromDesktop();
}

TEST (SlotsHeaderSnapshotTest, TheSlotControlFitsTheHeaderAtTheDefaultAndTheSmallestSize)
{
    // Declared first so that it is in place before the processor starts, and is destroyed after
    // the editor and processor.
    TemporaryHome home {"orvale-ui-test-home"};
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    FilterEditor editor (processor);
    auto& header = *editor.design->header;
    // The switch bypasses the header, so the timer callback is run by hand to let the header pick
    // it up.
    processor.getSoundSlots().switchSlot();
    editor.timerCallback();
    ASSERT_EQ (header.getShownSlot(), 1);

    const struct
    {
        int width, height;
        const char* artefact;
    } sizes[] = {{880, 390, "header-slots-default.png"}, {704, 312, "header-slots-smallest.png"}};

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (size.artefact);
        editor.setSize (size.width, size.height);
        // The pixel areas below depend on this width, so the test stops if the editor settles on
        // another size.
        ASSERT_EQ (header.getWidth(), size.width);

        // Through the editor, which paints the background the header is drawn on.
        const auto image = editor.createComponentSnapshot (header.getBounds(), true, 1.0f);
        const juce::File folder (ORVALE_TEST_ARTEFACT_DIR);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        const auto file = folder.getChildFile (size.artefact);
        // JUCE's file stream appends to an existing file, so an image from an earlier run has to
        // go first.
        file.deleteFile();
        {
            // The inner scope closes and flushes the stream before the file is read back.
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream));
        }
        ASSERT_TRUE (juce::ImageFileFormat::loadFrom (file).isValid());

        // The snapshot starts at the header's top left corner at scale 1, so these bounds also
        // address pixels in the image.
        const auto a = header.getSlotButton (0).getBounds();
        const auto arrow = header.getCopySlotButton().getBounds();
        const auto b = header.getSlotButton (1).getBounds();
        const juce::Rectangle<int> others[] = {header.getRedoButton().getBounds(), header.getMakerButton().getBounds(),
                                               header.getDiceButton().getBounds()};

        for (const auto& area : {a, arrow, b})
        {
            EXPECT_TRUE (header.getLocalBounds().contains (area)) << area.toString();
            EXPECT_GE (area.getWidth(), 20) << "big enough to hit";
            for (const auto& other : others)
                EXPECT_FALSE (area.intersects (other)) << area.toString() << " and " << other.toString();
        }
        // The right edge is exclusive, so equal numbers mean touching without overlap.
        EXPECT_LE (a.getRight(), arrow.getX());
        EXPECT_LE (arrow.getRight(), b.getX());

        // B is active: filled in the light text colour; A looks like the preset name's button.
        EXPECT_GT (shareNear (image, b.reduced (4), juce::Colour (Palette::lightText)), 0.5f);
        EXPECT_GT (shareNear (image, a.reduced (4), juce::Colour (Palette::background)), 0.5f);
        // A tolerance of 60 accepts channels from 195 up. In a 22 by 22 area, 1% of 484 pixels
        // means at least 5 must match.
        EXPECT_GT (shareNear (image, a.reduced (4), juce::Colours::white, 60), 0.01f) << "the letter A";
        EXPECT_GT (shareNear (image, arrow, juce::Colours::white, 60), 0.02f) << "the arrow is drawn";
    }
}
