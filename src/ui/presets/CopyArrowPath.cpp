/*
 * Builds an open outline, meant to be stroked, of a shaft and a two-line head. In a 100 by 100 box
 * the shaft runs from x 28 to 72.
 */
#include "ui/presets/CopyArrowPath.h"

juce::Path CopyArrowPath::getPath (float x, float y, float width, float height)
{
    juce::Path p;
    const float cx = x + width * 0.5f;
    const float cy = y + height * 0.5f;
    const float half = 0.22f * height;
    const float head = 0.12f * height;

    p.startNewSubPath (cx - half, cy);
    p.lineTo (cx + half, cy);

    p.startNewSubPath (cx + half - head, cy - head);
    p.lineTo (cx + half, cy);
    p.lineTo (cx + half - head, cy + head);

    return p;
}
