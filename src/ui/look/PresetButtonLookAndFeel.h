#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Rounded buttons and labels of the header, the preset pages and the control
    editor overlay. Colours come from the standard text-button colour ids of the
    component being drawn, so one instance serves differently coloured buttons.
*/
class PresetButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getLabelFont (juce::Label&) override;
    /** The header's context menu, in the editor's typeface. */
    juce::Font getPopupMenuFont() override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
};
