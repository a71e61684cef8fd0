#pragma once

#include "ui/presets/BrowserItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The icon at the start of a browser row: a favourite star for presets (the
    toggle), the category's picture or symbol for categories (not clickable).
    Buttons already carry a settable tooltip. */
class BrowserItemButton : public juce::ToggleButton
{
public:
    BrowserItemButton() = default;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    BrowserItem item;
};
