#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Parameter;

/**
    What every control look needs: the accent colour of its section, the
    parameter it shows and whether an enable rule has disabled it. Each container
    owns its own instance, so these values are per control.
*/
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    uint32_t accentColour = 0xff00b8f8;
    const Parameter* parameter = nullptr;
    bool disabled = false;

protected:
    /** Each channel c becomes 255 - (255 - c) * factor; alpha is kept. */
    static juce::Colour brighten (juce::Colour colour, float factor);
};
