#include "VstPresetWriter.h"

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

    juce::StringArray written;
    for (const auto& preset : presets)
    {
        const auto fileName = preset.name + ".vstpreset";
        const auto file = folder.getChildFile (fileName);
        const auto data = makePresetFile (preset.state);
        if (!file.replaceWithData (data.getData(), data.getSize()))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }
        written.add (fileName);
    }

    for (const auto& stale : folder.findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
        if (!written.contains (stale.getFileName()))
            stale.deleteFile();
    return true;
}
