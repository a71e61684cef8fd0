/*
 * Builds the plug-in's top bar and stands between the browser and the delegate that does the
 * preset work. Clicks and browser requests go out through the delegate; lists, selection, names
 * and slots come back through setPresetList, showSelection, showPresetName and showSlots. The name
 * on the preset button is kept apart from the library, so a sound without a preset there can still
 * show one. The delegate and the processor may be null, and requests are then dropped. The look is
 * shared by several buttons and must be detached from them before it is destroyed.
 */
#include "ui/presets/PluginHeader.h"

#include "presets/Preset.h"
#include "presets/PresetLibrary.h"
#include "processor/PluginProcessor.h"
#include "ui/theme/Palette.h"
#include "ui/theme/UIMetrics.h"
#include "ui/presets/CopyArrowPath.h"
#include "ui/presets/DicePath.h"
#include "ui/presets/MakerAddresses.h"
#include "ui/presets/UndoPath.h"

namespace
{
const juce::Colour transparent (0x00000000);

// One image serves the three button states, told apart by opacity: full normally, 0.9 under the
// mouse and 0.6 when pressed. The transparent overlay colour leaves the image untinted.
void setImages (juce::ImageButton& button, const juce::Image& image)
{
    button.setImages (false, true, true, image, 1.0f, transparent, image, 0.9f, transparent, image, 0.6f, transparent);
}
} // namespace

juce::Image PluginHeader::makeIconImage (const juce::Path& path, float thicknessFactor)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // The stroke is scaled for an icon shown about 30 pixels high: a factor of 1.5 gives 5 pixels
    // in this image of 100, which shrink to 1.5 on screen.
    g.strokePath (path, juce::PathStrokeType (100.0f / 30.0f * thicknessFactor, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
    return image;
}

PluginHeader::PluginHeader (juce::XmlElement* appLogo, juce::Image headerImage, juce::Image secondaryHeaderImage,
                            juce::XmlElement* makerLogo, std::vector<juce::String> presetTags, bool showsPackInfo,
                            juce::String productCode)
{
    if (appLogo != nullptr)
    {
        if (auto drawable = juce::Drawable::createFromSVG (*appLogo))
        {
            appButton = std::make_unique<juce::DrawableButton> ("APP", juce::DrawableButton::ImageStretched);
            // The button makes its own copy of the drawable, so the local one may go at the end of
            // this block.
            appButton->setImages (drawable.get());
            appButton->onClick = [this] { toggleAbout(); };
            addAndMakeVisible (*appButton);
        }
    }

    // Covers both a missing logo and one that could not be turned into a drawable; the plain image
    // then opens the About overlay in its place.
    if (appButton == nullptr)
    {
        setImages (headerImageButton, headerImage);
        headerImageButton.onClick = [this] { toggleAbout(); };
        addAndMakeVisible (headerImageButton);
    }

    if (makerLogo != nullptr)
        if (auto drawable = juce::Drawable::createFromSVG (*makerLogo))
            makerButton.setImages (drawable.get());
    makerButton.onClick = [] { openMakerSite(); };
    addAndMakeVisible (makerButton);

    productButton.setButtonText (juce::String (JucePlugin_Name) + "  v" + JucePlugin_VersionString);
    productButton.setColour (juce::TextButton::buttonColourId, transparent);
    productButton.setColour (juce::TextButton::textColourOnId, transparent);
    productButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
    productButton.onClick = [this] { toggleAbout(); };
    addAndMakeVisible (productButton);

    updateNotice.setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::accentRed));
    updateNotice.setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::accentRed));
    updateNotice.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
    updateNotice.onClick = [] { openMakerSite(); };
    // Added without being made visible: it appears only if the version check reports a newer
    // version.
    addChildComponent (updateNotice);

    for (auto* b : {&productButton, &updateNotice, &presetNameButton})
        b->setLookAndFeel (&look);

    const auto undoPath = UndoPath().getPath (0.0f, 0.0f, 100.0f, 100.0f);
    auto redoPath = undoPath;
    // Mirrors the icon within its 100-wide box: x becomes 100 - x, so a point at 20 moves to 80.
    redoPath.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f));
    setImages (diceButton, makeIconImage (DicePath().getPath (0.0f, 0.0f, 100.0f, 100.0f), 1.0f));
    setImages (undoButton, makeIconImage (undoPath, 1.5f));
    setImages (redoButton, makeIconImage (redoPath, 1.5f));
    // Both stay disabled until the editor's timer finds something to undo or redo.
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    diceButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->randomizeParameters();
    };
    undoButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->undo();
    };
    redoButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->redo();
    };
    for (auto* b : {&diceButton, &undoButton, &redoButton})
        addAndMakeVisible (*b);

    // The copy arrow points from the active slot to the other.
    const auto copyPath = CopyArrowPath().getPath (0.0f, 0.0f, 100.0f, 100.0f);
    auto copyBackPath = copyPath;
    copyBackPath.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f));
    // Both directions are drawn once here, and showSlots swaps between them. They must exist
    // before the showSlots call further down.
    copyToBImage = makeIconImage (copyPath, 1.5f);
    copyToAImage = makeIconImage (copyBackPath, 1.5f);
    slotAButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->slotSelected (0);
    };
    slotBButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->slotSelected (1);
    };
    copySlotButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->copySlot();
    };
    for (auto* b : {&slotAButton, &slotBButton})
        b->setLookAndFeel (&look);
    for (juce::Button* b : {(juce::Button*) &slotAButton, (juce::Button*) &copySlotButton, (juce::Button*) &slotBButton})
    {
        // The header listens to these three so that a context-menu click on one of them reaches
        // its own mouseDown.
        b->addMouseListener (this, false);
        addAndMakeVisible (*b);
    }
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (Palette::background));
    look.setColour (juce::PopupMenu::textColourId, juce::Colour (Palette::white));
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (Palette::grey));
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (Palette::white));
    // Gives the slot buttons their colours and the copy button its arrow before a delegate has
    // reported the real slot.
    showSlots (0);

    presetNameButton.setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::background));
    presetNameButton.setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::grey));
    presetNameButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
    presetNameButton.onClick = [this] { toggleBrowser(); };
    previousButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->previousPreset();
    };
    nextButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->nextPreset();
    };
    presetArea.addAndMakeVisible (previousButton);
    presetArea.addAndMakeVisible (presetNameButton);
    presetArea.addAndMakeVisible (nextButton);
    addAndMakeVisible (presetArea);

    browser = std::make_unique<PresetBrowser> (std::move (presetTags), showsPackInfo);
    // The browser reports to the header, which relays to its own delegate. Browser and overlay
    // start hidden and are not added as children here.
    browser->setDelegate (this);
    browser->setVisible (false);
    aboutOverlay = std::make_unique<AboutOverlay> (appLogo, secondaryHeaderImage);
    aboutOverlay->setVisible (false);

    // Asked only once a person can see the header: a host that builds the editor
    // just to describe it (a plug-in scanner, say) never reaches the network.
    versionCheck = std::make_unique<VersionCheck> (productCode, JucePlugin_VersionString,
                                                   [this] (bool newer)
                                                   {
                                                       // Records that an answer came, whether or not it
                                                       // brings up the notice. The callback uses this
                                                       // object, which is why the destructor drops the
                                                       // check first.
                                                       versionAnswered = true;
                                                       updateNotice.setVisible (newer);
                                                   });
}

PluginHeader::~PluginHeader()
{
    // Cancels a request still in flight and waits for its thread.
    versionCheck.reset();

    // These buttons are members too, and none may still point to the look when it is destroyed.
    for (auto* b : {&productButton, &updateNotice, &presetNameButton})
        b->setLookAndFeel (nullptr);
    for (auto* b : {&slotAButton, &slotBButton})
        b->setLookAndFeel (nullptr);
    for (juce::Button* b : {(juce::Button*) &slotAButton, (juce::Button*) &copySlotButton, (juce::Button*) &slotBButton})
        b->removeMouseListener (this);
}

void PluginHeader::visibilityChanged()
{
    startVersionCheckOnceShown();
}

void PluginHeader::parentHierarchyChanged()
{
    startVersionCheckOnceShown();
}

void PluginHeader::startVersionCheckOnceShown()
{
    // Both callbacks above can come repeatedly, so hasStarted() limits them to one start.
    // isShowing() also needs the parents to be visible, hence the check on hierarchy changes as
    // well.
    if (versionCheck != nullptr && !versionCheck->hasStarted() && isShowing())
        versionCheck->start();
}

juce::Button& PluginHeader::getAppButton()
{
    if (appButton != nullptr)
        return *appButton;
    return headerImageButton;
}

// Returns null while the header has no processor, so callers must test the result before using it.
PresetLibrary* PluginHeader::library() const
{
    return processor != nullptr ? &processor->getPresetLibrary() : nullptr;
}

void PluginHeader::setPresetList (const juce::Array<Preset*>& presets)
{
    // The array holds plain pointers that the header does not own. It must be replaced whenever
    // the library replaces its presets, because categorySelected reads through them.
    presetList = presets;
    browser->setPresetList (presets);
}

void PluginHeader::showSelection (int index)
{
    auto* lib = library();
    if (lib == nullptr)
        return;

    browser->showSelection (index, lib->selectedPreset);
    // The marked row belongs to the selected preset, the name to the current one. Without a
    // current preset the name shown before stays.
    if (lib->currentPreset != nullptr)
        shownName = lib->currentPreset->name;
    updatePresetNameLabel();
}

void PluginHeader::showPresetName (const juce::String& name)
{
    shownName = name;
    updatePresetNameLabel();
}

void PluginHeader::updatePresetNameLabel()
{
    // The asterisk is added for display and is not stored in shownName, so it cannot end up in the
    // name of a saved preset: "Bass" shows as "*Bass" when modified.
    const bool modified = processor != nullptr && processor->presetModified.load();
    presetNameButton.setButtonText (modified ? "*" + shownName : shownName);
}

void PluginHeader::showSlots (int activeSlot)
{
    // Anything but 1 counts as slot A, which keeps the index within the two buttons.
    shownSlot = activeSlot == 1 ? 1 : 0;

    for (int slot = 0; slot < 2; ++slot)
    {
        auto& button = getSlotButton (slot);
        const bool active = slot == shownSlot;
        // The active slot is filled in the light text colour; the other looks like the preset name's button.
        const auto fill = juce::Colour (active ? Palette::lightText : Palette::background);
        button.setColour (juce::TextButton::buttonColourId, fill);
        button.setColour (juce::TextButton::buttonOnColourId, fill);
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (active ? Palette::lightText : Palette::grey));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (active ? Palette::background : Palette::white));
    }

    const auto& arrow = shownSlot == 0 ? copyToBImage : copyToAImage;
    setImages (copySlotButton, arrow);
    copySlotButton.setName (shownSlot == 0 ? "COPY A TO B" : "COPY B TO A");
}

juce::PopupMenu PluginHeader::makeSlotMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    // Item numbers start at 1 because the menu returns 0 when it is dismissed without a choice.
    // The tick marks the active slot.
    menu.addItem (1, "SLOT A", true, shownSlot == 0);
    menu.addItem (2, "SLOT B", true, shownSlot == 1);
    menu.addSeparator();
    menu.addItem (3, shownSlot == 1 ? "COPY B TO A" : "COPY A TO B");
    return menu;
}

void PluginHeader::slotMenuItemChosen (int itemId)
{
    if (delegate == nullptr)
        return;

    // An item number is the slot plus one: item 2 selects slot 1, which is B. A dismissed menu
    // gives 0 and matches neither branch.
    if (itemId == 1 || itemId == 2)
        delegate->slotSelected (itemId - 1);
    else if (itemId == 3)
        delegate->copySlot();
}

void PluginHeader::mouseDown (const juce::MouseEvent& e)
{
    // Also called for the slot buttons, which leave this click to the header.
    if (e.mods.isPopupMenu())
        showSlotMenu();
}

void PluginHeader::showSlotMenu()
{
    // The menu answers later, and the editor may be closed while it is open. The safe pointer
    // turns null when the header is deleted, and the answer is then ignored.
    juce::Component::SafePointer<PluginHeader> safe (this);
    makeSlotMenu().showMenuAsync (juce::PopupMenu::Options(),
                                  [safe] (int result)
                                  {
                                      if (safe != nullptr)
                                          safe->slotMenuItemChosen (result);
                                  });
}

void PluginHeader::toggleBrowser()
{
    // Browser and About overlay share the stage: opening one hides the other.
    aboutOverlay->setVisible (false);
    browser->setVisible (!browser->isVisible());
    // Favourites are reloaded on opening, not on closing, which also renews the list the browser
    // shows.
    if (browser->isVisible() && delegate != nullptr)
        delegate->reloadFavourites();
}

void PluginHeader::toggleAbout()
{
    browser->setVisible (false);
    aboutOverlay->setVisible (!aboutOverlay->isVisible());
}

void PluginHeader::openMakerSite()
{
    juce::URL (MakerAddresses::homePage).launchInDefaultBrowser();
}

void PluginHeader::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int m = juce::jmax (1, (int) UIMetrics::margin());

    // With a margin of 5, a size of 1200 by 60 gives S 40, A 1190, C 297 and F 451. The preset
    // area is then a quarter of A, placed in the middle. The lower bounds of 0 keep sizes from
    // going negative in a very small header.
    const int S = juce::jmax (0, H - 4 * m);
    const int A = juce::jmax (0, W - 2 * m);
    const int C = A / 4;
    const int F = m + (A - C) / 2;

    getAppButton().setBounds (3 * m, 2 * m, S, S);
    makerButton.setBounds (A - S - m, 2 * m, S, S);

    presetArea.setBounds (F, 2 * m, C, S);
    const int N = (int) (0.6f * (float) S);
    previousButton.setBounds (0, 2 * m + (S - N) / 2, N, N);
    nextButton.setBounds (C - N, 2 * m + (S - N) / 2, N, N);
    // Relative to the preset area, between the two arrows: with C 297 and N 24 it starts at 26 and
    // is 243 wide, ending 4 pixels before the next arrow.
    presetNameButton.setBounds (N + 2, 0, juce::jmax (0, (C - N - 4) - (N + 2)), S);

    const int productX = 3 * m + S + 4;
    productButton.setBounds (productX, 2 * m, juce::jmax (0, F - productX - 4), S);
    // The notice takes the place of the product name and covers it while visible.
    updateNotice.setBounds (productButton.getBounds());

    // In the same example dice starts at 772, undo at 836 and redo at 876, where undo ends.
    diceButton.setBounds (F + C + N, 2 * m, S, S);
    undoButton.setBounds (diceButton.getRight() + N, 2 * m, S, S);
    redoButton.setBounds (undoButton.getRight(), 2 * m, S, S);

    // The A/B comparison right of redo, in the space before the maker logo.
    slotAButton.setBounds (redoButton.getRight() + N, 2 * m, S, S);
    copySlotButton.setBounds (slotAButton.getRight() + m, 2 * m, S, S);
    slotBButton.setBounds (copySlotButton.getRight() + m, 2 * m, S, S);
}

void PluginHeader::categorySelected (PresetCategory& category, int)
{
    if (delegate == nullptr)
        return;

    // This has to come first: the delegate filters the library and hands back a new list through
    // setPresetList, so the search below runs on the rows now shown.
    delegate->categorySelected (category);

    auto* lib = library();
    if (lib == nullptr || lib->selectedPreset == nullptr)
        return;

    for (int i = 0; i < presetList.size(); ++i)
    {
        // The filter may have moved the selected preset to another row, so it is looked up by name
        // and the first match is marked. With no match the browser's selection is not touched.
        if (presetList[i]->name == lib->selectedPreset->name)
        {
            browser->showSelection (i, lib->selectedPreset);
            break;
        }
    }
}

void PluginHeader::presetSelected (int row)
{
    if (delegate != nullptr)
        delegate->presetSelected (row);
}

void PluginHeader::saveRequested()
{
    auto* lib = library();
    if (delegate == nullptr || lib == nullptr)
        return;

    // A current preset is saved again under its own name and tags. Without one, as after restoring
    // a state whose preset was not found, the sound is saved under the shown name with the tags
    // chosen as the filter.
    if (lib->currentPreset != nullptr)
        delegate->savePreset (*lib->currentPreset);
    else
        delegate->savePresetAs (shownName, lib->selectedTags);
}

void PluginHeader::saveAsRequested (juce::String name, juce::StringArray tags)
{
    // The shown name changes only when the save succeeds and the saved preset
    // becomes current (showSelection); a failed save keeps the old one.
    if (delegate != nullptr)
        delegate->savePresetAs (name, tags);
}

void PluginHeader::deleteRequested()
{
    auto* lib = library();
    // Deletes the current preset, not merely a selected row; with no current preset the request
    // does nothing.
    if (delegate != nullptr && lib != nullptr && lib->currentPreset != nullptr)
        delegate->deletePreset (*lib->currentPreset);
}

void PluginHeader::tagsSelected (juce::StringArray tags)
{
    if (delegate != nullptr)
        delegate->tagsSelected (tags);
}

void PluginHeader::searchTextChanged (juce::String text)
{
    if (delegate != nullptr)
        delegate->searchTextChanged (text);
}

void PluginHeader::favouritesChanged()
{
    // The delegate then filters again, so the list this header holds may be replaced during the
    // call.
    if (delegate != nullptr)
        delegate->favouritesChanged();
}
