#pragma once

#include "ui/displays/FilterView.h"
#include "ui/editor/Editor.h"
#include "ui/presets/EditorPresetCommands.h"

#include <memory>

/**
    The filter plug-in's editor: the generic Editor over the FilterDesign, with
    captions hidden where the control speaks for itself (the XY pad, the meters,
    the filter-type and shape icons, the x2 switch), slim level sliders and icon
    buttons for the filter type and the LFO shape. The pad's spectrum switch
    starts as the user last left it (the settings file) and is stored there
    when flipped.
*/
class FilterEditor : public Editor
{
public:
    explicit FilterEditor (PluginProcessor& processor);
    ~FilterEditor() override;

    /** The preset duties (restored state, list changes, modified mark, undo and redo) come first. */
    void timerCallback() override;
    /** Also places the preset browser and the About overlay over the content area. */
    void resized() override;

    /** Also tells the filter pad which response to draw when FilterType or DoubleFilter changes. Any thread. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;

private:
    void hideCaption (int parameterIndex);
    void showFilterType (float value);
    void showFilterCount (float value);

    FilterView* filterView = nullptr;
    std::unique_ptr<EditorPresetCommands> presetCommands;
};
