/*
 * Escapes text for Turtle, backslashes first so later escapes stay single.
 */
#include "TurtleText.h"

juce::String TurtleText::quoted (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\r", "\\r") + "\"";
}
