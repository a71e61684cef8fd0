#include "FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Descriptor
{
    explicit Descriptor (int fd) : value (fd) {}
    ~Descriptor()
    {
        if (value >= 0)
            ::close (value);
    }

    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int value;
};
} // namespace

bool FileAccess::readRegularFile (const juce::File& file, size_t maximumBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();

    // Non-blocking, so that opening a FIFO returns at once instead of waiting
    // for a writer; the type is then checked on what was actually opened.
    Descriptor fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));

    if (fd.value < 0)
        return false;

    struct stat info = {};

    if (::fstat (fd.value, &info) != 0 || !S_ISREG (info.st_mode) || info.st_size < 0
        || static_cast<unsigned long long> (info.st_size) > maximumBytes)
        return false;

    // The size is checked again while reading: the file may grow meanwhile.
    juce::MemoryBlock read (static_cast<size_t> (info.st_size) + 1);
    size_t total = 0;

    for (;;)
    {
        if (total == read.getSize())
        {
            if (total > maximumBytes)
                return false;

            read.ensureSize (std::min (total * 2, maximumBytes + 1));
        }

        const auto result = ::read (fd.value, static_cast<char*> (read.getData()) + total, read.getSize() - total);

        if (result < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        if (result == 0)
            break;

        total += static_cast<size_t> (result);
    }

    if (total > maximumBytes)
        return false;

    read.setSize (total);
    bytes.swapWith (read);
    return true;
}

bool FileAccess::replaceWithBytes (const juce::File& temporary, const juce::File& target, const void* data,
                                   size_t size)
{
    bool written = false;
    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
        {
            written = out.write (data, size);
            out.flush(); // syncs the file to the disk before it replaces the old one
            written = written && out.getStatus().wasOk();
        }
    }

    // The stream drops the result of a short write (a full disk, a file-size
    // limit): only the size of what landed tells.
    written = written && temporary.getSize() == static_cast<juce::int64> (size);

    // The rename replaces the old file in one step: it is either whole and old or whole and new.
    if (written && temporary.replaceFileIn (target))
        return true;

    temporary.deleteFile();
    return false;
}
