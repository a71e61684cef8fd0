#pragma once

#include "ui/presets/Dialog.h"

/** Receives the user's answer of a ConfirmDialog. */
class ConfirmDialogDelegate
{
public:
    virtual ~ConfirmDialogDelegate() = default;

    /** The user confirmed; mode is the dialog's mode (ConfirmDialog::deleteMode or overwriteMode). */
    virtual void confirmed (int mode) = 0;
};

/** Asks whether to delete or to overwrite the selected preset. */
class ConfirmDialog : public Dialog
{
public:
    enum Mode
    {
        deleteMode = 0,
        overwriteMode = 1
    };

    /** The delegate may be null; the dialog then only hides. */
    explicit ConfirmDialog (ConfirmDialogDelegate* delegate);

    /** Sets the question and the confirm button for a mode; an unknown mode leaves both empty. */
    void setMode (int newMode);
    int getMode() const { return mode; }

    void resized() override;
    void visibilityChanged() override;

    juce::Label& getMessageLabel() { return messageLabel; }
    juce::TextButton& getConfirmButton() { return confirmButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }

private:
    ConfirmDialogDelegate* delegate;
    juce::Label messageLabel;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton {"CANCEL"};
    int mode = deleteMode;
};
