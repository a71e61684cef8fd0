#pragma once

#include "ui/theme/IconPath.h"

/** The undo icon: an arrow head on a half-turn arc; mirrored left to right it is the redo icon. */
class UndoPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
