#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <utility>
#include <vector>

class Parameter;
class ParameterList;
class Preset;

/**
    What the preset library needs of the plug-in that owns it: the parameters'
    description and values, their undo history, random values, and a way to
    say that a preset was loaded or that the list changed. The processor
    implements it; the library knows nothing else of the processor.

    Every call comes from the message thread.
*/
class PresetLibraryDelegate
{
public:
    virtual ~PresetLibraryDelegate() = default;

    /** The description every preset is read and written with. */
    virtual const ParameterList& getParameterList() const = 0;

    /** A copy of the parameter state (type "Parameters", one child per parameter
        with "id" and "value"), with every value the parameters hold written into it. */
    virtual juce::ValueTree copyParameterValues() = 0;

    /** Replaces the parameter state by a preset's, which sets every parameter. */
    virtual void replaceParameterValues (const juce::ValueTree& values) = 0;

    /** The host parameter of an id, or null. */
    virtual juce::RangedAudioParameter* getHostParameter (const juce::String& id) = 0;

    /** The undo history of parameter changes. */
    virtual juce::UndoManager& getUndoManager() = 0;

    /** A random value for every parameter that takes part in randomising (plain units). */
    virtual std::vector<std::pair<Parameter*, float>> makeRandomValues() = 0;

    /** A preset's values were just applied, and it is now the current preset. */
    virtual void presetWasLoaded (const Preset& preset) = 0;

    /** The flag the library raises when the preset list changed without the
        editor asking (the favourites arrived); the editor polls and clears it.
        Asked for once, at the library's construction: the library's timer
        raises it without calling the owner, so it never calls into an owner
        that a host thread is already destroying. */
    virtual std::atomic<bool>& getPresetListChangedFlag() = 0;
};
