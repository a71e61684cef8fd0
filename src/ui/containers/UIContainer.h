#pragma once

#include "ui/containers/UIContainerDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class ParameterBase;
class IconPath;

/**
    One parameter's control with its caption above it. The container attaches the
    control to its parameter through the value-tree state and reports right-clicks
    anywhere inside it, its children included, to the editor so that the control
    editor overlay can open.
*/
class UIContainer : public juce::Component
{
public:
    UIContainer (const ParameterBase* parameter, const juce::String& caption);
    ~UIContainer() override;

    /**
        Connects the control to the parameter with the same id; no attachment when
        the id is unknown. Subclasses keep their attachment as a member declared
        after their control, so it is released before the control.
    */
    virtual void attach (juce::AudioProcessorValueTreeState& state) = 0;
    /** Stores the accent colour; subclasses also hand it to their look or view and repaint. */
    virtual void setColour (uint32_t argb);
    /** Stores the disabled state and repaints; subclasses also hand it to their look or view. */
    virtual void setDisabled (bool shouldBeDisabled);
    /** Called by the editor's timer when needsTimerTick is set; repaints by default. */
    virtual void timerTick();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** 1.2 times the base font height, or 0 when the caption is hidden. */
    float computeLabelHeight() const;
    /** The UI margin when the left/right flags are set, else 0. */
    float horizontalMargin (bool flag) const;
    /** Twice the UI margin when the top/bottom flags are set, else 0. */
    float verticalMargin (bool flag) const;

    /** The title the overlay shows: the caption, or the id split into words ("EFFECT DRY WET"). */
    juce::String getRequestTitle() const;

    UIContainerDelegate* delegate = nullptr;
    std::vector<bool> edgeMarks {false, false};
    bool needsTimerTick = false;
    juce::Colour colour {0xff00b8f8};
    int labelHeight = 24;
    bool showLabel = true;
    bool disabled = false;
    const ParameterBase* parameter;
    juce::Label captionLabel;
    juce::String caption;
    std::unique_ptr<IconPath> captionIcon;
    bool marginLeft = true, marginRight = true, marginTop = true, marginBottom = true;

protected:
    /** The value-tree state's parameter with this container's id, or null. */
    juce::RangedAudioParameter* findStateParameter (juce::AudioProcessorValueTreeState& state) const;

private:
    /** Hands the presses on the container's children to the container's mouseDown.
        Presses on the container itself reach mouseDown directly, so they are left
        out here: every press is seen exactly once. */
    struct ChildPressForwarder : juce::MouseListener
    {
        explicit ChildPressForwarder (UIContainer& c)
            : owner (c)
        {
        }
        void mouseDown (const juce::MouseEvent& event) override;
        UIContainer& owner;
    };

    ChildPressForwarder childPresses {*this};
};
