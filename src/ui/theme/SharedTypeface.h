#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The editor's one typeface: the embedded Oswald Light, created on first use
    and kept for the life of the process so that every caption, title and value
    text shares the same glyph cache.
*/
class SharedTypeface
{
public:
    /** The process-wide typeface instance. Message thread only. */
    static juce::Typeface::Ptr get();

    /** Oswald Light at the given height, the height limited to 0.1 ... 10000. */
    static juce::Font font (float height);

    /** Limits a font height to the range every drawing site accepts. */
    static float limitHeight (float height) { return juce::jlimit (0.1f, 10000.0f, height); }
};
