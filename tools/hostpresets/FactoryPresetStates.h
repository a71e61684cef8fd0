#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class PluginProcessor;

/** One factory preset as a host receives it: its name as the archive spells it
    ("Low pass"), the name the plug-in's browser shows for it ("LOW PASS"), which
    hosts show too, and the state chunk the plug-in writes right after applying it. */
struct FactoryPresetState
{
    juce::String name;
    juce::String label;
    juce::MemoryBlock state;
};

/**
    Captures the state of every factory preset from the plug-in's own code: an
    instance applies each preset of its library by name, as its browser does, and
    writes its state chunk exactly as a host would save it.

    Runs on the message thread. An instance reads and creates its user preset
    folder and settings file under HOME, so the caller points HOME at a temporary
    folder before making it: no user preset can then shadow a factory one and the
    result depends on the factory archive alone.
*/
class FactoryPresetStates
{
public:
    /** The factory presets, in the order the plug-in's browser lists them, applied
        one after the other to `processor`; empty with a reason in `error` when one
        of them is not in its library. */
    static std::vector<FactoryPresetState> capture (PluginProcessor& processor, juce::String& error);

    /** The preset names of the embedded archive as its file names spell them, in
        the browser's order (by upper-case name). */
    static juce::StringArray archiveNames();
};
