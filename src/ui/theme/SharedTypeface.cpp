/*
 * Supplies fonts of any requested height from one typeface built out of embedded data; a height of
 * 0 becomes 0.1.
 */
#include "ui/theme/SharedTypeface.h"

#include "OrvaleBinaryData.h"

juce::Typeface::Ptr SharedTypeface::get()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        OrvaleBinaryData::OswaldLight_ttf, (size_t) OrvaleBinaryData::OswaldLight_ttfSize);
    return typeface;
}

juce::Font SharedTypeface::font (float height)
{
    return juce::Font (get()).withHeight (limitHeight (height));
}
