#pragma once

#include "ui/containers/Overlay.h"
#include "ui/look/PresetButtonLookAndFeel.h"
#include "ui/presets/BrowserListBoxModel.h"
#include "ui/presets/CategoriesSelector.h"
#include "ui/presets/ConfirmDialog.h"
#include "ui/presets/MessageDialog.h"
#include "ui/presets/PresetBrowserDelegate.h"
#include "ui/presets/PresetPackInfoView.h"
#include "ui/presets/SaveAsDialog.h"

#include <vector>

class Preset;
struct PresetCategory;

/** The preset browser overlay: categories, search and tags on the left, the
    filtered presets with their favourite stars on the right, and SAVE, SAVE AS...,
    DELETE and DONE below.

    It never changes the library itself: every action goes to its delegate (the
    header), which hands it to the editor. It keeps its lists and filter while hidden.
*/
class PresetBrowser : public Overlay,
                      public BrowserListBoxModelDelegate,
                      public ConfirmDialogDelegate,
                      public SaveAsDialogDelegate,
                      public CategoriesSelectorDelegate
{
public:
    PresetBrowser (std::vector<juce::String> presetTags, bool showsPackInfo);
    ~PresetBrowser() override;

    void setDelegate (PresetBrowserDelegate* d) { delegate = d; }

    /** The categories listed on the left (the editor passes the library's list once). */
    void setCategories (const juce::Array<PresetCategory*>& categories);
    /** The presets listed on the right: the library's filtered list. */
    void setPresetList (const juce::Array<Preset*>& presets);
    /** Selects a row of the presets list and shows what can be done with that preset. */
    void showSelection (int row, Preset* preset);
    /** Updates both lists' rows (after a rescan or a favourite change). */
    void refreshLists();
    /**
        Shows a filter that is already in force (a reopened editor): the search
        text and the category, without reporting either back as a user action.
        A null category shows no selected category row (all presets).
    */
    void showFilter (const juce::String& searchText, const PresetCategory* category);
    /** Tells the user that a preset file could not be saved or deleted. */
    void showFileProblem (const juce::String& message);

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    void itemSelected (BrowserListBoxModel& model, BrowserItem item, int row) override;
    void favouriteToggled() override;
    void confirmed (int mode) override;
    void saveAs (juce::String name, juce::StringArray tags) override;
    void tagsChanged (juce::StringArray tags) override;

    CategoriesSelector& getTagSelector() { return tagSelector; }
    juce::ListBox& getCategoriesList() { return categoriesList; }
    juce::ListBox& getPresetsList() { return presetsList; }
    BrowserListBoxModel& getPresetsModel() { return presetsModel; }
    juce::TextEditor& getSearchField() { return searchField; }
    juce::TextButton& getSaveButton() { return saveButton; }
    juce::TextButton& getSaveAsButton() { return saveAsButton; }
    juce::TextButton& getDeleteButton() { return deleteButton; }
    juce::TextButton& getDoneButton() { return doneButton; }
    ConfirmDialog& getConfirmDialog() { return confirmDialog; }
    SaveAsDialog& getSaveAsDialog() { return saveAsDialog; }
    MessageDialog& getMessageDialog() { return messageDialog; }
    PresetPackInfoView& getPackInfoView() { return packInfoView; }

private:
    void selectPresetRowQuietly (int row);
    void deselectPresetRowsQuietly();

    PresetBrowserDelegate* delegate = nullptr;
    std::vector<juce::String> tags;
    bool packInfoShown;
    juce::Rectangle<int> panel;

    PresetButtonLookAndFeel look;
    CategoriesSelector tagSelector;
    PresetPackInfoView packInfoView;
    BrowserListBoxModel categoriesModel {true};
    BrowserListBoxModel presetsModel {false};
    juce::ListBox categoriesList {"categories", &categoriesModel};
    juce::ListBox presetsList {"presets", &presetsModel};
    juce::TextEditor searchField;
    juce::TextButton saveButton {"SAVE"};
    juce::TextButton saveAsButton {"SAVE AS..."};
    juce::TextButton deleteButton {"DELETE"};
    juce::TextButton doneButton {"DONE"};
    ConfirmDialog confirmDialog {this};
    SaveAsDialog saveAsDialog {this};
    MessageDialog messageDialog;
};
