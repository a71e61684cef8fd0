#pragma once

#include "ui/look/CommonLookAndFeel.h"

/**
    Draws toggle buttons (radio groups, switches, page buttons) either as text or
    as a small vector icon named by the button's text ("sin", "lowpass", ...).
    Text buttons get a flat background and black text.
*/
class ButtonLookAndFeel : public CommonLookAndFeel
{
public:
    juce::String onText { "ON" };
    juce::String offText { "OFF" };
    bool useCustomColours = false;
    /** Content when on, content when off, fill when on, outline and gradient base when off. */
    uint32_t colours[4] = { 0xff000000, 0xff000000, 0xff000000, 0xff000000 };
    bool square = false;
    bool iconMode = false;
    bool outline = true;
    bool gradient = false;
    bool largeFont = false;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /**
        The icon called name, fitted to an area of the given size whose top-left is
        (x, y). An unknown name gives an empty path.
    */
    static juce::Path createIcon (const juce::String& name, float x, float y, float width, float height);

private:
    juce::Font buttonFont (int buttonHeight) const;
};
