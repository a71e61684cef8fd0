#pragma once

#include "ui/presets/PluginHeaderDelegate.h"

#include <juce_core/juce_core.h>

class PluginProcessor;
class PluginHeader;
class PresetLibrary;

/** The editor's side of the preset commands: carries out what the header and the
    browser ask for on the processor's preset library, then brings the header's
    list, selection and name up to date.

    The editor owns one, makes it the header's delegate and calls timerTick() from
    its timer. Message thread only; it keeps no state of its own.
*/
class EditorPresetCommands : public PluginHeaderDelegate
{
public:
    EditorPresetCommands (PluginProcessor& processor, PluginHeader& header);

    /** Brings a freshly built header up to date: the restored state's name or the
        current selection, the category list and the filtered presets. */
    void editorOpened();

    /** The preset duties of the editor's timer: restored state, list changes,
        the A/B slots, the modified mark and the undo and redo buttons. */
    void timerTick();

    /** Gives the header the filtered list and, when a preset is selected, its row. */
    void refreshPresetList();

    /** The file a user preset of this name is saved in, created empty when missing. */
    juce::File getUserPresetFile (const juce::String& name);

    void categorySelected (PresetCategory& category) override;
    void presetSelected (int index) override;
    void previousPreset() override;
    void nextPreset() override;
    void savePreset (const Preset& preset) override;
    void savePresetAs (juce::String name, juce::StringArray tags) override;
    void deletePreset (const Preset& preset) override;
    void tagsSelected (juce::StringArray tags) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;
    void randomizeParameters() override;
    void undo() override;
    void redo() override;
    void reloadFavourites() override;
    void slotSelected (int slot) override;
    void copySlot() override;

private:
    void showSelectedPreset();
    void showRestoredState();
    /** Shows the active slot and, after a switch or its undo, the live sound's preset name. */
    void showSlots (bool withName);
    /** Shows the library's text about a save or delete that the disk refused, if any. */
    void showFileProblem();

    PluginProcessor& processor;
    PresetLibrary& library;
    PluginHeader& header;
};
