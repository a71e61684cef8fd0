/*
 * Walks the ZIP once, in entry order, and groups its contents into folders. A folder entry opens a
 * new Folder, and the files after it go to the one opened last, so the position in the archive,
 * not the file's path, decides where a file belongs. Names are cut from the entry paths with
 * dropThroughFirstSlash.
 */
#include "FactoryPresetArchive.h"

namespace
{
juce::String dropThroughFirstSlash (const juce::String& text)
{
    const auto slash = text.indexOfChar ('/');
    return slash < 0 ? text : text.substring (slash + 1);
}
} // namespace

std::vector<FactoryPresetArchive::Folder> FactoryPresetArchive::read (const void* data, size_t size,
                                                                        const juce::String& presetExtension)
{
    std::vector<Folder> folders;

    if (data == nullptr || size == 0)
        return folders;

    // The stream reads data in place (false means no copy), so data must stay alive until read
    // returns.
    juce::MemoryInputStream archiveStream (data, size, false);
    juce::ZipFile zip (archiveStream);
    const auto extension = "." + presetExtension;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);

        if (entry == nullptr)
            continue;

        const auto entryName = entry->filename;

        // Without this the root entry would become a folder named "PRESETS".
        if (entryName == "Presets/")
            continue;

        if (entryName.endsWith ("/"))
        {
            folders.emplace_back();
            folders.back().name = dropThroughFirstSlash (entryName.dropLastCharacters (1)).toUpperCase();
            continue;
        }

        // A file ahead of every folder has no folder to belong to.
        const bool isPreset = entryName.endsWith (extension);
        const bool isPackInfo = entryName.contains ("packInfo.plist");
        const bool isPackImage = entryName.contains ("packImage.png");

        if (folders.empty() || !(isPreset || isPackInfo || isPackImage))
            continue;

        std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));

        if (stream == nullptr)
            continue;

        auto& folder = folders.back();

        if (isPreset)
        {
            PresetDocument document;
            stream->readIntoMemoryBlock (document.bytes);
            // Two cuts remove both path levels: with the extension gone, "Presets/Bass/Low"
            // becomes "Bass/Low", then "Low", and is listed as "LOW".
            document.name =
                dropThroughFirstSlash (dropThroughFirstSlash (entryName.dropLastCharacters (extension.length())))
                    .toUpperCase();
            folder.presets.push_back (std::move (document));
        }
        else if (isPackInfo)
        {
            // readIntoMemoryBlock appends, so without the reset a second match in the folder would
            // be joined onto the first.
            folder.packInfo.reset();
            stream->readIntoMemoryBlock (folder.packInfo);
        }
        else
        {
            folder.image = juce::ImageFileFormat::loadFrom (*stream);
        }
    }

    return folders;
}
