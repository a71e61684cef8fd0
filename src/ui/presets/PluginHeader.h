#pragma once

#include "ui/look/PresetButtonLookAndFeel.h"
#include "ui/presets/AboutOverlay.h"
#include "ui/presets/ContextMenuButton.h"
#include "ui/presets/PluginHeaderDelegate.h"
#include "ui/presets/PresetBrowser.h"
#include "ui/presets/PresetBrowserDelegate.h"
#include "ui/presets/VersionCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class PluginProcessor;
class PresetLibrary;
class Preset;

/** The bar across the top of the editor: product name and version, the app and
    maker logos, the current preset's name between previous and next arrows, the
    dice, undo and redo buttons, and the A/B comparison: two slot buttons with
    the copy arrow between them (the active slot drawn filled; the arrow points
    from the active slot to the other). A right-click on the header or on the
    A/B buttons opens a menu with the same slot commands.

    It owns the preset browser and the About overlay (the editor places and shows
    them), asks the maker's site in the background, once it is first on screen,
    whether a newer version exists, and passes every preset command on to its
    PluginHeaderDelegate.
    Message thread only.
*/
class PluginHeader : public juce::Component, public PresetBrowserDelegate
{
public:
    PluginHeader (juce::XmlElement* appLogo, juce::Image headerImage, juce::Image secondaryHeaderImage,
                  juce::XmlElement* makerLogo, std::vector<juce::String> presetTags, bool showsPackInfo,
                  juce::String productCode);
    ~PluginHeader() override;

    /** The processor whose preset library the header reads; set by the editor. */
    void setProcessor (PluginProcessor* p) { processor = p; }
    void setDelegate (PluginHeaderDelegate* d) { delegate = d; }

    /** Hands the browser a copy of the filtered list and keeps one. */
    void setPresetList (const juce::Array<Preset*>& presets);
    /** Selects a row in the browser and shows the current preset's name. Only while a preset is current. */
    void showSelection (int index);
    /** Shows a name that is not (or no longer) a preset of the library. */
    void showPresetName (const juce::String& name);
    /** The shown name, with "*" in front while the parameters differ from the preset. */
    void updatePresetNameLabel();
    /** Shows which slot is active (0 for A, 1 for B) on the slot buttons and the copy arrow. */
    void showSlots (int activeSlot);
    int getShownSlot() const { return shownSlot; }
    /** The header's context menu: both slots (the active one ticked) and the copy. */
    juce::PopupMenu makeSlotMenu();
    /** Carries out a chosen item of makeSlotMenu (0, nothing chosen, does nothing). */
    void slotMenuItemChosen (int itemId);

    PresetBrowser& getBrowser() { return *browser; }
    AboutOverlay& getAboutOverlay() { return *aboutOverlay; }
    juce::ImageButton& getUndoButton() { return undoButton; }
    juce::ImageButton& getRedoButton() { return redoButton; }
    juce::ImageButton& getDiceButton() { return diceButton; }
    juce::TextButton& getPresetNameButton() { return presetNameButton; }
    juce::TextButton& getSlotButton (int slot) { return slot == 0 ? slotAButton : slotBButton; }
    juce::ImageButton& getCopySlotButton() { return copySlotButton; }
    juce::TextButton& getProductButton() { return productButton; }
    juce::TextButton& getUpdateNotice() { return updateNotice; }
    juce::ArrowButton& getPreviousButton() { return previousButton; }
    juce::ArrowButton& getNextButton() { return nextButton; }
    juce::Button& getAppButton();
    juce::DrawableButton& getMakerButton() { return makerButton; }
    const juce::String& getShownName() const { return shownName; }
    /** True once the version check has answered (whatever the answer). */
    bool hasVersionAnswer() const { return versionAnswered; }
    /** Asks the maker's site for the version, the first time the header is on
        screen; does nothing before that or after the first time. The header
        calls it when it is shown; the editor's timer too, because a host shows
        the editor without telling its children. */
    void startVersionCheckOnceShown();
    /** True once the header was on screen and asked the maker's site. */
    bool hasAskedForTheVersion() const { return versionCheck != nullptr && versionCheck->hasStarted(); }

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void categorySelected (PresetCategory& category, int row) override;
    void presetSelected (int row) override;
    void saveRequested() override;
    void saveAsRequested (juce::String name, juce::StringArray tags) override;
    void deleteRequested() override;
    void tagsSelected (juce::StringArray tags) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;

    /** Icon image of the header's buttons: the path in a 100 by 100 box, stroked in white. */
    static juce::Image makeIconImage (const juce::Path& path, float thicknessFactor);

private:
    PresetLibrary* library() const;
    void toggleBrowser();
    void toggleAbout();
    static void openMakerSite();
    void showSlotMenu();

    PluginProcessor* processor = nullptr;
    PluginHeaderDelegate* delegate = nullptr;
    juce::Array<Preset*> presetList;
    juce::String shownName {"DEFAULT"};
    int shownSlot = -1;
    bool versionAnswered = false;

    PresetButtonLookAndFeel look;
    std::unique_ptr<juce::DrawableButton> appButton;
    juce::ImageButton headerImageButton;
    juce::DrawableButton makerButton {"ORVALE", juce::DrawableButton::ImageStretched};
    juce::TextButton productButton;
    juce::TextButton updateNotice {"NEW VERSION AVAILABLE!"};
    juce::ImageButton diceButton, undoButton, redoButton;
    juce::Component presetArea;
    juce::ArrowButton previousButton {"previous", 0.5f, juce::Colours::white};
    juce::TextButton presetNameButton {"DEFAULT"};
    juce::ArrowButton nextButton {"next", 0.0f, juce::Colours::white};
    ContextMenuButton<juce::TextButton> slotAButton {"A"};
    ContextMenuButton<juce::TextButton> slotBButton {"B"};
    ContextMenuButton<juce::ImageButton> copySlotButton {"copy"};
    juce::Image copyToBImage, copyToAImage;
    std::unique_ptr<PresetBrowser> browser;
    std::unique_ptr<AboutOverlay> aboutOverlay;
    std::unique_ptr<VersionCheck> versionCheck;
};
