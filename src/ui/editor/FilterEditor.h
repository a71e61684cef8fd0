#pragma once

#include "ui/editor/Editor.h"

/**
    The filter plug-in's editor: the generic Editor over the FilterDesign, with
    captions hidden where the control speaks for itself (the XY pad, the meters,
    the filter-type and shape icons, the x2 switch), slim level sliders and icon
    buttons for the filter type and the LFO shape.
*/
class FilterEditor : public Editor
{
public:
    explicit FilterEditor (PluginProcessor& processor);

private:
    void hideCaption (int parameterIndex);
};
