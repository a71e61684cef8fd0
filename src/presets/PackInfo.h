#pragma once

#include <juce_core/juce_core.h>

/** What the parser read from a pack information document of the factory archive. */
struct PackInfo
{
    /** True when the document marks its folder as a preset pack. */
    bool isPack = false;
    juce::String name;
    juce::String description;
    juce::URL webUrl;
};
