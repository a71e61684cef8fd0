#include "ui/presets/UndoPath.h"

juce::Path UndoPath::getPath (float x, float y, float width, float height)
{
    juce::Path p;
    const float cx = x + width * 0.5f;
    const float tip = cx - 0.2f * height;

    p.startNewSubPath (tip, y + 0.3f * height);
    p.lineTo (cx - 0.08f * height, y + 0.24f * height);
    p.lineTo (cx - 0.08f * height, y + 0.36f * height);
    p.closeSubPath();

    // The shaft leaves the arrow head, turns down the right-hand side and comes back.
    p.startNewSubPath (tip, y + 0.3f * height);
    p.lineTo (cx, y + 0.3f * height);
    const float radius = 0.2f * height;
    p.addCentredArc (cx, y + 0.5f * height, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::pi, false);
    p.lineTo (cx - 0.14f * height, y + 0.7f * height);

    return p;
}
