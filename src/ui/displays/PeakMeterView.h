#pragma once

#include "ui/containers/UIView.h"

#include <atomic>

/** One or two level bars drawn from the engine's live values.

    The filter editor sets the flags once after construction: the envelope meter
    is one bar rising from the bottom, the LFO meter two bars swinging about the
    middle. The container repaints the view only when a value changed (or while
    it pulses), so an idle meter costs nothing.
*/
class PeakMeterView : public UIView
{
public:
    void paint (juce::Graphics&) override;

    /** Two bars (values 0 and 1) instead of one. */
    bool stereo = false;
    /** Bars use 60 % of the width (vertical bars only). */
    bool narrow = true;
    /** Values -1...1 drawn from the middle. */
    bool bipolar = false;
    /** Values are meter readings in dB plus 100 rather than 0...1. */
    bool decibelScale = true;
    /** The bar rises from the bottom as the value falls from 1 to 0. */
    bool fillFromBottom = false;
    /** Bars grow from the left. */
    bool horizontal = false;
    /** The engine's live values for the parameter; null when it publishes none. */
    const std::atomic<float>* values = nullptr;
    float lastValues[2] {-1.0f, -1.0f};
    bool lastStereo = false;
    /** The bar backgrounds pulse in white. */
    bool pulse = false;
    /** Timer ticks that led to a repaint; drives the pulse. */
    int frameCount = 0;
    /** Draws a small "KEY" in the accent colour at the top of the meter: the
        values follow a sidechain key rather than the input. */
    bool keyMark = false;

    /** The text of the key mark. */
    static constexpr const char* keyMarkText = "KEY";
};
