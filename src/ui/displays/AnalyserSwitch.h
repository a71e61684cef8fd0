#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A switch in the pad's corner ("SPECTRUM", "HQ"): its name, right-aligned
    in the pad's accent colour, full when on and faint when off. A click
    toggles it. */
class AnalyserSwitch : public juce::Button
{
public:
    explicit AnalyserSwitch (const juce::String& caption = "SPECTRUM", bool initiallyOn = true);

    /** The pad's accent colour. */
    juce::Colour colour {0xff00b8f8};

    /** The font the switch draws with (the pad's value-label font); sets its width too. */
    void setFont (const juce::Font& font);
    /** Width of the text in the current font, in pixels. */
    int getTextWidth() const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Font font;
};
