#include "VstPresetWriter.h"

#include "PortableFileName.h"

namespace
{
void writeId (juce::MemoryOutputStream& out, const char* id)
{
    out.write (id, 4);
}
} // namespace

juce::String VstPresetWriter::componentClassId()
{
    // The wrapper declares its component's id from two fixed words and the plug-in's
    // manufacturer and plug-in codes; outside Windows the SDK writes the sixteen
    // bytes in order, each word big-endian.
    const juce::uint32 words[] = {0xABCDEF01u, 0x9182FAEBu, (juce::uint32) JucePlugin_ManufacturerCode,
                                  (juce::uint32) JucePlugin_PluginCode};
    juce::String text;
    for (const auto word : words)
        text << juce::String::toHexString ((juce::int64) word).paddedLeft ('0', 8).toUpperCase();
    return text;
}

juce::MemoryBlock VstPresetWriter::makePresetFile (const juce::MemoryBlock& componentState)
{
    constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;

    juce::MemoryOutputStream out;
    writeId (out, "VST3");
    out.writeInt (1);
    out << componentClassId();
    const auto componentOffset = headerSize;
    const auto componentSize = (juce::int64) componentState.getSize();
    const auto listOffset = componentOffset + componentSize;
    out.writeInt64 (listOffset);
    out.write (componentState.getData(), componentState.getSize());

    writeId (out, "List");
    out.writeInt (2);
    writeId (out, "Comp");
    out.writeInt64 (componentOffset);
    out.writeInt64 (componentSize);
    writeId (out, "Cont");
    out.writeInt64 (listOffset);
    out.writeInt64 (0);
    return out.getMemoryBlock();
}

bool VstPresetWriter::writeFolder (const juce::File& folder, const std::vector<FactoryPresetState>& presets,
                                   juce::String& error)
{
    if (!folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }

    // Hosts list a preset file by its name: the browser's name for the preset. No
    // two may differ in case only, which a case-insensitive file system would merge.
    juce::StringArray fileNames;
    for (const auto& preset : presets)
    {
        const auto fileName = PortableFileName::make (preset.label, ".vstpreset");
        if (fileNames.contains (fileName, true))
        {
            error = "two presets would share the file " + fileName;
            return false;
        }
        fileNames.add (fileName);
    }

    // Files of other names go first: on a case-insensitive file system a file of an
    // earlier spelling ("Wha-ha.vstpreset") would otherwise be rewritten in place
    // and keep that spelling.
    for (const auto& stale : folder.findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
        if (!fileNames.contains (stale.getFileName()))
            stale.deleteFile();

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto file = folder.getChildFile (fileNames[(int) i]);
        const auto data = makePresetFile (presets[i].state);
        if (!file.replaceWithData (data.getData(), data.getSize()))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }
    }
    return true;
}
