#pragma once

#include "ui/containers/CustomSlider.h"
#include "ui/containers/UIContainer.h"
#include "ui/look/SliderLookAndFeel.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

/**
    A vertical slider under its caption. Edits go through the value-tree state
    with undo. When the engine publishes live values for the parameter, the
    container ticks with the editor's timer and shows the modulated value.
*/
class SliderContainer : public UIContainer
{
public:
    SliderContainer (const ParameterBase* parameter, const juce::String& caption, std::vector<std::string> itemLabels);
    ~SliderContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setColour (uint32_t argb) override;
    void setDisabled (bool shouldBeDisabled) override;
    void timerTick() override;
    void resized() override;

    CustomSlider slider;
    SliderLookAndFeel look;
    /** Gives up (labelHeight - 6) pixels of width, for the slim sliders of the design. */
    bool narrow = false;
    juce::AudioProcessor* processor = nullptr;
    /** The engine's live value for this parameter, or null when it publishes none. */
    const std::atomic<float>* liveValue = nullptr;
    const std::atomic<bool>* liveFlag = nullptr;
    float lastLiveValue = 0.0f;

protected:
    /** Looks up the engine's live value and flag for this parameter, when the processor publishes them. */
    void findLiveValues();

private:
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
};
