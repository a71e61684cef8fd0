#pragma once

#include "ui/theme/IconPath.h"

/** The favourite star of the preset browser: five points, the first straight up. */
class StarPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
