#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

/**
    A group of presets the browser can show: every preset (ALL), the user's own
    (USER), the favourites (FAVOURITES), or a folder of the embedded factory archive.

    Categories are owned by the PresetLibrary and live as long as it does, so the
    editor may keep plain pointers to them.
*/
struct PresetCategory
{
    /** The kinds of category, in the order the browser lists them. */
    enum Type
    {
        allPresets = 0,
        userPresets = 1,
        favourites = 2,
        pack = 3,
        archiveFolder = 4
    };

    /** Key used for filtering and in the favourites file ("ALL", "USER", "FAVOURITES", "FACTORY", ...). */
    juce::String name;
    /** One of the Type values. */
    int categoryType = allPresets;
    /** Title the browser shows for the category; empty for most categories. */
    juce::String displayName;
    /** Longer text the browser shows under the title; empty for most categories. */
    juce::String description;
    /** Page of a preset pack on the maker's site; empty when unknown. */
    juce::URL webUrl;
    /** Picture of the category; null when it has none. */
    juce::Image image;
    /** Number of presets found in an archive folder; 0 for the other kinds. */
    int presetCount = 0;
};
