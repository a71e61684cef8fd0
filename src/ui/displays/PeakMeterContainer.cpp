/*
 * Connects a PeakMeterView to atomics the engine writes. attach() looks up the pointers for the
 * parameter's values and for the key flag, and timerTick() compares fresh readings with the last
 * ones it stored in the view, so a repaint is asked for on a difference or while the view pulses.
 * The view reads the same atomics again when it paints.
 */
#include "ui/displays/PeakMeterContainer.h"

#include "params/ParameterBase.h"
#include "ui/displays/MonitorValues.h"

PeakMeterContainer::PeakMeterContainer (const ParameterBase* parameterToShow, const juce::String& captionText)
    : UIContainer (parameterToShow, captionText)
{
    needsTimerTick = true;
    addAndMakeVisible (view);
}

void PeakMeterContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Kept so that timerTick() can repeat the lookup when it yields null here.
    processor = &state.processor;
    if (parameter != nullptr)
        view.values = MonitorValues::find (*processor, parameter->index);
    keyActive = MonitorValues::findKeyActiveFlag (*processor);
}

void PeakMeterContainer::setShowsKeyMark (bool shouldShow)
{
    showsKeyMark = shouldShow;
}

void PeakMeterContainer::setColour (uint32_t argb)
{
    UIContainer::setColour (argb);
    view.colour = juce::Colour (argb);
    view.repaint();
}

void PeakMeterContainer::timerTick()
{
    // The engine creates its live values on its first preparation, which may come after the editor opened.
    if (view.values == nullptr && processor != nullptr && parameter != nullptr)
        view.values = MonitorValues::find (*processor, parameter->index);

    // The stereo flag is a public member of the view, so a switch is noticed by comparison with
    // the last tick.
    bool changed = view.stereo != view.lastStereo;
    view.lastStereo = view.stereo;

    const bool keyed = showsKeyMark && keyActive != nullptr && keyActive->load (std::memory_order_relaxed);
    if (keyed != view.keyMark)
    {
        view.keyMark = keyed;
        changed = true;
    }

    const int bars = view.stereo ? 2 : 1;
    for (int i = 0; i < bars; ++i)
    {
        if (view.values == nullptr)
            break;
        const float value = view.values[i].load (std::memory_order_relaxed);
        // The stored values start at -1, so a first reading of 0 already counts as a change.
        if (value != view.lastValues[i])
        {
            view.lastValues[i] = value;
            changed = true;
        }
    }

    // A pulsing view goes on without new values, because its background depends on frameCount,
    // which advances below.
    if (!changed && !view.pulse)
        return;

    view.repaint();
    ++view.frameCount;
}

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    const float left = horizontalMargin (marginLeft);
    const float right = horizontalMargin (marginRight);
    const float top = verticalMargin (marginTop);
    const float bottom = verticalMargin (marginBottom);
    view.setBounds ((int) left, (int) ((float) labelHeight + top), (int) ((float) getWidth() - left - right),
                    (int) ((float) getHeight() - (float) labelHeight - top - bottom));
}
