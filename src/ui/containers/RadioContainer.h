#pragma once

#include "ui/containers/UIContainer.h"
#include "ui/look/ButtonLookAndFeel.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

/**
    A group of exclusive buttons, one per value of an integer parameter. A click
    sets the parameter as one undo step; a change from elsewhere (host automation,
    presets, undo) may arrive on the audio thread, so it is only stored and shown
    at the editor's next timer tick.
*/
class RadioContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    RadioContainer (const ParameterBase* parameter, const juce::String& caption, std::vector<std::string> itemLabels);
    ~RadioContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setColour (uint32_t argb) override;
    void setDisabled (bool shouldBeDisabled) override;
    void timerTick() override;
    void resized() override;

    /** A button index maps to index / (count - 1) instead of the index itself. */
    bool normalisedIndex = false;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    ButtonLookAndFeel look;
    /** In vertical layout the buttons give up (labelHeight - 6 line thicknesses) of width. */
    bool narrow = false;
    /** Buttons side by side instead of stacked. */
    bool horizontal = false;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    juce::RangedAudioParameter* adapter = nullptr;
    std::atomic<int> pendingIndex { 0 };
    std::atomic<bool> pending { false };

    /** Stores the index to show at the next tick; may run on the audio thread. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;

private:
    void buttonClicked (size_t index);
};
