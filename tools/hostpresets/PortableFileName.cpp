#include "PortableFileName.h"

namespace
{
constexpr int maximumBytes = 255;

bool isRefused (juce::juce_wchar character)
{
    return character < 0x20 || character == 0x7f || juce::String ("<>:\"/\\|?*").containsChar (character);
}

/** Whether Windows takes a file name starting with `base` (the part before its
    first dot, trailing spaces ignored) for a device: "NUL", "nul.txt", "COM1 .x". */
bool isDeviceName (const juce::String& base)
{
    const auto device = base.trimEnd().toUpperCase();
    if (device == "CON" || device == "PRN" || device == "AUX" || device == "NUL")
        return true;
    return device.length() == 4 && (device.startsWith ("COM") || device.startsWith ("LPT")) &&
           device.getLastCharacter() >= '1' && device.getLastCharacter() <= '9';
}

juce::String trimTrailingSpacesAndDots (juce::String text)
{
    while (text.endsWithChar (' ') || text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);
    return text;
}
} // namespace

juce::String PortableFileName::make (const juce::String& name, const juce::String& extension)
{
    juce::String stem;
    for (const auto character : name)
        stem += isRefused (character) ? juce::String ("-") : juce::String::charToString (character);
    // A leading dot hides the file on Linux and macOS, where hosts skip such files.
    stem = stem.trimStart();
    while (stem.startsWithChar ('.'))
        stem = stem.substring (1).trimStart();
    stem = trimTrailingSpacesAndDots (stem);

    // Whole characters only, so the cut never splits one in its UTF-8 form.
    const auto budget = (size_t) (maximumBytes - (int) extension.getNumBytesAsUTF8() - 1);
    while (stem.getNumBytesAsUTF8() > budget)
        stem = trimTrailingSpacesAndDots (stem.dropLastCharacters (1));

    if (stem.isEmpty())
        stem = "Preset";
    const auto base = stem.upToFirstOccurrenceOf (".", false, false);
    if (isDeviceName (base))
        stem = base.trimEnd() + "_" + stem.substring (base.trimEnd().length());
    return stem + extension;
}
