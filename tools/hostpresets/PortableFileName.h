#pragma once

#include <juce_core/juce_core.h>

/**
    Turns a preset's name into a file name that every common file system accepts
    (Linux, macOS, Windows, FAT on a USB stick), so a preset copied anywhere keeps
    the name a host shows for it. Characters those systems refuse (control
    characters and < > : " / \ | ? *) become "-"; leading and trailing spaces and
    dots go (a leading dot would hide the file); a name that Windows reserves for
    a device (CON, NUL, COM1, …, also with a dot and more after it) gets a "_"
    after the device's name; and the result with its extension stays within 255
    bytes of UTF-8. Names that need none of this come back unchanged.
*/
class PortableFileName
{
public:
    /** The file name for `name` with `extension` (".vstpreset"); "Preset" when
        nothing of the name is left. */
    static juce::String make (const juce::String& name, const juce::String& extension);
};
