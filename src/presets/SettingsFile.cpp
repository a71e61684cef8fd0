#include "SettingsFile.h"

#include "FileAccess.h"
#include "XmlReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

namespace
{
// The framework's properties-file layout: a magic number, then a count and
// that many pairs of zero-terminated UTF-8 strings, gzipped after the magic in
// the compressed form. XML files have the root "PROPERTIES".
constexpr int magicNumber = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
constexpr int magicNumberCompressed = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

/** A zero-terminated string; false when its bytes are not text our writer
    could have written (not UTF-8, or not in its shortest form), which would
    not read back as it was written. */
bool readText (juce::InputStream& in, juce::String& text)
{
    juce::MemoryOutputStream bytes;

    while (!in.isExhausted())
    {
        const auto byte = in.readByte();
        if (byte == 0)
            break;
        bytes.writeByte (byte);
    }

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = static_cast<int> (bytes.getDataSize());

    if (!juce::CharPointer_UTF8::isValidString (data, size))
        return false;

    // An overlong form ("\xc1\xab" for 'k') passes that check, but the
    // framework then counts the string one byte shorter than its bytes and
    // writes it cut short: only text whose length it counts right is kept.
    text = juce::String::fromUTF8 (data, size);
    return text.getNumBytesAsUTF8() == static_cast<size_t> (size)
           && std::memcmp (text.toRawUTF8(), data, static_cast<size_t> (size)) == 0;
}

juce::StringPairArray readPairs (juce::InputStream& in)
{
    juce::StringPairArray values (false);

    // The count is the file's word, not ours: a negative one means no pairs,
    // and the loop ends with the bytes whatever it claims.
    for (auto count = in.readInt(); count > 0 && !in.isExhausted(); --count)
    {
        juce::String key, value;
        const bool keyRead = readText (in, key);
        const bool valueRead = readText (in, value);

        if (keyRead && valueRead && key.isNotEmpty())
            values.set (key, value);
    }

    return values;
}

/** Inflates a gzip stream, or nothing when it would grow past the limit. */
bool inflate (const void* data, size_t size, juce::MemoryBlock& inflated)
{
    juce::MemoryInputStream compressed (data, size, false);
    juce::GZIPDecompressorInputStream gzip (compressed);
    juce::MemoryOutputStream out (inflated, false);
    char buffer[16384];

    for (;;)
    {
        const auto read = gzip.read (buffer, sizeof (buffer));

        if (read <= 0)
            break;

        if (out.getDataSize() + static_cast<size_t> (read) > SettingsFile::maximumInflatedSize)
            return false;

        out.write (buffer, static_cast<size_t> (read));
    }

    out.flush();
    inflated.setSize (out.getDataSize());
    return true;
}

/** Whether an element mixes text and elements among its children, here or
    further down. The framework's single-line writer writes a line break it does
    not have (a null pointer) for an element that follows text and has children
    of its own, so such a value cannot be written back and is skipped. The
    reader limits nesting, so the recursion is bounded. */
bool hasMixedContent (const juce::XmlElement& element)
{
    bool text = false;
    bool elements = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            text = true;
        }
        else
        {
            elements = true;
            if (hasMixedContent (*child))
                return true;
        }
    }

    return text && elements;
}

juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ORVALE Filter";
    options.filenameSuffix = ".settings";
    options.folderName = "ORVALE/ORVALE Filter";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    return options;
}
} // namespace

juce::File SettingsFile::locate()
{
    return options().getDefaultFile();
}

juce::StringPairArray SettingsFile::decode (const void* data, size_t size)
{
    if (data == nullptr || size < 4)
        return juce::StringPairArray (false);

    const auto magic = static_cast<int> (juce::ByteOrder::littleEndianInt (data));
    const auto rest = juce::addBytesToPointer (data, 4);

    if (magic == magicNumberCompressed)
    {
        juce::MemoryBlock inflated;

        if (!inflate (rest, size - 4, inflated))
            return juce::StringPairArray (false);

        juce::MemoryInputStream in (inflated, false);
        return readPairs (in);
    }

    if (magic == magicNumber)
    {
        juce::MemoryInputStream in (rest, size - 4, false);
        return readPairs (in);
    }

    juce::StringPairArray values (false);

    if (const auto xml = XmlReader::parse (static_cast<const char*> (data), size); xml != nullptr && xml->hasTagName ("PROPERTIES"))
    {
        for (auto* element : xml->getChildWithTagNameIterator ("VALUE"))
        {
            const auto name = element->getStringAttribute ("name");
            const auto* value = element->getFirstChildElement();

            if (name.isEmpty() || (value != nullptr && hasMixedContent (*value)))
                continue;

            values.set (name, value != nullptr
                                  ? value->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                  : element->getStringAttribute ("val"));
        }
    }

    return values;
}

juce::MemoryBlock SettingsFile::encode (const juce::StringPairArray& values)
{
    juce::MemoryOutputStream out;
    out.writeInt (magicNumberCompressed);

    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.writeInt (values.size());

        for (int i = 0; i < values.size(); ++i)
        {
            zipped.writeString (values.getAllKeys()[i]);
            zipped.writeString (values.getAllValues()[i]);
        }
    }

    return out.getMemoryBlock();
}

juce::StringPairArray SettingsFile::readAll()
{
    juce::MemoryBlock bytes;

    if (!FileAccess::readRegularFile (locate(), maximumFileSize, bytes))
        return juce::StringPairArray (false);

    return decode (bytes.getData(), bytes.getSize());
}

juce::String SettingsFile::readValue (const juce::String& key, const juce::String& defaultValue)
{
    const auto values = readAll();
    const auto index = values.getAllKeys().indexOf (key);
    return index >= 0 ? values.getAllValues()[index] : defaultValue;
}

bool SettingsFile::writeValue (const juce::String& key, const juce::String& value)
{
    const auto file = locate();

    if (file == juce::File() || file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;

    // Read right before the write: other owners may have stored their keys since.
    auto values = readAll();
    values.set (key, value);

    const auto bytes = encode (values);
    juce::TemporaryFile temporary (file);
    return FileAccess::replaceWithBytes (temporary.getFile(), file, bytes.getData(), bytes.getSize());
}

bool SettingsFile::readSwitch (const juce::String& key, bool defaultValue)
{
    const auto values = readAll();
    const auto index = values.getAllKeys().indexOf (key);
    return index >= 0 ? values.getAllValues()[index].getIntValue() != 0 : defaultValue;
}

void SettingsFile::writeSwitch (const juce::String& key, bool value)
{
    writeValue (key, value ? "1" : "0");
}
