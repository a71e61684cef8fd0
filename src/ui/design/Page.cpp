/*
 * Lays out sections in rows: the constructor sums the weights once, and resized turns them into
 * pixels.
 */
#include "ui/design/Page.h"

#include "ui/design/Section.h"

#include <map>

Page::Page (std::vector<PageItem> pageItems, juce::String pageName)
    : items (std::move (pageItems))
    , name (std::move (pageName))
{
    std::map<int32_t, float> rowWidths;
    std::map<int32_t, float> rowHeights;
    for (const auto& item : items)
    {
        if (item.section != nullptr)
            addAndMakeVisible (item.section);
        rowWidths[item.row] += item.widthWeight;
        // Overwrites rather than adds, so a row counts once: two items of height 1 in one row give
        // 1, not 2.
        rowHeights[item.row] = item.heightWeight;
    }
    for (const auto& [row, width] : rowWidths)
        maxRowWidth = juce::jmax (maxRowWidth, width);
    for (const auto& [row, height] : rowHeights)
        totalHeight += height;
}

void Page::resized()
{
    if (maxRowWidth <= 0.0f || totalHeight <= 0.0f)
        return;

    float x = 0.0f, y = 0.0f, previousHeight = 0.0f;
    int32_t currentRow = 0;
    for (const auto& item : items)
    {
        // Items of one row must be adjacent in the list, as each change of row moves down by the
        // last item's height.
        if (item.row != currentRow)
        {
            currentRow = item.row;
            x = 0.0f;
            y += previousHeight;
        }
        // Divides by the widest row, so a narrower row leaves space at its right.
        const auto width = (float) getWidth() * item.widthWeight / maxRowWidth;
        const auto height = (float) getHeight() * item.heightWeight / totalHeight;
        if (item.section != nullptr)
            item.section->setBounds ((int) x, (int) y, (int) width, (int) height);
        x += width;
        previousHeight = height;
    }
}
