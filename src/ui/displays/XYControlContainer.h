/*
 * Links a two-axis pad to its parameters in both directions. The constructor copies ids and ranges
 * into the view, and attach() uses those ids to find the parameters, register as listener and load
 * the first positions. From then on parameterChanged() stores positions and raises the dirty flag,
 * while timerTick() lets the view turn that flag into a repaint.
 */
#pragma once

#include "params/Parameter.h"
#include "params/ParameterBase.h"
#include "ui/containers/UIContainer.h"
#include "ui/displays/MonitorValues.h"
#include "ui/displays/XYControlView.h"

#include <memory>

/** A container for a two-parameter pad of view type V (an XYControlView).

    It attaches the view to the x and y parameters, keeps the view's positions in
    step with the parameters (from any thread: only atomics are written), hands
    the view the engine's live values and refreshes it from the editor's timer.
    A right-click offers both parameters in the control editor, x first.
*/
template <typename V>
class XYControlContainer : public UIContainer, private juce::AudioProcessorValueTreeState::Listener
{
public:
    XYControlContainer (const ParameterBase* xParameter, const ParameterBase* yParameter,
                        const juce::String& captionText)
        : UIContainer (xParameter, captionText)
    {
        needsTimerTick = true;
        addAndMakeVisible (view);
        view.xDescription = xParameter;
        view.yDescription = yParameter;
        // The ids stored here serve for every later lookup, for telling the axes apart in
        // parameterChanged() and for removing the listener, so they must not change after
        // attach().
        view.xRange = rangeOf (xParameter);
        view.yRange = rangeOf (yParameter);
    }

    ~XYControlContainer() override
    {
        // The state keeps a plain pointer to its listeners, so the container has to unregister
        // before it goes. Without a call to attach() there is nothing to remove.
        if (state != nullptr)
        {
            state->removeParameterListener (view.xRange.id, this);
            state->removeParameterListener (view.yRange.id, this);
        }
    }

    void attach (juce::AudioProcessorValueTreeState& s) override
    {
        state = &s;
        view.valueTreeState = &s;
        // An id the state does not know gives null here, which the view's setters and gesture
        // methods check for.
        view.xParameter = s.getParameter (view.xRange.id);
        view.yParameter = s.getParameter (view.yRange.id);
        // Listening starts before the first values are read, so a change that falls between the
        // two steps still arrives.
        s.addParameterListener (view.xRange.id, this);
        s.addParameterListener (view.yRange.id, this);

        // The raw value is in plain units, just like the value a listener receives, so the
        // callback can serve for the first load as well.
        if (auto* p = s.getRawParameterValue (view.xRange.id))
            parameterChanged (view.xRange.id, p->load());
        if (auto* p = s.getRawParameterValue (view.yRange.id))
            parameterChanged (view.yRange.id, p->load());

        findMonitors();
    }

    void setColour (uint32_t argb) override
    {
        UIContainer::setColour (argb);
        view.colour = juce::Colour (argb);
        // The flag alone is enough: the next timer tick repaints the view.
        view.dirty = true;
    }

    void setDisabled (bool shouldBeDisabled) override
    {
        UIContainer::setDisabled (shouldBeDisabled);
        view.disabled = shouldBeDisabled;
        view.dirty = true;
    }

    void timerTick() override
    {
        // The engine creates its live values on its first preparation, which may
        // come after the editor opened.
        if (view.xMonitor == nullptr || view.yMonitor == nullptr)
            findMonitors();
        view.refresh();
    }

    void resized() override
    {
        UIContainer::resized();
        const float left = horizontalMargin (marginLeft);
        const float right = horizontalMargin (marginRight);
        const float top = verticalMargin (marginTop);
        const float bottom = verticalMargin (marginBottom);
        view.setBounds ((int) left, (int) ((float) labelHeight + top), (int) ((float) getWidth() - left - right),
                        (int) ((float) getHeight() - (float) labelHeight - top - bottom));
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // Without a delegate there is nobody to open the editor, so the click goes on to the base
        // class like any other.
        if (e.mods.isRightButtonDown() && delegate != nullptr)
        {
            std::vector<ControlEditorRequest> requests;
            // The order of this list is the order of the rows in the control editor. A description
            // that is not a Parameter gives a null pointer in its request, and the overlay skips
            // such a request.
            for (const auto* description : {view.xDescription, view.yDescription})
            {
                ControlEditorRequest request;
                request.title = titleFromId (description);
                request.parameter = dynamic_cast<const Parameter*> (description);
                requests.push_back (request);
            }
            delegate->controlEditorRequested (requests);
            return;
        }

        UIContainer::mouseDown (e);
    }

    V& getView() { return view; }

private:
    // May run on any thread, so it must touch no component method such as repaint(). The local
    // position is needed because normalise() writes through a plain float pointer, while the
    // view's positions are atomics.
    void parameterChanged (const juce::String& id, float value) override
    {
        float position = 0.0f;
        if (id == view.xRange.id)
        {
            // In a range of 0 to 200, a value of 50 is stored as position 0.25.
            view.normalise (value, &position, view.xRange);
            view.xValue = position;
        }
        else if (id == view.yRange.id)
        {
            view.normalise (value, &position, view.yRange);
            view.yValue = position;
        }
        else
        {
            return;
        }
        // Raised after the position is stored: refresh() clears the flag before it repaints, so
        // the other order could use up the flag while the old position is still in place.
        view.dirty = true;
    }

    // Called from attach() and again on each tick until both pointers are found. A parameter that
    // publishes no values keeps its pointer null, so for such a pad the lookup goes on for as long
    // as the timer runs.
    void findMonitors()
    {
        if (state == nullptr)
            return;
        if (view.xDescription != nullptr)
            view.xMonitor = MonitorValues::find (state->processor, view.xDescription->index);
        if (view.yDescription != nullptr)
            view.yMonitor = MonitorValues::find (state->processor, view.yDescription->index);
    }

    static RangeInfo rangeOf (const ParameterBase* description)
    {
        RangeInfo info;
        // A missing description keeps the empty id and the range 0 to 1.
        if (description == nullptr)
            return info;
        info.id = juce::String::fromUTF8 (description->id.c_str());
        // The limits come from Parameter, not from its base, so another kind of description keeps
        // 0 to 1.
        if (const auto* ranged = dynamic_cast<const Parameter*> (description))
        {
            info.min = ranged->minimum;
            info.max = ranged->maximum;
        }
        return info;
    }

    /** "Frequency" -> "FREQUENCY", "EffectDryWet" -> "EFFECT DRY WET". */
    static juce::String titleFromId (const ParameterBase* description)
    {
        if (description == nullptr)
            return {};
        const auto id = juce::String::fromUTF8 (description->id.c_str());
        juce::String title;
        // Each capital after the first character starts a new word, so a run of capitals is split
        // as well: "EQGain" becomes "E Q GAIN".
        for (int i = 0; i < id.length(); ++i)
        {
            if (i > 0 && juce::CharacterFunctions::isUpperCase (id[i]))
                title << ' ';
            title << juce::String::charToString (id[i]);
        }
        return title.toUpperCase();
    }

    V view;
    juce::AudioProcessorValueTreeState* state = nullptr;
};
