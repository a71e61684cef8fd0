#pragma once

#include <juce_core/juce_core.h>

class Preset;
struct PresetCategory;

/** The preset commands the header and the browser ask for; the editor carries
    them out on the processor's preset library and refreshes the header. */
class PluginHeaderDelegate
{
public:
    virtual ~PluginHeaderDelegate() = default;

    /** A category row of the browser was chosen. */
    virtual void categorySelected (PresetCategory& category) = 0;
    /** A row of the filtered list the browser shows was chosen. */
    virtual void presetSelected (int index) = 0;
    virtual void previousPreset() = 0;
    virtual void nextPreset() = 0;
    /** Overwrite the given (current) preset with the current parameters. */
    virtual void savePreset (const Preset& preset) = 0;
    /** Save the current parameters under a name as typed, with lower-case tags. */
    virtual void savePresetAs (juce::String name, juce::StringArray tags) = 0;
    /** Delete the given user preset (only its name is used). */
    virtual void deletePreset (const Preset& preset) = 0;
    /** The browser's tag filter, lower-case tags. */
    virtual void tagsSelected (juce::StringArray tags) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    /** A favourite star was toggled; the preset's flag is already changed. */
    virtual void favouritesChanged() = 0;
    /** The dice button. */
    virtual void randomizeParameters() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    /** The browser is being opened: the favourites may have changed in another instance. */
    virtual void reloadFavourites() = 0;
    /** A slot of the A/B comparison was chosen (0 for A, 1 for B): switch to it unless it is active. */
    virtual void slotSelected (int slot) = 0;
    /** Copy the active slot's sound into the other slot. */
    virtual void copySlot() = 0;
};
