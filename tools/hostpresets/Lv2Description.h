#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ParameterList;

/**
    Completes the LV2 description that the framework's helper writes ("dsp.ttl" and
    "ui.ttl"), so that hosts can label every control and the description validates.

    Each parameter keeps its property URI, its range type and its default, minimum and
    maximum exactly as the helper wrote them (the LV2 wrapper reads these, and sessions
    saved before hold values for them); it gains a human label, and a unit or, for
    choices and switches, one labelled scale point per value. The helper's port
    properties on switches go: LV2 allows port properties on ports only, and a
    parameter is not a port.
    The plug-in is typed a doap:Project (its maintainer and release are project
    properties), the maintainer gets the home page and no empty mailbox, the two state
    properties of the wrapper are declared, and the UI lists only extension data as
    extension data and only features as optional features.
*/
class Lv2Description
{
public:
    /** `processor` is an instance of the plug-in, `parameterList` its parameter
        description; `homepage` the maker's web address. */
    Lv2Description (juce::AudioProcessor& processor, const ParameterList& parameterList, juce::String homepage);

    /** The completed "dsp.ttl" for the helper's `text`; empty with a reason in
        `error` when a parameter has no label here or is missing from the text. */
    juce::String completeDsp (const juce::String& text, juce::String& error) const;

    /** The corrected "ui.ttl" for the helper's `text`. */
    static juce::String completeUi (const juce::String& text);

    /** Rewrites both files in `bundle`. Running it again changes nothing. */
    bool writeBundle (const juce::File& bundle, juce::String& error) const;

private:
    juce::String parameterBlock (const juce::RangedAudioParameter& parameter, int kind, const juce::String& helperBlock,
                                 juce::String& error) const;

    juce::AudioProcessor& processor;
    const ParameterList& parameterList;
    const juce::String homepage;
};
