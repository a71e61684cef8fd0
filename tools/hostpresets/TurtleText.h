#pragma once

#include <juce_core/juce_core.h>

/** Small helpers for writing Turtle, the text format of LV2 descriptions. */
namespace TurtleText
{
/** `text` as a Turtle string literal: in double quotes, with backslashes, quotes
    and line breaks escaped. */
juce::String quoted (const juce::String& text);
} // namespace TurtleText
