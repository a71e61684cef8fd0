/*
 * Builds three open strokes from fractions of the rectangle: a box with a gap at its top right
 * corner, a diagonal from the centre, and the arrow head around its end.
 */
#include "ui/presets/WebUrlPath.h"

juce::Path WebUrlPath::getPath (float x, float y, float width, float height)
{
    juce::Path p;
    const auto at = [=] (float fx, float fy) { return juce::Point<float> (x + fx * width, y + fy * height); };

    p.startNewSubPath (at (0.5f, 0.15f));
    p.lineTo (at (0.15f, 0.15f));
    p.lineTo (at (0.15f, 0.85f));
    p.lineTo (at (0.85f, 0.85f));
    p.lineTo (at (0.85f, 0.5f));

    p.startNewSubPath (at (0.5f, 0.5f));
    p.lineTo (at (0.85f, 0.15f));

    p.startNewSubPath (at (0.625f, 0.15f));
    p.lineTo (at (0.85f, 0.15f));
    p.lineTo (at (0.85f, 0.375f));
    return p;
}
