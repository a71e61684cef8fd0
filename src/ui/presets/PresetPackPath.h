#pragma once

#include "ui/theme/IconPath.h"

/** The folder outline the preset browser shows for archive folder and pack categories. */
class PresetPackPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
