/*
 * Collects a preset name and tags, hands them to the delegate and hides itself. Each edit of the
 * name runs hasUsableName() again to switch the save button, while the button and the Return key
 * both end in save(). The layout is derived from the component's size alone: a centred panel cut
 * into four equal rows.
 */
#include "ui/presets/SaveAsDialog.h"

#include "presets/PresetLibrary.h"
#include "ui/theme/Palette.h"
#include "ui/theme/SharedTypeface.h"

SaveAsDialog::SaveAsDialog (SaveAsDialogDelegate* d)
    : delegate (d)
{
    titleLabel.setText ("Save preset as...", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    nameField.setTextToShowWhenEmpty ("ENTER PRESET NAME...", juce::Colour (Palette::grey));
    nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (Palette::background).brighter (0.04f));
    nameField.setColour (juce::TextEditor::outlineColourId, juce::Colour (Palette::white));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (Palette::accentBlue));
    nameField.setFont (SharedTypeface::font (nameField.getFont().getHeight()));
    nameField.onTextChange = [this] { saveButton.setEnabled (hasUsableName()); };
    nameField.onReturnKey = [this] { save(); };
    addAndMakeVisible (nameField);

    tagSelector.singleRow = true;
    addAndMakeVisible (tagSelector);

    styleButton (saveButton, juce::Colour (Palette::accentBlue));
    styleButton (cancelButton, juce::Colour (Palette::grey));
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (saveButton);
    addAndMakeVisible (cancelButton);

    // No text change has been reported yet, so the button's first state is set by hand.
    saveButton.setEnabled (hasUsableName());
}

bool SaveAsDialog::hasUsableName() const
{
    // A name is stored only after it was made a legal file name; one that
    // nothing is left of ("   ", "..", "\\") could never be saved.
    return PresetLibrary::makeLegalPresetName (nameField.getText()).isNotEmpty();
}

void SaveAsDialog::save()
{
    // Return gets here even while the save button is disabled, so the name is tested again.
    if (delegate == nullptr || !hasUsableName())
        return;

    delegate->saveAs (nameField.getText(), tagSelector.getSelectedTags());
    setVisible (false);
}

void SaveAsDialog::resized()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // Half the width and two fifths of the height, centred: 800 x 500 gives a panel at (200, 150)
    // of 400 x 200, hence f = 50, g = 5 and hh = 2.5 below.
    panel = {(int) (0.25f * w), (int) (0.3f * h), (int) (w - 0.5f * w), (int) (h - 0.6f * h)};

    const float px = (float) panel.getX();
    const float py = (float) panel.getY();
    const float pw = (float) panel.getWidth();
    const float f = (float) panel.getHeight() / 4.0f;
    const float g = 0.1f * f;
    const float hh = g / 2.0f;

    titleLabel.setBounds ((int) px, (int) (py + hh), (int) pw, (int) (f - g));
    nameField.setBounds ((int) px, (int) (py + f + hh), (int) pw, (int) (f - g));
    // Setting the font alone would affect only text typed later; this also resizes what is already
    // in the field.
    nameField.applyFontToAllText (SharedTypeface::font (SharedTypeface::limitHeight (0.75f * f)));
    // Inset by 1.5 g above and below, against 0.5 g for the other rows: 35 high in a row of 50.
    tagSelector.setBounds ((int) px, (int) (py + 2.0f * f + 1.5f * g), (int) pw, (int) (f - 3.0f * g));
    saveButton.setBounds ((int) px, (int) (py + 3.0f * f + hh), (int) (pw / 2.0f - hh), (int) (f - g));
    cancelButton.setBounds ((int) (px + pw / 2.0f + hh), (int) (py + 3.0f * f + hh), (int) (pw / 2.0f - hh),
                            (int) (f - g));
}

void SaveAsDialog::visibilityChanged()
{
    if (isVisible())
    {
        // The order matters: toFront (true) can give the focus to the dialog itself, so the name
        // field takes it afterwards.
        toFront (true);
        nameField.grabKeyboardFocus();
    }
}
