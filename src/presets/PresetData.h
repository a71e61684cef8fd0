#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>

/** What the parser read from one preset document. */
struct PresetData
{
    /** A copy of the default state with the values found in the document written into it. */
    juce::ValueTree tree;
    /** The preset's tags, exactly as written in the document. */
    juce::StringArray tags;
    /** Texts of the keys the parser was asked to keep, by key. */
    std::map<juce::String, juce::String> extraTexts;
};
