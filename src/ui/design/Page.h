#pragma once

#include "ui/design/PageItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    One page of the editor: sections in rows, each row's sections side by side
    with widths in proportion to their weights.
*/
class Page : public juce::Component
{
public:
    Page (std::vector<PageItem> items, juce::String name);

    void resized() override;

    std::vector<PageItem> items;
    juce::String name;
    /** The sum of width weights of the widest row. */
    float maxRowWidth = 0.0f;
    /** The sum over rows of the height weight of each row's last item. */
    float totalHeight = 0.0f;
};
