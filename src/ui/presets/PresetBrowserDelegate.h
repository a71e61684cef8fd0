#pragma once

#include <juce_core/juce_core.h>

struct PresetCategory;

/** What the user did in the preset browser; the header implements it and hands
    each action on to the editor. */
class PresetBrowserDelegate
{
public:
    virtual ~PresetBrowserDelegate() = default;

    virtual void categorySelected (PresetCategory& category, int row) = 0;
    virtual void presetSelected (int row) = 0;
    /** SAVE was confirmed: overwrite the current preset. */
    virtual void saveRequested() = 0;
    virtual void saveAsRequested (juce::String name, juce::StringArray tags) = 0;
    /** DELETE was confirmed: delete the current preset. */
    virtual void deleteRequested() = 0;
    virtual void tagsSelected (juce::StringArray tags) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    /** A favourite star was toggled. */
    virtual void favouritesChanged() = 0;
};
