#pragma once

#include "FavouritesStore.h"
#include "Preset.h"
#include "PresetCategory.h"
#include "PresetLibraryDelegate.h"
#include "PresetParser.h"
#include "UserPresetFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

/**
    The presets of one plug-in instance: the factory presets from the embedded
    archive, the user's presets from the documents folder, the favourites, the
    browser's filter, which preset is current, and the commands the editor runs
    on the user's behalf (next, previous, save, delete, random, undo, ...).

    Owned by the plug-in's processor and created at the end of its
    construction; it reaches the processor only through PresetLibraryDelegate.
    Everything here runs on the message thread, except requestFavouritesLoad(),
    which the audio thread calls: it only raises a flag that a timer of the
    library picks up, so the audio thread never touches the disk or the lists.

    Pointers to presets and categories that the library hands out stay valid
    until the next rescan of the user folder (saving or deleting a preset,
    reloadUserPresets); the library's own pointers (currentPreset,
    selectedPreset) are re-found by name after a rescan.
*/
class PresetLibrary : private juce::Timer
{
public:
    /** Reads the factory presets from the archive (a ZIP, not owned; may be
        null) and the user presets, with the given parser (null: one of the
        library's own). The owner's parameter state must exist already. */
    PresetLibrary (PresetLibraryDelegate& owner, PresetParser* parser, const juce::String& presetExtension,
                   const void* factoryArchive, size_t factoryArchiveSize);
    ~PresetLibrary() override;

    //==============================================================================
    /** Reads the factory presets from the embedded archive. Called once, at construction. */
    void loadFactoryPresets();

    /** Replaces the user presets by a fresh scan of the user folder and sorts the list. */
    void reloadUserPresets();

    /**
        The presets visible under selectedCategory, selectedTags and searchText, in
        list order (not owned). Also updates selectedIndex.
    */
    juce::Array<Preset*> getFilteredPresets();

    /**
        Applies the preset at the index of the filtered list (or of the whole list)
        and makes it current. Returns false, changing nothing, for a negative or
        out-of-range index, an empty list, or the preset that is already current.
    */
    bool loadPreset (int index, bool fromFilteredList);

    /**
        Finds a preset by name (case does not matter). With apply, the preset is
        applied as by loadPreset; without, it only becomes the current and selected
        preset and the parameters stay untouched. Returns whether it was found.
    */
    bool selectPresetByName (const juce::String& name, bool apply);

    /** Writes the favourite marks to the settings file (skipped while they were never read). */
    void saveFavourites();

    /** Reads the favourite marks from the settings file and applies them to the list. */
    void loadFavourites();

    /** The folder holding the user's presets (documents / "ORVALE" / "ORVALE Filter"), created when missing. */
    juce::File getUserPresetFolder() const;

    /**
        The file a user preset of this name is stored in, inside the user folder,
        created empty when missing. A name is made a legal file name first (path
        separators, control characters and leading dots are removed), and an
        existing file whose name differs only in letter case is reused (the same
        one a save or a delete acts on). Returns an invalid File when nothing is
        left of the name or the folder is unusable.
    */
    juce::File getUserPresetFile (const juce::String& name);

    /** The name a typed preset name is stored under, after it was made a legal file name. */
    static juce::String makeLegalPresetName (const juce::String& typedName);

    /** The user folder's files. */
    const UserPresetFolder& getUserFolder() const noexcept { return userFolder; }

    //==============================================================================
    /**
        Makes the values that just reached the parameters (a preset load, a state
        restore, the start of an instance) the base of a clean undo history: they
        are written into the state's tree now and the history is emptied, so the
        first undo step is the user's first real change. Message thread; call it
        after replacing the state or setting the parameters.
    */
    void startCleanUndoHistory();

    /** Called once, on the processor's first prepareToPlay: applies the initial preset (DEFAULT). */
    void applyInitialPreset (const juce::String& initialPresetName);

    /**
        Called instead of applyInitialPreset when the host set parameters before the
        first prepareToPlay: makes the initial preset current without touching the
        parameters, so the host's values stay. Returns whether every parameter still
        has the preset's value (false also when there is no such preset).
    */
    bool adoptInitialPreset (const juce::String& initialPresetName);

    /**
        Audio thread: asks for the deferred favourites reading of the first audio
        block. Only sets a flag; the library's timer does the work on the message thread.
    */
    void requestFavouritesLoad() noexcept;

    /**
        Message thread: does the favourites reading that the first audio block asked
        for (sort, read, then the processor's presetListChanged). The timer calls it; tests may too.
    */
    void handlePendingFavouritesLoad();

    //==============================================================================
    /** Commands the editor runs for the header and the browser. */

    /** Applies the previous preset of the filtered list, wrapping to the last. Returns whether one was applied. */
    bool previousPreset();
    /** Applies the next preset of the filtered list, wrapping to the first. Returns whether one was applied. */
    bool nextPreset();
    /** Applies the preset at a row of the filtered list (the browser's click). */
    bool presetSelected (int index);
    /** Saves the current parameters over the given preset, as a user preset of its listed name. */
    bool savePreset (const Preset& preset);
    /**
        Saves the current parameters as a user preset with this name and tags, then
        rescans, applies the saved preset and clears the modified mark. Returns
        whether the saved preset was found and applied.

        When the file cannot be written (a read-only folder, a full disk, a name
        that is empty once made legal or too long for a file name), nothing
        changes: the old file stays whole, and the values, the modified mark, the
        undo history and the current preset stay as they were;
        getLastFileProblem() then says so for the user.
    */
    bool savePresetAs (const juce::String& name, const juce::StringArray& tags);
    /**
        Deletes a user preset's file. When it existed: rescans, and leaves no current
        or selected preset; the parameters keep their values. Returns whether a file
        was deleted. A file that exists but cannot be deleted changes nothing and
        leaves a text in getLastFileProblem().
    */
    bool deletePreset (const Preset& preset);
    /**
        Why the last save or delete failed, in words for the user; empty when it
        succeeded or when there was simply nothing to delete.
    */
    const juce::String& getLastFileProblem() const { return lastFileProblem; }
    /** Sets the browser's category filter (nullptr for ALL). */
    void setSelectedCategory (PresetCategory* category);
    /** Sets the browser's tag filter (lower-case tags; a preset needs any one of them). */
    void setSelectedTags (const juce::StringArray& tags);
    /** Sets the browser's search text (matched anywhere in the name, without regard to case). */
    void setSearchText (const juce::String& text);
    /** Stores the favourite marks after the browser toggled one (the preset's flag is already changed). */
    void favouritesChanged();
    /** Sets the parameters to the kernel's random values as one undo step. */
    void randomizeParameters();
    /** Undoes the last parameter change transaction, when there is one. */
    void undo();
    /** Redoes the last undone transaction, when there is one. */
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    /** Reads the favourites again (another instance may have changed them); the browser calls it when it opens. */
    void reloadFavourites();

    //==============================================================================
    /** Categories in browser order (ALL, USER, FAVOURITES, then the factory folders). */
    juce::OwnedArray<PresetCategory> categories;
    /** Every preset: DEFAULT first, then by name. */
    juce::OwnedArray<Preset> presets;

    /** The category of the user's own presets. */
    PresetCategory* userCategory = nullptr;
    PresetCategory* allCategory = nullptr;
    PresetCategory* favouritesCategory = nullptr;

    /** Copy of the parameter state at construction; every preset is read on top of it. */
    juce::ValueTree defaultState;

    /** The preset whose values were applied last, or nullptr. */
    Preset* currentPreset = nullptr;
    /** The preset chosen last by index or name, or nullptr; normally currentPreset. */
    Preset* selectedPreset = nullptr;
    /** Position of selectedPreset in the filtered list, -1 when it is filtered out. */
    int selectedIndex = -1;

    /** The browser's filter. */
    PresetCategory* selectedCategory = nullptr;
    juce::StringArray selectedTags;
    juce::String searchText;

private:
    /** The favourite marks on disk and their deferred first reading. */
    FavouritesStore favourites;

public:
    /** Set until the favourites were read after the first audio block. */
    std::atomic<bool>& favouritesPending = favourites.pending;

private:
    void timerCallback() override;
    void sortPresets();
    void sortCategories();
    void createDefaultPreset();
    Preset* findPreset (const juce::String& upperCaseName, bool userOnly) const;
    void refindAfterRescan (const juce::String& currentName, bool currentWasUser, const juce::String& selectedName,
                            bool selectedWasUser);

    PresetParser& getParser();

    /** Reads one preset document and appends it to the list under the given
        name and category, listed under ALL and that category. Returns null,
        adding nothing, when the bytes are not a readable preset. */
    Preset* addPresetFromBytes (const juce::MemoryBlock& bytes, const juce::String& name, PresetCategory* category);

    PresetLibraryDelegate& owner;
    PresetParser* const parser;
    const juce::String presetExtension;
    const void* const factoryArchive;
    const size_t factoryArchiveSize;
    UserPresetFolder userFolder;
    std::atomic<bool>& presetListChanged;
    std::unique_ptr<PresetParser> fallbackParser;
    juce::String lastFileProblem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLibrary)
};
