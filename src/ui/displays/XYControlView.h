#pragma once

#include "ui/containers/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ParameterBase;

/** A parameter's range as the pad maps it: plain minimum, maximum and the parameter id. */
struct RangeInfo
{
    float min = 0.0f;
    float max = 1.0f;
    juce::String id;
};

/** A pad that sets two parameters at once: x from left to right, y from bottom to top.

    Dragging sets both parameters through the value-tree state as one undo step;
    plain pads draw a tinted background and a handle, subclasses draw their own
    content. The owning container feeds it parameter changes (any thread: only
    the positions and the dirty flag are written) and calls refresh() from the
    editor's timer, which repaints only when something changed.
*/
class XYControlView : public UIView
{
public:
    XYControlView() = default;

    /** Called from the editor's timer (via the container): repaints when dirty. */
    virtual void refresh();

    /** Sets a parameter from a position 0...1 along its axis; only when the value differs. */
    virtual void setFromNormalised (float position, juce::RangedAudioParameter* parameter, const RangeInfo& range);

    /** Linear position 0...1 of a plain value within a range, written to *position. */
    virtual void normalise (float value, float* position, const RangeInfo& range);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    RangeInfo xRange, yRange;
    juce::RangedAudioParameter* xParameter = nullptr;
    juce::RangedAudioParameter* yParameter = nullptr;
    const ParameterBase* xDescription = nullptr;
    const ParameterBase* yDescription = nullptr;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    /** The engine's live values for the two parameters, or null when it publishes none. */
    const std::atomic<float>* xMonitor = nullptr;
    const std::atomic<float>* yMonitor = nullptr;
    std::atomic<bool> dirty {false};
    std::atomic<float> xValue {0.0f};
    std::atomic<float> yValue {0.0f};
    bool keepOnRelease = false;
    bool dragging = false;
    bool showHandle = true;
    bool handleOnlyWhileDragging = true;
    bool tintBackground = true;
    float lastXMonitor = 0.0f;
    float lastYMonitor = 0.0f;
    bool hover = false;

protected:
    /** Sets a parameter to a plain value (snapped to its range, host notified) when it differs from the current one. */
    static void setPlainValue (juce::RangedAudioParameter* parameter, float plain);

    /** Outline shared by every pad: white, half a line thick. */
    void drawOutline (juce::Graphics& g) const;

private:
    void move (const juce::MouseEvent&);
    void beginGestures();
    void endGestures();

    bool gesturesOpen = false;
};
