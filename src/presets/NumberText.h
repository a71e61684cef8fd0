#pragma once

#include <juce_core/juce_core.h>

/**
    Numbers in text that comes from outside (state chunks, preset files), read
    exactly as the framework reads them, without the one input its reader
    cannot take: it gathers an exponent's digits in an int, and a long enough
    exponent ("1e9999999999") overflows it, which is undefined behaviour.
*/
class NumberText
{
public:
    /** The text with every exponent too long for the framework's reader cut
        to "9999" (with its sign): far past the range of a double either way,
        so the value read is the same infinity or zero. The text itself when
        there is none, which is always the case for text our writers wrote. */
    static juce::String withBoundedExponents (const juce::String& text);

    /** The number the framework reads from the text (0 when there is none,
        NaN and infinities as written), safe for any text. */
    static double read (const juce::String& text);
};
