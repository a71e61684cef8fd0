#pragma once

#include "ui/presets/Dialog.h"

/** Tells the user that a preset file could not be written or deleted, with one OK
    button that hides it. The browser shows it over its own panel; it changes
    nothing itself. The message is drawn on up to three lines. */
class MessageDialog : public Dialog
{
public:
    MessageDialog();

    /** Sets the text and shows the dialog in front of the browser's other children. */
    void showMessage (const juce::String& message);
    const juce::String& getMessage() const { return message; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    juce::TextButton& getOkButton() { return okButton; }

private:
    juce::String message;
    juce::Rectangle<int> messageArea;
    juce::TextButton okButton {"OK"};
};
