/*
 * Finds a preset by name and turns it into the binary state chunk that the renderer hands to the
 * plug-in. stateForPreset() compares upper-case names and looks first in the zip archive built
 * into the program, then in the user's preset folder. Either way the file's XML goes through
 * fromDocument() to makeStateChunk(), which rewrites its key and value pairs as parameter
 * elements. An empty optional means that no usable preset was found.
 */
#include "PresetLocator.h"

#include "OrvaleRenderData.h"
#include "presets/FileAccess.h"
#include "presets/XmlReader.h"

namespace
{
const juce::String presetExtension = ".ftprs";

/** Preset files are as large as this at most; the plug-in skips larger ones too. */
constexpr size_t maximumPresetFileSize = 1024 * 1024;

// The root's first child is taken as the dict. A root without children passes null on, which gives
// a chunk without parameters.
std::optional<juce::MemoryBlock> fromDocument (const juce::String& presetName, const juce::MemoryBlock& bytes)
{
    // A preset file is outside input: the same reader as the plug-in's.
    const auto root = XmlReader::parse (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (root == nullptr)
        return std::nullopt;
    return PresetLocator::makeStateChunk (presetName, root->getFirstChildElement());
}

std::optional<juce::MemoryBlock> findFactoryPreset (const juce::String& upperName)
{
    // The stream reads the embedded data in place (false means no copy is made).
    juce::MemoryInputStream archiveStream (OrvaleRenderData::FactoryPresets_zip,
                                           (size_t) OrvaleRenderData::FactoryPresets_zipSize, false);
    juce::ZipFile archive (archiveStream);

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);
        // Folders inside the archive are ignored: "Bass/Deep.ftprs" is matched as "DEEP".
        const auto fileName = entry->filename.fromLastOccurrenceOf ("/", false, false);
        if (!fileName.endsWithIgnoreCase (presetExtension))
            continue;

        const auto name = fileName.dropLastCharacters (presetExtension.length()).toUpperCase();
        if (name != upperName)
            continue;

        std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (i));
        juce::MemoryBlock bytes;
        if (stream != nullptr)
        {
            stream->readIntoMemoryBlock (bytes);
            return fromDocument (name, bytes);
        }
    }
    return std::nullopt;
}

std::optional<juce::MemoryBlock> findUserPreset (const juce::String& upperName)
{
    const auto folder = PresetLocator::userPresetFolder();
    if (!folder.isDirectory())
        return std::nullopt;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto fileName = file.getFileName();
        if (!fileName.endsWith (presetExtension))
            continue;

        const auto name = fileName.dropLastCharacters (presetExtension.length()).toUpperCase();
        juce::MemoryBlock bytes;
        // The name is compared first, so files with other names are not opened. A matching file
        // that cannot be read is passed over and the search goes on.
        if (name == upperName && FileAccess::readRegularFile (file, maximumPresetFileSize, bytes))
            return fromDocument (name, bytes);
    }
    return std::nullopt;
}
} // namespace

juce::File PresetLocator::userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("ORVALE")
        .getChildFile ("ORVALE Filter");
}

std::optional<juce::MemoryBlock> PresetLocator::stateForPreset (const juce::String& name)
{
    const auto upperName = name.trim().toUpperCase();
    // Answered before any lookup, so a preset file called "Default" is not reached by this name.
    // The null dict yields a state that lists no parameters.
    if (upperName == "DEFAULT")
        return makeStateChunk (upperName, nullptr);

    // A factory preset wins over a user preset of the same name. One that fails to parse comes
    // back empty, so the user folder is tried as well.
    if (auto chunk = findFactoryPreset (upperName))
        return chunk;
    return findUserPreset (upperName);
}

// Builds the layout that OfflineRenderer::setHighQuality() takes apart: a four-byte mark, the text
// length, the XML text and a zero byte. The key "Cutoff" followed by the real 1200 becomes a PARAM
// with id "Cutoff" and value 1200.
juce::MemoryBlock PresetLocator::makeStateChunk (const juce::String& presetName, const juce::XmlElement* presetDict)
{
    juce::XmlElement state ("Parameters");
    state.setAttribute ("PresetName", presetName);
    state.setAttribute ("HasPresetBeenModified", "0");

    if (presetDict != nullptr)
    {
        // The dict alternates key and value elements; numbers may be "real" or "integer".
        juce::String currentKey;
        for (auto* element : presetDict->getChildIterator())
        {
            if (element->hasTagName ("key"))
            {
                currentKey = element->getAllSubText().trim();
            }
            else if ((element->hasTagName ("real") || element->hasTagName ("integer")) && currentKey.isNotEmpty() &&
                     currentKey != "Categories")
            {
                // A key that occurs twice reuses its element, so the last value wins and each id
                // stays unique.
                auto* param = state.getChildByAttribute ("id", currentKey);
                if (param == nullptr)
                {
                    param = state.createNewChildElement ("PARAM");
                    param->setAttribute ("id", currentKey);
                }
                // Integers are stored as doubles too, and text that is not a number becomes 0.
                param->setAttribute ("value", element->getAllSubText().trim().getDoubleValue());
            }
        }
    }

    juce::XmlElement::TextFormat format;
    format = format.singleLine();
    const auto text = state.toString (format);

    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // Holds the place of the length, which is known once the text has been written.
    out.writeInt (0);
    out << text;
    out.writeByte (0);

    juce::MemoryBlock chunk = out.getMemoryBlock();
    // The length counts the text's UTF-8 bytes without the 8-byte header and the final zero: a
    // 109-byte chunk holds 100 bytes of text. It is stored little-endian at offset 4, like the
    // mark before it.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (chunk.getSize() - 9));
    chunk.copyFrom (&length, 4, sizeof (length));
    return chunk;
}
