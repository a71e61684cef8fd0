#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A button that leaves the context-menu click (the right button, or control
    with a click on macOS) to its mouse listeners: the header shows its menu
    there instead of the button acting as if it had been clicked. */
template <typename ButtonType>
class ContextMenuButton : public ButtonType
{
public:
    using ButtonType::ButtonType;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (!e.mods.isPopupMenu())
            ButtonType::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (!e.mods.isPopupMenu())
            ButtonType::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (!e.mods.isPopupMenu())
            ButtonType::mouseUp (e);
    }
};
