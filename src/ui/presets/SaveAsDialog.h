#pragma once

#include "ui/presets/CategoriesSelector.h"
#include "ui/presets/Dialog.h"

/** Receives the name and tags chosen in a SaveAsDialog. */
class SaveAsDialogDelegate
{
public:
    virtual ~SaveAsDialogDelegate() = default;

    /** The name as typed (never empty, and never one that is empty once made legal) and a copy of the selected
     * lower-case tags. */
    virtual void saveAs (juce::String name, juce::StringArray tags) = 0;
};

/** Asks for the name and tags under which to save the current sound. SAVE (and
    Return) work only for a name that is still a name once it is made a legal file
    name: one of blanks, dots or separators alone is refused here. */
class SaveAsDialog : public Dialog
{
public:
    /** The delegate may be null; the dialog then only hides. */
    explicit SaveAsDialog (SaveAsDialogDelegate* delegate);

    void resized() override;
    void visibilityChanged() override;

    juce::TextEditor& getNameField() { return nameField; }
    CategoriesSelector& getTagSelector() { return tagSelector; }
    juce::TextButton& getSaveButton() { return saveButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::Label& getTitleLabel() { return titleLabel; }

    /** Whether the typed name leaves something to save under. */
    bool hasUsableName() const;

private:
    void save();

    SaveAsDialogDelegate* delegate;
    juce::Label titleLabel;
    juce::TextEditor nameField;
    CategoriesSelector tagSelector;
    juce::TextButton saveButton {"SAVE"};
    juce::TextButton cancelButton {"CANCEL"};
};
