#include "UserPresetFolder.h"

#include "FileAccess.h"

#include <unistd.h>

namespace
{
/** Our saves write "<prefix><16 hex digits><suffix>": hidden, never a preset's
    extension, and of a fixed length, so a name that fits the file system
    always leaves room for it. */
const juce::String temporaryPrefix (".orvale-save-");
const juce::String temporarySuffix (".tmp");

/** A temporary file older than this was left by a save that never finished. */
const juce::RelativeTime staleAfter = juce::RelativeTime::hours (1.0);

/** Earlier versions saved through "<name>_temp<hex>.<extension>" beside the
    presets, as the framework names its temporary files: 7 or 8 lower-case hex
    digits. A crash before the rename left such a file, complete or not. */
bool isEarlierTemporaryName (const juce::String& nameWithoutExtension)
{
    const auto marker = nameWithoutExtension.lastIndexOf ("_temp");
    if (marker <= 0)
        return false;

    const auto digits = nameWithoutExtension.substring (marker + 5);
    return (digits.length() == 7 || digits.length() == 8) && digits.containsOnly ("0123456789abcdef");
}

/** Case-insensitive order of file names first, so that the choice among names
    that differ only in case (byte order) is the same on every scan. */
struct FileNameOrder
{
    static int compareElements (const juce::File& a, const juce::File& b)
    {
        if (const auto folded = a.getFileName().compareIgnoreCase (b.getFileName()); folded != 0)
            return folded;

        return a.getFileName().compare (b.getFileName());
    }
};
} // namespace

UserPresetFolder::UserPresetFolder (juce::String presetExtension)
    : extension (std::move (presetExtension))
{
}

juce::File UserPresetFolder::locate()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("ORVALE")
        .getChildFile ("ORVALE Filter");
}

juce::File UserPresetFolder::getFolder() const
{
    const auto folder = locate();

    if (!folder.isDirectory())
        folder.createDirectory();

    return folder;
}

juce::String UserPresetFolder::makeLegalName (const juce::String& typedName)
{
    juce::String name;

    for (auto character : typedName)
    {
        const auto isControl = character < 0x20 || character == 0x7f;

        if (!isControl && character != '/' && character != '\\')
            name += juce::String::charToString (character);
    }

    name = name.trim();

    while (name.startsWithChar ('.'))
        name = name.substring (1).trimStart();

    return name.substring (0, maximumNameLength).trimEnd();
}

juce::String UserPresetFolder::getFileName (const juce::String& legalName) const
{
    return legalName + "." + extension;
}

bool UserPresetFolder::fitsFileSystem (const juce::String& legalName) const
{
    const auto folder = locate();
    auto limit = folder.isDirectory() ? pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX) : -1L;

    if (limit <= 0)
        limit = 255;

    const auto bytes = static_cast<long> (getFileName (legalName).getNumBytesAsUTF8());
    return bytes <= limit && static_cast<long> (temporaryPrefix.length() + 16 + temporarySuffix.length()) <= limit;
}

bool UserPresetFolder::isTemporaryFile (const juce::File& file) const
{
    const auto name = file.getFileName();

    if (name.startsWith (temporaryPrefix) && name.endsWith (temporarySuffix))
        return true;

    return name.endsWith ("." + extension) && isEarlierTemporaryName (file.getFileNameWithoutExtension());
}

juce::File UserPresetFolder::find (const juce::String& legalName) const
{
    const auto folder = getFolder();

    if (legalName.isEmpty() || !folder.isDirectory())
        return {};

    const auto fileName = getFileName (legalName);
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    FileNameOrder order;
    files.sort (order);

    // The list shows names in upper case; the file is reused whatever case it has on disk.
    for (const auto& existing : files)
        if (existing.getFileName().equalsIgnoreCase (fileName) && !isTemporaryFile (existing))
            return existing;

    // Built from the full path, not with getChildFile: that reads a name
    // starting with '~' as a path in the home folder.
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);

    if (file.getParentDirectory() != folder)
        return {};

    return file;
}

juce::Array<juce::File> UserPresetFolder::listPresetFiles() const
{
    juce::Array<juce::File> result;
    const auto folder = locate();

    if (!folder.isDirectory())
        return result;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    FileNameOrder order;
    files.sort (order);

    const auto now = juce::Time::getCurrentTime();
    const auto fileExtension = "." + extension;
    juce::StringArray namesSeen;

    for (const auto& file : files)
    {
        const auto name = file.getFileName();

        if (isTemporaryFile (file))
        {
            // Only ours, and only when no save can still be writing it.
            if (name.startsWith (temporaryPrefix) && now - file.getLastModificationTime() > staleAfter)
                file.deleteFile();

            continue;
        }

        if (!name.endsWith (fileExtension) || file.getSize() > maximumFileSize)
            continue;

        // The first of the names that differ only in case is the one find() gives.
        const auto folded = name.toUpperCase();
        if (namesSeen.contains (folded))
            continue;

        namesSeen.add (folded);
        result.add (file);
    }

    return result;
}

UserPresetFolder::Outcome UserPresetFolder::write (const juce::String& legalName, const juce::MemoryBlock& bytes) const
{
    if (legalName.isEmpty())
        return Outcome::failed;

    if (!fitsFileSystem (legalName))
        return Outcome::nameTooLong;

    const auto target = find (legalName);

    if (target == juce::File())
        return Outcome::failed;

    const auto temporary = target.getParentDirectory().getChildFile (
        temporaryPrefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).paddedLeft ('0', 16)
        + temporarySuffix);

    return FileAccess::replaceWithBytes (temporary, target, bytes.getData(), bytes.getSize()) ? Outcome::done
                                                                                              : Outcome::failed;
}

UserPresetFolder::Removal UserPresetFolder::remove (const juce::String& legalName) const
{
    const auto folder = locate();

    if (legalName.isEmpty() || !folder.isDirectory())
        return Removal::noFile;

    const auto file = find (legalName);

    if (file == juce::File() || !file.existsAsFile())
        return Removal::noFile;

    return file.deleteFile() ? Removal::deleted : Removal::failed;
}
