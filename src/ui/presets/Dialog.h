#pragma once

#include "ui/look/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Base of the small question panels the preset browser shows over its own panel.

    It dims its whole area, draws a backing around the panel that its subclass
    computes in resized(), and gives every child the preset button look.
*/
class Dialog : public juce::Component
{
public:
    Dialog();
    ~Dialog() override;

    void paint (juce::Graphics& g) override;

    /** The panel the subclass lays its children into, in this component's coordinates. */
    juce::Rectangle<int> getPanel() const { return panel; }

protected:
    PresetButtonLookAndFeel look;
    juce::Rectangle<int> panel;

    /** Button colours shared by the dialogs' text buttons; textOn is the outline and pressed-text colour. */
    static void styleButton (juce::TextButton& button, juce::Colour textOn);
};
