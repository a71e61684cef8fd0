#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

/**
    Points HOME and the XDG folders at a fresh folder under /tmp, so that a program
    which runs the plug-in (a test, a build tool) neither reads the user's presets and
    settings nor writes its own into the real home.

    A program that keeps it to the end calls create() once at the start, before
    JUCE starts. A test makes an object: the home is its own for as long as the
    object lives, and the environment and the folder are as before once it goes.
*/
class TemporaryHome
{
public:
    /** Creates "/tmp/<name>-XXXXXX" with its config, data and Documents folders and
        points the environment at it. Returns the folder, for the program to delete
        when it ends; an invalid File when it could not be created. */
    static juce::File create (const char* name);

    /** Does what create() does for the life of the object. Throws std::runtime_error
        when the folder cannot be made: a test must fail rather than run in the
        real home. */
    explicit TemporaryHome (const char* name);

    /** Puts back the variables as they were (unset ones unset) and deletes the folder. */
    ~TemporaryHome();

    /** The home folder. */
    const juce::File& getFolder() const noexcept { return folder; }

private:
    std::vector<std::optional<std::string>> previous; // one per variable set, in create()'s order
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
