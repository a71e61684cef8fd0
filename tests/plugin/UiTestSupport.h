/*
 * Gives UI tests a processor whose parameters can be set and read without any sound being
 * processed, and a mouse click that arrives as a window would deliver it. The parameter list is
 * turned into a layout, the layout into the value-tree state, and controls attach to that state. A
 * test can then click a control and read the result back in the parameter's own units. Clicking
 * needs a target that already sits in a window.
 */
#pragma once

#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterKind.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

/** An audio processor that does nothing: the base of test hosts that only need
    a value-tree state to attach controls or read a layout. */
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor() : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "State"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** Host parameters over the filter's table with linear ranges and no engine:
    enough to attach controls to and to watch what they set. */
class StateProcessor : public BareProcessor
{
public:
    /* The state's layout is built from list inside this initialiser and the state keeps a pointer
       to undoManager, so both members have to be declared above state. */
    StateProcessor() : state (*this, &undoManager, "Parameters", createLayout (list)) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout (const ParameterList& parameters)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (auto* p : parameters.automatableParameters)
        {
            const auto id = juce::String (p->id);
            /* Integer ranges are cut to whole numbers, on/off parameters turn on for a non-zero
               default, and the remaining kinds become floats without skew, so half the travel is
               half the range. */
            if (p->kind == ParameterKind::integer)
                layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, id, (int) p->minimum,
                                                                       (int) p->maximum, (int) p->defaultValue));
            else if (p->kind == ParameterKind::onOff)
                layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id,
                                                                        p->defaultValue != 0.0f));
            else
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (p->minimum, p->maximum),
                    p->defaultValue));
        }
        return layout;
    }

    /* The raw value is already in the parameter's own units; the id must exist in the layout, as
       the lookup yields null otherwise. */
    float plain (const char* id) { return state.getRawParameterValue (id)->load(); }

    void setPlain (const char* id, float value)
    {
        auto* parameter = state.getParameter (id);
        /* The host call takes 0 to 1: in a linear range of 0 to 10, a value of 5 is sent as 0.5. */
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    OrvaleFilterParameterList list;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;
};

/** Presses and releases a mouse button through the window's real event dispatch. */
inline void click (juce::Component& target, juce::Point<int> local, bool rightButton)
{
    auto* peer = target.getPeer();
    /* A failed ASSERT only leaves this function, so the calling test carries on without a click. */
    ASSERT_NE (peer, nullptr);
    const auto position = peer->getComponent().getLocalPoint (&target, local).toFloat();
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto time = juce::Time::currentTimeMillis();
    /* The press carries the button flag; the release, stamped 10 ms later, carries none, which
       marks the button as up. */
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys (button),
                            juce::MouseInputSource::defaultPressure, 0.0f, time);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
}
