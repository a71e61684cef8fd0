#include "FavouritesStore.h"

#include "SettingsFile.h"

#include <set>

namespace
{
const juce::String favouritesKey ("favorites");
} // namespace

FavouritesStore::FavouritesStore() = default;

FavouritesStore::~FavouritesStore() = default;

void FavouritesStore::save (const juce::OwnedArray<Preset>& presets)
{
    // Until the stored favourites were read, the marks in memory are not the
    // user's favourites, and writing them would wipe the stored ones.
    if (!known)
        return;

    juce::String text;

    for (auto* preset : presets)
        if (preset->isFavourite && preset->category != nullptr)
            text << preset->category->name << "/" << preset->name << "\n";

    // Other keys of the file (the editor's switches) may have been written
    // since it was last read; the write reads it again and keeps them.
    SettingsFile::writeValue (favouritesKey, text);
}

void FavouritesStore::load (juce::OwnedArray<Preset>& presets)
{
    // No quoting: a '"' is an ordinary character of a preset name, and a name
    // never holds a line feed or a '/', so these alone split the text.
    juce::StringArray lines;
    lines.addTokens (SettingsFile::readValue (favouritesKey), "\n", "");

    std::set<std::pair<juce::String, juce::String>> pairs;

    for (const auto& line : lines)
    {
        juce::StringArray parts;
        parts.addTokens (line, "/", "");

        if (parts.size() == 2)
            pairs.insert ({parts[0], parts[1]});
    }

    for (auto* preset : presets)
    {
        preset->setFavourite (false);

        if (preset->category != nullptr && pairs.count ({preset->category->name, preset->name}) > 0)
            preset->setFavourite (true);
    }

    known = true;
}

void FavouritesStore::requestLoad() noexcept
{
    if (pending.load (std::memory_order_relaxed))
        loadRequested.store (true, std::memory_order_relaxed);
}

bool FavouritesStore::takeLoadRequest()
{
    return loadRequested.exchange (false) && pending;
}
