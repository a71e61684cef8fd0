/*
 * Lightens a colour by shrinking each channel's distance to white; a factor of 0.5 turns 100 into
 * 177.
 */
#include "ui/look/CommonLookAndFeel.h"

juce::Colour CommonLookAndFeel::brighten (juce::Colour colour, float factor)
{
    auto channel = [factor] (juce::uint8 c) { return (juce::uint8) (255.0f - (255.0f - (float) c) * factor); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}
