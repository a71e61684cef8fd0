/*
 * Outlines a square and five dots, sized by the height and centred in the given box, as one path
 * to be stroked.
 */
#include "ui/presets/DicePath.h"

juce::Path DicePath::getPath (float x, float y, float width, float height)
{
    juce::Path p;
    const float cx = x + width * 0.5f;
    const float cy = y + height * 0.5f;
    const float side = 0.64f * height;

    p.addRoundedRectangle (cx - side * 0.5f, cy - side * 0.5f, side, side, 0.1f * side);

    const float dotRadius = 0.02f * height;
    // For a height of 100 the side is 64, so the square spans 18 to 82 and the outer dots sit 16
    // from the centre, at 34 and 66.
    const float offset = side / 4.0f;
    const juce::Point<float> dots[] = {{cx, cy},
                                       {cx - offset, cy - offset},
                                       {cx + offset, cy - offset},
                                       {cx - offset, cy + offset},
                                       {cx + offset, cy + offset}};

    // A stroked circle this small reads as a solid dot.
    for (const auto& dot : dots)
    {
        p.startNewSubPath (dot);
        // The false keeps the arc in the subpath begun at the dot's centre.
        p.addCentredArc (dot.x, dot.y, dotRadius, dotRadius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, false);
    }

    return p;
}
