#pragma once

#include "ui/theme/IconPath.h"

/** The icon of the header's slot copy button: an arrow pointing right, from
    slot A to slot B; mirrored left to right it copies B into A. */
class CopyArrowPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
