#pragma once

#include <juce_core/juce_core.h>

/**
    Points HOME and the XDG folders at a fresh folder under /tmp, so that a program
    which runs the plug-in (a test, a build tool) neither reads the user's presets and
    settings nor writes its own into the real home. Call it once at the start of the
    program, before JUCE starts.
*/
class TemporaryHome
{
public:
    /** Creates "/tmp/<name>-XXXXXX" with its config, data and Documents folders and
        points the environment at it. Returns the folder, for the program to delete
        when it ends; an invalid File when it could not be created. */
    static juce::File create (const char* name);
};
