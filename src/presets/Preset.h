#pragma once

#include "PresetCategory.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>

/**
    One entry of the preset library: a name, the parameter state it applies, and
    the categories and tags under which the browser lists it.

    Presets are owned by the PresetLibrary. A rescan of the user folder replaces
    the user presets, so pointers to user presets must not be kept across calls
    that rescan (saving, deleting); the library's own pointers are kept valid.
*/
class Preset
{
public:
    /** Upper-case name as listed ("LOW PASS"), or "DEFAULT" for the built-in default. */
    juce::String name;
    /** The category the preset came from (a factory folder, USER, or ALL for the default). */
    PresetCategory* category = nullptr;
    /** The parameter state this preset applies (a private copy). */
    juce::ValueTree tree;
    bool isDefault = false;
    bool isUser = false;
    bool isFavourite = false;
    /** Names of the categories the preset is listed under; always starts with "ALL". */
    juce::StringArray memberships;
    /** The preset's tags, as written in its file. */
    juce::StringArray tags;
    /** Additional texts the parser was asked to keep, by key. */
    std::map<juce::String, juce::String> extraTexts;

    /** Marks or unmarks the preset as a favourite, keeping its memberships in step. */
    void setFavourite (bool shouldBeFavourite)
    {
        isFavourite = shouldBeFavourite;
        memberships.removeString ("FAVOURITES");

        if (shouldBeFavourite)
            memberships.add ("FAVOURITES");
    }
};
