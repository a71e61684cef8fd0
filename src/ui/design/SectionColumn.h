#pragma once

#include <cstdint>
#include <vector>

/** One control's place in a section column, in the column's height units. */
struct SectionItem
{
    int32_t parameterIndex = 0;
    float heightUnits = 1.0f;
    float gapUnitsBefore = 0.0f;
    /** Width as a fraction of the column's width; above 1 spills into the columns to the right. */
    float widthFraction = 1.0f;
};

/** A column of a section: items laid out top to bottom; columns share the width by weight. */
struct SectionColumn
{
    std::vector<SectionItem> items;
    float widthWeight = 1.0f;
};
