#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Base of the drawn views that containers own (the XY pad, the meters). It only
    carries the state a container forwards; subclasses draw and lay out.
*/
class UIView : public juce::Component
{
public:
    bool disabled = false;
    juce::Colour colour { 0xff00b8f8 };
};
