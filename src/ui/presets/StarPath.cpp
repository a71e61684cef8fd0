#include "ui/presets/StarPath.h"

juce::Path StarPath::getPath (float x, float y, float width, float height)
{
    juce::ignoreUnused (width);
    juce::Path p;
    // Centred on a square of the box's height: rows are wider than they are tall.
    p.addStar ({x + height * 0.5f, y + height * 0.5f}, 5, 0.15f * height, 0.35f * height, 0.0f);
    return p;
}
