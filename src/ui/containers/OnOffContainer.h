#pragma once

#include "ui/containers/UIContainer.h"
#include "ui/look/ButtonLookAndFeel.h"

#include <memory>
#include <string>
#include <vector>

/** One toggle button for an on/off parameter; with two item labels they are its off and on texts. */
class OnOffContainer : public UIContainer
{
public:
    OnOffContainer (const ParameterBase* parameter, const juce::String& caption, std::vector<std::string> itemLabels);
    ~OnOffContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setColour (uint32_t argb) override;
    void setDisabled (bool shouldBeDisabled) override;
    void resized() override;

    juce::ToggleButton button;
    ButtonLookAndFeel look;
    /** A centred square a third of the width wide instead of the full width. */
    bool square = false;

private:
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;
};
