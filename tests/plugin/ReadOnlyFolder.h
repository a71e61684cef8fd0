#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

/**
    Makes a folder refuse new, renamed and deleted entries for as long as the
    object lives, as a read-only or full disk does: its permissions drop to
    read and execute, and, for a process that ignores permissions (root), the
    file system's immutable flag is set as well. isReadOnly() tells whether it
    worked, so a test can skip instead of passing without having tested anything.
*/
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folderToLock)
        : folder (folderToLock)
    {
        const auto path = folder.getFullPathName().toRawUTF8();
        chmod (path, 0555);

        if (geteuid() == 0)
            immutable = setImmutable (true);

        const auto probe = folder.getChildFile (".write-probe");
        readOnly = !probe.create().wasOk();
        probe.deleteFile();
    }

    ~ScopedReadOnlyFolder()
    {
        if (immutable)
            setImmutable (false);

        chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }

    bool isReadOnly() const { return readOnly; }

private:
    bool setImmutable (bool on)
    {
        const int fd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

        if (fd < 0)
            return false;

        int flags = 0;
        bool done = ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;

        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }

        close (fd);
        return done;
    }

    juce::File folder;
    bool immutable = false;
    bool readOnly = false;
};
