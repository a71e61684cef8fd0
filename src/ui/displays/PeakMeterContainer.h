#pragma once

#include "ui/containers/UIContainer.h"
#include "ui/displays/PeakMeterView.h"

/** The container of a meter: points its view at the engine's live values for a
    display-only parameter and repaints it from the editor's timer when they change. */
class PeakMeterContainer : public UIContainer
{
public:
    PeakMeterContainer (const ParameterBase* parameter, const juce::String& caption);

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setColour (uint32_t argb) override;
    void timerTick() override;
    void resized() override;

    PeakMeterView& getView() { return view; }

    /** Lets the meter show the key mark while the engine's envelope follows a
        sidechain key (the envelope meter only). Polled on the timer tick. */
    void setShowsKeyMark (bool shouldShow);

private:
    PeakMeterView view;
    juce::AudioProcessor* processor = nullptr;
    bool showsKeyMark = false;
    const std::atomic<bool>* keyActive = nullptr;
};
