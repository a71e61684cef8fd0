#pragma once

#include "Preset.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

/**
    The favourite marks as they are kept on disk: the per-user settings file, the
    text of its "favorites" key (one CATEGORY/NAME line per favourite, in list
    order) and the deferred first reading that the first audio block asks for.

    Owned by the PresetLibrary, which decides when to read and write. Message
    thread only, except requestLoad(), which the audio thread calls and which only
    raises a flag.
*/
class FavouritesStore
{
public:
    FavouritesStore();
    ~FavouritesStore();

    /** Writes the marks of the presets, in list order. Skipped until the stored
        marks were read once: the marks in memory would wipe them. */
    void save (const juce::OwnedArray<Preset>& presets);

    /** Reads the file again and sets every preset's mark from it; lines whose
        category or preset does not exist are ignored. */
    void load (juce::OwnedArray<Preset>& presets);

    /** Whether the stored marks were read at least once. */
    bool isKnown() const { return known; }

    /** Audio thread: asks for the first reading while it is pending. Only sets a flag. */
    void requestLoad() noexcept;

    /** Message thread: true, once, when the first reading was asked for and is still pending. */
    bool takeLoadRequest();

    /** Set until the first reading after the first audio block was done. */
    std::atomic<bool> pending {true};

private:
    std::atomic<bool> loadRequested {false};
    bool known = false;

    JUCE_DECLARE_NON_COPYABLE (FavouritesStore)
};
