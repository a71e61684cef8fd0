#pragma once

#include "ui/theme/IconPath.h"

/** The "open web page" icon: an open box with an arrow leaving it at the top right. */
class WebUrlPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
