#pragma once

#include <juce_core/juce_core.h>

/**
    The per-user settings file: the favourite marks and the editor's own
    switches (the pad's spectrum), each under its own key. It is never part of
    the host state or of a preset file.

    The file keeps the framework's properties-file layout (compressed binary,
    readable by every earlier version), but is read and written here: the
    framework's reader would block on a FIFO, read a link to a device without
    end, and parse XML recursively. This reader takes only a regular file of
    bounded size, inflates it to a bounded size, and reads XML with XmlReader;
    anything else reads as an empty file.

    Every write reads the file again first and changes one key, so the keys
    other owners stored since (every plug-in instance's favourites, the
    editor's switches) are kept. A write that does not fully reach the disk
    leaves the old file as it was. Message thread only.
*/
class SettingsFile
{
public:
    /** The key of the pad's spectrum switch (on when missing). */
    static constexpr const char* spectrumKey = "spectrum";

    /** Larger files, and files that inflate to more, read as empty. */
    static constexpr size_t maximumFileSize = 1024 * 1024;
    static constexpr size_t maximumInflatedSize = 4 * 1024 * 1024;

    /** Where the file lives: per user, in the folder the framework keeps application settings in. */
    static juce::File locate();

    /** Every key and value of the file; empty when it is missing or unreadable. */
    static juce::StringPairArray readAll();

    /** The value stored under key, or defaultValue when the file or the key is missing or unreadable. */
    static juce::String readValue (const juce::String& key, const juce::String& defaultValue = {});

    /** Stores a value under key at once, keeping every other key of the file. False when it could not be written. */
    static bool writeValue (const juce::String& key, const juce::String& value);

    /** A switch stored as "1" or "0". */
    static bool readSwitch (const juce::String& key, bool defaultValue);
    static void writeSwitch (const juce::String& key, bool value);

    /** The file's bytes for the given keys and values (compressed binary). */
    static juce::MemoryBlock encode (const juce::StringPairArray& values);

    /** Keys and values from the file's bytes, in either layout the framework writes
        (binary, compressed binary or XML); empty when they are neither. */
    static juce::StringPairArray decode (const void* data, size_t size);
};
