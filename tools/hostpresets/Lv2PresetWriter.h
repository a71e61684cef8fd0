#pragma once

#include "FactoryPresetStates.h"

/**
    Adds the factory presets to an LV2 bundle that the framework's helper wrote.

    Each preset is a pset:Preset of the plug-in, labelled with the name the plug-in's
    browser shows and named by a URI made from the archive's spelling, whose state
    holds one property, "<plug-in URI>:StateString": the base-64 text of the plug-in's
    state chunk, which is what the LV2 wrapper stores and restores through
    setStateInformation. The presets live in "presets.ttl"; the manifest names each
    one with its label and points to that file, so hosts list them without reading it.
    The helper's own "Default" program preset stays as it is.
*/
class Lv2PresetWriter
{
public:
    /** The text of "presets.ttl". */
    static juce::String presetsFile (const juce::String& pluginUri, const std::vector<FactoryPresetState>& presets);

    /** The manifest's entries for the presets. */
    static juce::String manifestEntries (const juce::String& pluginUri, const std::vector<FactoryPresetState>& presets);

    /** The URI of a preset: the plug-in URI, ":preset-" and the name in lower case
        with every run of other characters than letters and digits made one "-". */
    static juce::String presetUri (const juce::String& pluginUri, const juce::String& name);

    /**
        Writes "presets.ttl" into `bundle` and appends the entries to its "manifest.ttl",
        replacing entries an earlier run appended. Returns false with a reason in `error`.
    */
    static bool writeBundle (const juce::File& bundle, const juce::String& pluginUri,
                             const std::vector<FactoryPresetState>& presets, juce::String& error);
};
