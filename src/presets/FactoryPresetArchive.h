#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    Reads the embedded ZIP of factory presets: its folder entries, in archive
    order, each with the preset documents, the pack information and the pack
    image that follow it. Only the archive's layout lives here; what a preset
    or a category is, the preset library decides.

    The layout: "Presets/", then for each folder "Presets/<Folder>/" followed
    by its "<Name>.<extension>" files and optionally "packInfo.plist" and
    "packImage.png". Entries ahead of every folder, and entries of other kinds,
    are skipped.
*/
class FactoryPresetArchive
{
public:
    struct PresetDocument
    {
        /** The file's name without folder and extension, in upper case. */
        juce::String name;
        juce::MemoryBlock bytes;
    };

    struct Folder
    {
        /** The folder's name without "Presets/", in upper case. */
        juce::String name;
        std::vector<PresetDocument> presets;
        /** The bytes of the folder's "packInfo.plist"; empty when it has none. */
        juce::MemoryBlock packInfo;
        /** The folder's "packImage.png"; invalid when it has none. */
        juce::Image image;
    };

    /** The folders of an archive (data not owned; null or empty gives none). */
    static std::vector<Folder> read (const void* data, size_t size, const juce::String& presetExtension);
};
