#pragma once

#include <juce_core/juce_core.h>

/**
    Reading and writing the files a user's folders hold, where anything may
    stand under a name we expect: a FIFO (a read would block forever), a link
    to a device that never ends, a file far too large, a disk that fills up
    half-way through a write.
*/
class FileAccess
{
public:
    /**
        Reads a regular file (links followed) of at most maximumBytes into bytes.
        Anything else (a FIFO, a device, a folder, a larger file, a file that
        grows past the limit while it is read) reads as nothing: returns false
        and leaves bytes empty. Never blocks on a FIFO.
    */
    static bool readRegularFile (const juce::File& file, size_t maximumBytes, juce::MemoryBlock& bytes);

    /**
        Writes bytes to temporary, makes sure every byte reached the disk (the
        framework's stream does not report a short write), then renames it over
        target in one step. On any failure the temporary file is removed and
        target is left exactly as it was.
    */
    static bool replaceWithBytes (const juce::File& temporary, const juce::File& target, const void* data,
                                  size_t size);
};
