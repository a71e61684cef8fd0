#pragma once

#include <juce_graphics/juce_graphics.h>

/** Base of the small vector icons stroked in captions and on the preset pages. */
class IconPath
{
public:
    virtual ~IconPath() = default;

    /** The icon fitted to the rectangle (x, y, width, height); may be empty. */
    virtual juce::Path getPath (float x, float y, float width, float height) = 0;
};
