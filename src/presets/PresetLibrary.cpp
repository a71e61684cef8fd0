#include "PresetLibrary.h"

PresetLibrary::PresetLibrary (PluginProcessor& p, std::unique_ptr<PresetParser> parser)
    : presetParser (std::move (parser)), processor (p)
{
}

PresetLibrary::~PresetLibrary() { stopTimer(); }

void PresetLibrary::loadFactoryPresets() {}
void PresetLibrary::reloadUserPresets() {}
juce::Array<Preset*> PresetLibrary::getFilteredPresets() { return {}; }
bool PresetLibrary::loadPreset (int, bool) { return false; }
bool PresetLibrary::selectPresetByName (const juce::String&, bool) { return false; }
void PresetLibrary::saveFavourites() {}
void PresetLibrary::loadFavourites() {}
juce::File PresetLibrary::getUserPresetFolder() const { return {}; }
juce::File PresetLibrary::getUserPresetFile (const juce::String&) { return {}; }
juce::String PresetLibrary::makeLegalPresetName (const juce::String& typedName) { return typedName; }
void PresetLibrary::applyInitialPreset (const juce::String&) {}
void PresetLibrary::requestFavouritesLoad() noexcept { favouritesLoadRequested = true; }
void PresetLibrary::handlePendingFavouritesLoad() {}
bool PresetLibrary::previousPreset() { return false; }
bool PresetLibrary::nextPreset() { return false; }
bool PresetLibrary::presetSelected (int) { return false; }
bool PresetLibrary::savePreset (const Preset&) { return false; }
bool PresetLibrary::savePresetAs (const juce::String&, const juce::StringArray&) { return false; }
bool PresetLibrary::deletePreset (const Preset&) { return false; }
void PresetLibrary::setSelectedCategory (PresetCategory* category) { selectedCategory = category; }
void PresetLibrary::setSelectedTags (const juce::StringArray& tags) { selectedTags = tags; }
void PresetLibrary::setSearchText (const juce::String& text) { searchText = text; }
void PresetLibrary::favouritesChanged() {}
void PresetLibrary::randomizeParameters() {}
void PresetLibrary::undo() {}
void PresetLibrary::redo() {}
bool PresetLibrary::canUndo() const { return false; }
bool PresetLibrary::canRedo() const { return false; }
void PresetLibrary::reloadFavourites() {}
void PresetLibrary::timerCallback() {}
void PresetLibrary::sortPresets() {}
void PresetLibrary::sortCategories() {}
void PresetLibrary::createDefaultPreset() {}
Preset* PresetLibrary::findPreset (const juce::String&, bool) const { return nullptr; }
void PresetLibrary::refindAfterRescan (const juce::String&, bool, const juce::String&, bool) {}
void PresetLibrary::openSettingsFile() {}
