#pragma once

#include "ui/editor/PageSelectorDelegate.h"
#include "ui/look/ButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A row of page buttons, shown only for designs with more than one page. */
class PageSelector : public juce::Component
{
public:
    ~PageSelector() override;

    /** One radio button per name; the button at selectedIndex starts on. */
    void setPages (const juce::StringArray& names, int selectedIndex);

    void resized() override;

    PageSelectorDelegate* delegate = nullptr;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    ButtonLookAndFeel look;
};
