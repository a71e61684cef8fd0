#pragma once

#include "ui/theme/IconPath.h"

/** The dice icon of the header's randomise button: a rounded square with five dots. */
class DicePath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
