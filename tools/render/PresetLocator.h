#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    Finds a preset by name the way the plug-in's library names them, and turns it into
    a state chunk that the plug-in restores through the host's state interface.

    Names are the preset file names without extension, compared without regard to case;
    "DEFAULT" is the plug-in's built-in default. Factory presets come from a copy of the
    archive the plug-in embeds, user presets from the user's preset folder. A factory
    preset wins over a user preset of the same name.

    The chunk carries the preset's name, so the plug-in shows that preset as current and
    unmodified, exactly as after a project reload in a host.
*/
class PresetLocator
{
public:
    /** Builds the chunk for `name`, or nothing when no preset has that name. */
    static std::optional<juce::MemoryBlock> stateForPreset (const juce::String& name);

    /** The folder user presets are saved in. */
    static juce::File userPresetFolder();

    /**
        Writes the plug-in's state chunk: the magic "VC2!", the length of the XML text,
        the one-line XML text and a terminating zero byte. `presetDict` is the "dict"
        element of a preset file (null for the default preset); its values are copied
        in plain units, and parameters it does not name take their defaults.
    */
    static juce::MemoryBlock makeStateChunk (const juce::String& presetName, const juce::XmlElement* presetDict);
};
