#pragma once

#include <juce_core/juce_core.h>

/**
    The user's preset files: the folder they live in (documents / "ORVALE" /
    "ORVALE Filter"), the names that may become file names there, which file a
    name is stored in, and writing and deleting those files.

    One lookup decides which file a name means (find()); saving, deleting and
    listing all go through it, so with "Bass" and "BASS" both on disk they all
    act on the same file. A save writes a hidden temporary file that never
    lists as a preset and replaces the preset file only once it is complete,
    so a failure or a crash leaves the old file whole and no stray preset.

    Message thread only.
*/
class UserPresetFolder
{
public:
    /** presetExtension without the dot ("ftprs"). */
    explicit UserPresetFolder (juce::String presetExtension);

    /** Characters a preset name keeps at most (it is shown in the header). */
    static constexpr int maximumNameLength = 128;

    /** Larger files cannot be presets; skipping them keeps a stray file from eating memory. */
    static constexpr juce::int64 maximumFileSize = 1024 * 1024;

    /** The folder, created when missing (an invalid or missing folder when it cannot be made). */
    juce::File getFolder() const;

    /** The folder, without creating it. */
    static juce::File locate();

    /**
        The name a typed preset name is stored under: path separators, control
        characters and leading dots are removed, white space trimmed and the
        length cut to maximumNameLength characters. Empty when nothing is left.
    */
    static juce::String makeLegalName (const juce::String& typedName);

    /** Whether the file name of a legal name fits the folder's file system (its
        limit in bytes, 255 on the usual ones; UTF-8 takes up to 4 a character). */
    bool fitsFileSystem (const juce::String& legalName) const;

    /**
        The one file a legal name is stored in: the existing preset file whose
        name matches without regard to case (the first in file-name order when
        several do), else a new file of exactly that name in the folder. An
        invalid File when the name is empty or the folder unusable.
    */
    juce::File find (const juce::String& legalName) const;

    /**
        The preset files to list, one per name without regard to case (the one
        find() gives), in file-name order. Temporary files of a save, ours or
        those of earlier versions, are never listed; ours that a crash left
        behind are deleted once they are an hour old. Files too large to be
        presets are skipped.
    */
    juce::Array<juce::File> listPresetFiles() const;

    enum class Outcome
    {
        done,
        nameTooLong,
        failed
    };

    /** Stores bytes as the preset file of a legal name (see find()), through a
        hidden temporary file that replaces it only when completely written.
        nameTooLong, writing nothing, when the name does not fit the file system. */
    Outcome write (const juce::String& legalName, const juce::MemoryBlock& bytes) const;

    enum class Removal
    {
        deleted,
        noFile,
        failed
    };

    /** Deletes the preset file of a legal name (see find()): deleted, noFile
        when there is none, failed when it exists but could not be deleted. */
    Removal remove (const juce::String& legalName) const;

    /** Whether a file in the folder is a save's temporary file, ours or an earlier version's. */
    bool isTemporaryFile (const juce::File& file) const;

private:
    juce::String getFileName (const juce::String& legalName) const;
    juce::String extension;

    JUCE_DECLARE_NON_COPYABLE (UserPresetFolder)
};
