/*
 * Builds a folder outline as one closed shape of six corners, each placed as a fraction of the
 * rectangle, so it stretches with both sides.
 */
#include "ui/presets/PresetPackPath.h"

juce::Path PresetPackPath::getPath (float x, float y, float width, float height)
{
    juce::Path p;
    p.startNewSubPath (x + 0.18f * width, y + 0.25f * height);
    p.lineTo (x + 0.18f * width, y + 0.75f * height);
    p.lineTo (x + 0.82f * width, y + 0.75f * height);
    p.lineTo (x + 0.82f * width, y + 0.33f * height);
    p.lineTo (x + 0.5f * width, y + 0.33f * height);
    p.lineTo (x + 0.5f * width, y + 0.25f * height);
    p.closeSubPath();
    return p;
}
