#pragma once

#include <cstdint>

class Section;

/** A section's place on a page. Items with the same row stand side by side. */
struct PageItem
{
    Section* section = nullptr;
    float widthWeight = 1.0f;
    int32_t row = 0;
    float heightWeight = 1.0f;
};
