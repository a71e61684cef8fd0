/*
 * Shows a message until OK hides it. showMessage stores the text and makes the dialog visible,
 * which moves the keyboard focus to the button. The text is painted rather than held in a label,
 * in the area that resized() sets aside for it.
 */
#include "ui/presets/MessageDialog.h"

#include "ui/theme/Palette.h"
#include "ui/theme/SharedTypeface.h"

MessageDialog::MessageDialog()
{
    styleButton (okButton, juce::Colour (Palette::accentBlue));
    okButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (okButton);
}

void MessageDialog::showMessage (const juce::String& text)
{
    message = text;
    setVisible (true);
    toFront (true);
    repaint();
}

void MessageDialog::paint (juce::Graphics& g)
{
    Dialog::paint (g);

    const auto lineHeight = (float) messageArea.getHeight() / 3.0f;
    g.setColour (juce::Colour (Palette::white));
    // The font follows a third of the text area's height, so that three lines fit: an area 76 high
    // gives lines of about 25 and a font height near 20 before the limit.
    g.setFont (SharedTypeface::font (SharedTypeface::limitHeight (0.8f * lineHeight)));
    g.drawFittedText (message, messageArea, juce::Justification::centred, 3);
}

void MessageDialog::resized()
{
    // Two thirds of the panel for the text, the last third for the button.
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    panel = {(int) (0.25f * w), (int) (0.3f * h), (int) (w - 0.5f * w), (int) (h - 0.6f * h)};

    // A panel 120 high has rows of 40 and a gap of 4: the text takes 76, and the button starts 84
    // down and is 36 high, ending at the panel's lower edge.
    const float row = (float) panel.getHeight() / 3.0f;
    const float gap = 0.1f * row;
    const float buttonWidth = (float) panel.getWidth() / 2.0f;

    messageArea = {panel.getX(), panel.getY(), panel.getWidth(), (int) (2.0f * row - gap)};
    okButton.setBounds ((int) ((float) panel.getX() + buttonWidth / 2.0f),
                        (int) ((float) panel.getY() + 2.0f * row + gap), (int) buttonWidth, (int) (row - gap));
}

void MessageDialog::visibilityChanged()
{
    if (isVisible())
    {
        toFront (true);
        okButton.grabKeyboardFocus();
    }
}
