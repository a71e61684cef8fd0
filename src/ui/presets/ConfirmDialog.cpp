/*
 * Asks for a yes or no on deleting or overwriting a preset and hands a yes to the delegate, doing
 * nothing to the preset itself. The mode passed to setMode picks the question and the button
 * colour, and it is the same value that the confirm button later reports. Showing the dialog
 * brings it forward and gives the confirm button the keyboard focus; either button hides it again.
 */
#include "ui/presets/ConfirmDialog.h"

#include "ui/theme/Palette.h"

ConfirmDialog::ConfirmDialog (ConfirmDialogDelegate* d)
    : delegate (d)
{
    messageLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (messageLabel);

    styleButton (cancelButton, juce::Colour (Palette::grey));
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);

    confirmButton.onClick = [this]
    {
        // The mode is read at the moment of the click, so a setMode after construction is
        // honoured. The delegate runs before the dialog hides.
        if (delegate != nullptr)
            delegate->confirmed (mode);
        setVisible (false);
    };
    cancelButton.onClick = [this] { setVisible (false); };

    setMode (deleteMode);
}

void ConfirmDialog::setMode (int newMode)
{
    mode = newMode;

    juce::String buttonText, message;
    juce::Colour colour (0x00000000);

    if (mode == deleteMode)
    {
        buttonText = "DELETE";
        message = "Are you sure you want to delete this preset?";
        colour = juce::Colour (Palette::accentRed);
    }
    else if (mode == overwriteMode)
    {
        buttonText = "SAVE";
        // The wording is the product's own, typo included.
        message = "Are your sure you want to overwrite this preset?";
        colour = juce::Colour (Palette::accentBlue);
    }

    confirmButton.setButtonText (buttonText);
    messageLabel.setText (message, juce::dontSendNotification);
    styleButton (confirmButton, colour);
    repaint();
}

void ConfirmDialog::resized()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const int px = (int) (0.3f * w);
    const int py = (int) (0.4f * h);
    // At 500 by 200 the panel is 200 by 40 at (150, 80). The question gets the upper 19 pixels,
    // and the two buttons, 99 wide and 18 high, start at y 102 with a gap of 2 between them.
    panel = {px, py, (int) (w - 0.6f * w), (int) (h - 0.8f * h)};

    const float e = (float) panel.getHeight() * 0.5f;
    const float f = 0.1f * e;
    const float g = f * 0.5f;
    const float pw = (float) panel.getWidth();

    messageLabel.setBounds (panel.getX(), panel.getY(), panel.getWidth(), (int) (e - g));
    const int buttonY = (int) ((float) panel.getY() + e + f);
    confirmButton.setBounds (panel.getX(), buttonY, (int) (pw / 2.0f - g), (int) (e - f));
    cancelButton.setBounds ((int) ((float) panel.getX() + pw / 2.0f + g), buttonY, (int) (pw / 2.0f - g),
                            (int) (e - f));
}

void ConfirmDialog::visibilityChanged()
{
    if (isVisible())
    {
        toFront (true);
        confirmButton.grabKeyboardFocus();
    }
}
