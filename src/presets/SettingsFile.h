#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The per-user settings file: the favourite marks and the editor's own
    switches (the pad's spectrum), each under its own key. It is never part of
    the host state or of a preset file.

    Several owners keep a juce::PropertiesFile open on it (every plug-in
    instance's favourites, the editor's switches). Each reads the file again
    right before it writes, so a write keeps the keys the others stored since.
    Message thread only.
*/
class SettingsFile
{
public:
    /** The key of the pad's spectrum switch (on when missing). */
    static constexpr const char* spectrumKey = "spectrum";

    /** Where the file lives and how it is stored: per user, compressed binary,
        saved 3 s after a change that was not saved at once. */
    static juce::PropertiesFile::Options options();

    /** The value stored under key, or defaultValue when the file or the key is missing or unreadable. */
    static bool readSwitch (const juce::String& key, bool defaultValue);

    /** Stores a value under key at once, keeping every other key of the file. */
    static void writeSwitch (const juce::String& key, bool value);
};
