#pragma once

class Preset;
struct PresetCategory;

/** One row of a browser list: either a category or a preset (the other is null). */
struct BrowserItem
{
    PresetCategory* category = nullptr;
    Preset* preset = nullptr;
};
