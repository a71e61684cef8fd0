/*
 * Copies the text character by character, shortening overlong exponents on the way, so that read
 * can pass the result to getDoubleValue.
 */
#include "NumberText.h"

juce::String NumberText::withBoundedExponents (const juce::String& text)
{
    // An exponent of this many significant digits or more may not fit an int.
    constexpr int longestSafeExponent = 5;

    if (!text.containsAnyOf ("eE"))
        return text;

    juce::String result;
    auto remaining = text.getCharPointer();
    bool changed = false;

    while (!remaining.isEmpty())
    {
        const auto c = remaining.getAndAdvance();
        result += juce::String::charToString (c);

        if (c != 'e' && c != 'E')
            continue;

        if (*remaining == '+' || *remaining == '-')
            result += juce::String::charToString (remaining.getAndAdvance());

        // Leading zeros are copied but not counted: "1e0000012" has two significant digits and
        // stays as it is.
        while (*remaining == '0')
            result += juce::String::charToString (remaining.getAndAdvance());

        // Counts ahead on a second pointer; the digits of a short exponent are left for the outer
        // loop to copy.
        auto digits = remaining;
        int count = 0;
        while (digits.isDigit())
        {
            ++digits;
            ++count;
        }

        // "1e-123456" has six digits and becomes "1e-9999".
        if (count >= longestSafeExponent)
        {
            result += "9999";
            remaining = digits;
            changed = true;
        }
    }

    return changed ? result : text;
}

double NumberText::read (const juce::String& text)
{
    return withBoundedExponents (text).getDoubleValue();
}
