/*
 * Carries out the header's requests on the preset library and then pushes the outcome back into
 * the header. Changes that arise elsewhere come in through flags on the processor, which
 * timerTick() polls and clears with exchange, so that one change is handled once. After a change
 * of filter or files the header gets the new list first and the selected row second, because the
 * row refers to that list.
 */
#include "ui/presets/EditorPresetCommands.h"

#include "presets/Preset.h"
#include "presets/PresetLibrary.h"
#include "presets/SoundSlots.h"
#include "processor/PluginProcessor.h"
#include "ui/presets/PluginHeader.h"

EditorPresetCommands::EditorPresetCommands (PluginProcessor& p, PluginHeader& h)
    : processor (p)
    , library (p.getPresetLibrary())
    , header (h)
{
}

void EditorPresetCommands::editorOpened()
{
    // Taking the flag here keeps the first timer tick from showing the same restored state again.
    // The slot flag is cleared for the same reason, as the slots are drawn right below.
    const bool restored = processor.stateRestored.exchange (false);
    processor.slotsChanged = false;
    showSlots (false);

    if (restored)
        showRestoredState();
    else if (library.currentPreset != nullptr)
        header.showSelection (library.selectedIndex);

    juce::Array<PresetCategory*> categories;
    for (auto* c : library.categories)
        categories.add (c);
    header.getBrowser().setCategories (categories);
    header.getBrowser().getTagSelector().setSelectedTags (library.selectedTags);
    // The library's whole filter is still in force: show it, so that what limits
    // the list (and the header's previous and next) is always visible.
    header.getBrowser().showFilter (library.searchText, library.selectedCategory);

    refreshPresetList();
}

void EditorPresetCommands::showRestoredState()
{
    // When the restored preset was not found, there is no row to mark, so the stored name alone is
    // shown.
    if (!processor.restoredPresetFound.load())
        header.showPresetName (processor.restoredPresetName);
    else if (library.currentPreset != nullptr)
        header.showSelection (library.selectedIndex);
}

void EditorPresetCommands::timerTick()
{
    const bool restored = processor.stateRestored.exchange (false);

    if (restored)
        showRestoredState();

    // A restored state's name was shown just now; a switch shows its own.
    if (processor.slotsChanged.exchange (false))
        showSlots (!restored);

    if (processor.presetListChanged.exchange (false))
        refreshPresetList();

    // The exchange comes first in the condition, so the request is used up even when there is no
    // current preset to show.
    if (processor.headerRefreshPending.exchange (false) && library.currentPreset != nullptr)
        header.updatePresetNameLabel();

    const bool canUndo = library.canUndo();
    const bool canRedo = library.canRedo();
    if (header.getUndoButton().isEnabled() != canUndo)
        header.getUndoButton().setEnabled (canUndo);
    if (header.getRedoButton().isEnabled() != canRedo)
        header.getRedoButton().setEnabled (canRedo);
}

void EditorPresetCommands::refreshPresetList()
{
    header.setPresetList (library.getFilteredPresets());
    if (library.selectedPreset != nullptr)
        header.showSelection (library.selectedIndex);
}

juce::File EditorPresetCommands::getUserPresetFile (const juce::String& name)
{
    return library.getUserPresetFile (name);
}

void EditorPresetCommands::showSelectedPreset()
{
    if (library.selectedPreset != nullptr)
        header.showSelection (library.selectedIndex);
}

void EditorPresetCommands::categorySelected (PresetCategory& category)
{
    library.setSelectedCategory (&category);
    refreshPresetList();
}

void EditorPresetCommands::presetSelected (int index)
{
    // The row is marked only if the library accepted the index and now has a selected preset.
    if (library.presetSelected (index) && library.selectedPreset != nullptr)
        header.showSelection (index);
}

void EditorPresetCommands::previousPreset()
{
    if (library.previousPreset())
        showSelectedPreset();
}

void EditorPresetCommands::nextPreset()
{
    if (library.nextPreset())
        showSelectedPreset();
}

void EditorPresetCommands::savePreset (const Preset& preset)
{
    // The preset is replaced by the rescan that saving does: keep what is needed first.
    const auto name = preset.name;
    const auto tags = preset.tags;
    savePresetAs (name, tags);
}

void EditorPresetCommands::savePresetAs (juce::String name, juce::StringArray tags)
{
    const bool applied = library.savePresetAs (name, tags);
    // The list is renewed whether or not the save succeeded, before the new selection or the
    // problem is shown.
    header.setPresetList (library.getFilteredPresets());
    if (applied)
        showSelectedPreset();
    else
        showFileProblem();
}

void EditorPresetCommands::showFileProblem()
{
    if (library.getLastFileProblem().isNotEmpty())
        header.getBrowser().showFileProblem (library.getLastFileProblem());
}

void EditorPresetCommands::deletePreset (const Preset& preset)
{
    // The header passes the library's own current preset, so the copy keeps the name and tags
    // independent of that object while the library deletes.
    const Preset copy = preset;
    if (!library.deletePreset (copy))
    {
        // A refused delete returns here and leaves the header's list and the browser as they were.
        showFileProblem();
        return;
    }

    header.setPresetList (library.getFilteredPresets());
    header.getBrowser().refreshLists();
}

void EditorPresetCommands::tagsSelected (juce::StringArray tags)
{
    library.setSelectedTags (tags);
    refreshPresetList();
}

void EditorPresetCommands::searchTextChanged (juce::String text)
{
    library.setSearchText (text);
    refreshPresetList();
}

void EditorPresetCommands::favouritesChanged()
{
    refreshPresetList();
    library.favouritesChanged();
}

void EditorPresetCommands::randomizeParameters()
{
    library.randomizeParameters();
}

void EditorPresetCommands::undo()
{
    library.undo();
}

void EditorPresetCommands::redo()
{
    library.redo();
}

void EditorPresetCommands::reloadFavourites()
{
    library.reloadFavourites();
    refreshPresetList();
}

void EditorPresetCommands::slotSelected (int slot)
{
    processor.getSoundSlots().selectSlot (slot == 1 ? SoundSlots::slotB : SoundSlots::slotA);
    // Handling the flag at once updates the header without waiting for the timer, and clearing it
    // stops the next tick from repeating the work. If it was not set, nothing is redrawn.
    if (processor.slotsChanged.exchange (false))
        showSlots (true);
}

void EditorPresetCommands::copySlot()
{
    processor.getSoundSlots().copyToOther();
    if (processor.slotsChanged.exchange (false))
        showSlots (true);
}

void EditorPresetCommands::showSlots (bool withName)
{
    header.showSlots (processor.getSoundSlots().getActiveSlot());

    if (!withName)
        return;

    // A sound without a current preset has no row to select, so its name comes from the processor
    // instead.
    if (library.currentPreset != nullptr)
        header.showSelection (library.selectedIndex);
    else
        header.showPresetName (processor.slotPresetName);
}
