/*
 * Checks the containers that tie one parameter to a JUCE slider, knob, switch or radio group.
 * After attach(), user edits go through the value-tree state into the processor, and parameter
 * changes come back to the control; the radio group picks them up in timerTick(). Right clicks
 * leave the value alone and go to the delegate as editor requests, which needs the container to
 * sit in a Window so that mouse events reach it. Layout tests compare bounds with the shared
 * UIMetrics, and the last two tests cover the builder that creates containers from a kind number.
 */
#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterKind.h"
#include "ui/containers/ContainerBuilder.h"
#include "ui/containers/KnobContainer.h"
#include "ui/containers/OnOffContainer.h"
#include "ui/containers/RadioContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/design/ControlDescriptor.h"
#include "ui/theme/UIMetrics.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using Index = OrvaleFilterParameterList;

// Keeps the requests of each call as a separate entry, so the outer size counts calls and the
// inner size counts the parameters asked for in one call.
struct RecordingDelegate : UIContainerDelegate
{
    void controlEditorRequested (std::vector<ControlEditorRequest> requests) override
    {
        received.push_back (std::move (requests));
    }
    std::vector<std::vector<ControlEditorRequest>> received;
};

/** Puts a container in a window on the (virtual) desktop so that mouse events reach it. */
struct Window
{
    // The content is not owned and must outlive the window. Tests therefore declare the container
    // first, so that the window is destroyed before it. Setting the bounds also triggers the
    // container's layout at 200 by 300.
    explicit Window (juce::Component& content)
    {
        host.setBounds (0, 0, 200, 300);
        content.setBounds (0, 0, 200, 300);
        host.addAndMakeVisible (content);
        host.addToDesktop (0);
        host.setVisible (true);
    }
    ~Window() { host.removeFromDesktop(); }
    juce::Component host;
};

class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The metrics are static, so they are set before a test body creates or lays out a
        // container.
        UIMetrics::computeFromHeight (390.0f, false, false);
        UIMetrics::currentHeight = 390.0f;
    }

    // The returned pointer belongs to the processor's list, so containers built from it have to go
    // before the fixture does; as locals of a test body they do.
    const ParameterBase* parameter (int index) { return processor.list.getParameter ((uint64_t) index); }

    StateProcessor processor;
};
} // namespace

TEST_F (ControlsTest, SliderEditsGoThroughTheStateAsUndoableSteps)
{
    SliderContainer container (parameter (Index::InputGain), "Gain", {});
    container.attach (processor.state);
    EXPECT_EQ (container.slider.getMinimum(), -12.0);
    EXPECT_EQ (container.slider.getMaximum(), 24.0);

    // Starts a new transaction so that the undo below takes back this edit alone.
    processor.undoManager.beginNewTransaction();
    // The synchronous notification runs the slider's listeners before the call returns, so the
    // parameter can be read on the next line.
    container.slider.setValue (6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.plain ("InputGain"), 6.0f);

    // The state records parameter changes into the undo manager when it copies them into its tree.
    processor.state.copyState();
    ASSERT_TRUE (processor.undoManager.canUndo());
    // Undo acts on the tree, and the state carries the restored value back to the parameter.
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.plain ("InputGain"), 0.0f);
}

TEST_F (ControlsTest, SyncRateKnobShowsTheStepLabelNotANumber)
{
    KnobContainer knob (parameter (Index::LfoSyncRate), "SYNC RATE", {"4bars", "2bars", "1bar", "1/2"});
    knob.attach (processor.state);
    EXPECT_TRUE (knob.slider.isRotary());
    // With labels, the slider value is an index into them: 0 gives the first, 2 the third.
    EXPECT_EQ (knob.look.getValueText (0.0), "4bars");
    EXPECT_EQ (knob.look.getValueText (2.0), "1bar");

    KnobContainer attack (parameter (Index::EnvelopeAttack), "ATTACK", {});
    // Without labels the text is the number followed by the parameter's unit, until overrideText
    // is filled and takes its place.
    EXPECT_EQ (attack.look.getValueText (250.0), "250ms");
    attack.look.overrideText = "HOLD";
    EXPECT_EQ (attack.look.getValueText (250.0), "HOLD");
}

TEST_F (ControlsTest, RadioGroupFollowsTheParameterOnlyAtTheNextTick)
{
    RadioContainer radio (parameter (Index::LfoWaveform), "SHAPE", {"sin", "tri", "saw", "isaw", "sqr", "rand"});
    radio.attach (processor.state);
    // The first tick brings the buttons in line with the parameter's current value, here 0.
    radio.timerTick();
    EXPECT_TRUE (radio.buttons[0]->getToggleState());

    // A host change may arrive on the audio thread: nothing moves until the timer runs.
    processor.setPlain ("LfoWaveform", 4.0f);
    EXPECT_TRUE (radio.buttons[0]->getToggleState());
    // The tick is called by hand. The message loop does not run in this test, so the container's
    // own timer cannot move the buttons between the two checks.
    radio.timerTick();
    EXPECT_TRUE (radio.buttons[4]->getToggleState());
    EXPECT_FALSE (radio.buttons[0]->getToggleState());
}

TEST_F (ControlsTest, RadioAutomationFromAnotherThreadOnlyStoresTheIndex)
{
    RadioContainer radio (parameter (Index::LfoWaveform), "SHAPE", {"sin", "tri", "saw", "isaw", "sqr", "rand"});
    radio.attach (processor.state);
    radio.timerTick();

    // Writing from a second thread imitates host automation. Joining it before the checks makes
    // the outcome certain: the index is stored and the flag is raised, while the buttons wait for
    // the message thread.
    std::thread automation ([this] { processor.setPlain ("LfoWaveform", 2.0f); });
    automation.join();
    EXPECT_TRUE (radio.pending.load());
    EXPECT_EQ (radio.pendingIndex.load(), 2);
    radio.timerTick();
    EXPECT_TRUE (radio.buttons[2]->getToggleState());
    // The tick consumes the stored index and clears the flag, so the same change is not pending
    // again at the next tick.
    EXPECT_FALSE (radio.pending.load());
}

TEST_F (ControlsTest, RadioClickSetsTheValueAndClickingTheSelectedButtonChangesNothing)
{
    RadioContainer radio (parameter (Index::FilterType), "", {"lowpass", "hipass", "bandpass", "notch"});
    radio.attach (processor.state);
    radio.timerTick();

    radio.buttons[2]->triggerClick();
    // triggerClick() posts a message, so the loop has to run before the parameter changes.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FLOAT_EQ (processor.plain ("FilterType"), 2.0f);

    int changes = 0;
    struct Counter : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Counter (int& n)
            : count (n)
        {
        }
        void parameterChanged (const juce::String&, float) override { ++count; }
        int& count;
    } counter (changes);
    // Added after the first click, so the counter sees nothing but the second one. Comparing
    // values would not be enough, since writing 2 over 2 leaves the same value but could still
    // notify the host.
    processor.state.addParameterListener ("FilterType", &counter);
    radio.buttons[2]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The state keeps a bare pointer to the listener, so it has to be removed before the local
    // counter goes out of scope.
    processor.state.removeParameterListener ("FilterType", &counter);
    EXPECT_EQ (changes, 0);
    EXPECT_FLOAT_EQ (processor.plain ("FilterType"), 2.0f);
}

TEST_F (ControlsTest, RadioWithoutLabelsHasOneButtonPerValueTextedByTheParameter)
{
    RadioContainer radio (parameter (Index::FilterType), "TYPE", {});
    // An empty label list makes the container derive its buttons from the parameter, whose values
    // 0 to 3 give four.
    ASSERT_EQ (radio.buttons.size(), 4u);
    EXPECT_EQ (radio.buttons[0]->getButtonText(), "0");
    EXPECT_EQ (radio.buttons[3]->getButtonText(), "3");
}

TEST_F (ControlsTest, NormalisedRadioMapsButtonsOntoZeroToOne)
{
    RadioContainer radio (parameter (Index::EnvelopeAmount), "", {"a", "b", "c", "d", "e"});
    // In this mode the parameter value is a position between 0 and 1 instead of an index. With
    // five buttons 0.5 is halfway and selects button 2, which a plain index of 0.5 could not
    // reach.
    radio.normalisedIndex = true;
    radio.attach (processor.state);
    processor.setPlain ("EnvelopeAmount", 0.5f);
    radio.timerTick();
    EXPECT_TRUE (radio.buttons[2]->getToggleState());
}

TEST_F (ControlsTest, OnOffSwitchTakesItsTextsFromTheTwoLabelsAndFollowsTheParameter)
{
    OnOffContainer toggle (parameter (Index::DoubleFilter), "", {"x1", "x2"});
    toggle.attach (processor.state);
    // The order of the labels matters: the first is the text for off, the second for on.
    EXPECT_EQ (toggle.look.offText, "x1");
    EXPECT_EQ (toggle.look.onText, "x2");

    toggle.button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FLOAT_EQ (processor.plain ("DoubleFilter"), 1.0f);
    // Tests the other direction: a change of the parameter has to release a button that was
    // switched on by a click.
    processor.setPlain ("DoubleFilter", 0.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (toggle.button.getToggleState());
}

TEST_F (ControlsTest, CaptionIsUpperCasedAndRequestTitleFallsBackToTheSplitId)
{
    SliderContainer mixed (parameter (Index::EffectDryWet), "Dry/wet", {});
    EXPECT_EQ (mixed.captionLabel.getText(), "DRY/WET");
    EXPECT_EQ (mixed.getRequestTitle(), "DRY/WET");

    // With an empty caption the title comes from the parameter id, split before its capitals and
    // put in upper case: EffectDryWet becomes EFFECT DRY WET.
    const struct
    {
        int index;
        const char* title;
    } untitled[] = {
        {Index::EffectDryWet, "EFFECT DRY WET"}, {Index::InputGain, "INPUT GAIN"}, {Index::Frequency, "FREQUENCY"}};
    for (const auto& c : untitled)
    {
        SliderContainer container (parameter (c.index), "", {});
        EXPECT_EQ (container.getRequestTitle(), c.title);
    }
}

TEST_F (ControlsTest, RightClickOnTheKnobOpensTheEditorAndLeavesTheValue)
{
    KnobContainer knob (parameter (Index::EnvelopeAttack), "attack", {});
    knob.attach (processor.state);
    RecordingDelegate delegate;
    knob.delegate = &delegate;
    Window window (knob);

    // Taken before the click because a press on a slider can also start a drag; the right click
    // must not move the value.
    const auto before = processor.plain ("EnvelopeAttack");
    click (knob.slider, knob.slider.getLocalBounds().getCentre().translated (0, 10), true);
    EXPECT_FLOAT_EQ (processor.plain ("EnvelopeAttack"), before);
    ASSERT_EQ (delegate.received.size(), 1u);
    // One right click makes one call that carries one request, for the knob's own parameter.
    ASSERT_EQ (delegate.received[0].size(), 1u);
    EXPECT_EQ (delegate.received[0][0].title, "ATTACK");
    EXPECT_EQ (delegate.received[0][0].parameter, parameter (Index::EnvelopeAttack));
    EXPECT_FALSE (delegate.received[0][0].useDisplayMapping);

    // Right-clicking the caption label counts too; a left click asks for nothing.
    click (knob.captionLabel, {5, 5}, true);
    click (knob.slider, {3, 3}, false);
    // The count stands at 1 after the knob. The caption adds one and the left click none, which
    // gives 2.
    EXPECT_EQ (delegate.received.size(), 2u);
}

TEST_F (ControlsTest, RightClickOnTheBareMarginBesideTheControlOpensTheEditorOnce)
{
    SliderContainer gain (parameter (Index::InputGain), "Gain", {});
    // Set before the window gives the container its bounds, because the layout reads the flag and
    // changing it does not lay out again.
    gain.narrow = true;
    gain.attach (processor.state);
    RecordingDelegate delegate;
    gain.delegate = &delegate;
    Window window (gain);

    const auto sliderBounds = gain.slider.getBounds();
    // Presses at x = 2 have to miss the slider, so the test stops here if the strip is too small.
    ASSERT_GT (sliderBounds.getX(), 4) << "a narrow slider leaves a strip beside it";

    struct Press
    {
        const char* where;
        juce::Component* target;
        juce::Point<int> position;
        bool right;
        size_t requestsAfter;
    };

    // The counts are running totals, so the order of the rows matters. Each right press adds
    // exactly one, also on the slider itself, where child and container might both report the same
    // press. The left press leaves the total at 4.
    const Press presses[] = {
        {"strip left of the slider", &gain, {2, sliderBounds.getCentreY()}, true, 1},
        {"strip right of the slider", &gain, {gain.getWidth() - 2, sliderBounds.getCentreY()}, true, 2},
        {"margin below the slider", &gain, {gain.getWidth() / 2, gain.getHeight() - 1}, true, 3},
        {"the slider itself", &gain.slider, gain.slider.getLocalBounds().getCentre(), true, 4},
        {"a left press on the strip", &gain, {2, sliderBounds.getCentreY()}, false, 4},
    };

    for (const auto& press : presses)
    {
        click (*press.target, press.position, press.right);
        EXPECT_EQ (delegate.received.size(), press.requestsAfter) << press.where;
    }

    ASSERT_EQ (delegate.received.size(), 4u);
    EXPECT_EQ (delegate.received[0][0].title, "GAIN");
    EXPECT_EQ (delegate.received[0][0].parameter, parameter (Index::InputGain));
    EXPECT_FLOAT_EQ (processor.plain ("InputGain"), 0.0f);
}

TEST_F (ControlsTest, RightClickWithoutDelegateDoesNothing)
{
    // The delegate is left unset on purpose: a right click has to cope with its absence and still
    // leave the value alone.
    SliderContainer slider (parameter (Index::InputGain), "GAIN", {});
    slider.attach (processor.state);
    Window window (slider);
    click (slider.slider, {5, 5}, true);
    EXPECT_FLOAT_EQ (processor.plain ("InputGain"), 0.0f);
}

TEST_F (ControlsTest, SliderLayoutLeavesCaptionAndMargins)
{
    SliderContainer slider (parameter (Index::InputGain), "GAIN", {});
    slider.setBounds (0, 0, 60, 200);
    // The expected values cut to whole pixels at the same places as the layout. Rounding the sum
    // in another order could differ by one pixel.
    const auto labelHeight = (int) (1.2f * UIMetrics::baseFontHeight());
    const auto margin = UIMetrics::margin();
    EXPECT_EQ (slider.labelHeight, labelHeight);
    EXPECT_EQ (slider.captionLabel.getBounds(), juce::Rectangle<int> (0, 0, 60, labelHeight));
    EXPECT_EQ (slider.slider.getY(), labelHeight + (int) (2 * margin));
    EXPECT_EQ (slider.slider.getHeight(), (int) (200 - 4 * margin) - labelHeight);
    EXPECT_EQ (slider.slider.getWidth(), (int) (60 - 2 * margin));

    slider.narrow = true;
    // Changing a flag does not move anything by itself, so resized() is called by hand after each
    // change.
    slider.resized();
    // A narrow slider gives up the label height less 6 pixels, and the line below expects it
    // centred in the 60 pixels.
    EXPECT_EQ (slider.slider.getWidth(), (int) (60 - 2 * margin) - labelHeight + 6);
    EXPECT_EQ (slider.slider.getX(), (60 - slider.slider.getWidth()) / 2);

    // Without a caption the control starts at the top margin and the caption takes no room.
    slider.showLabel = false;
    slider.captionLabel.setVisible (false);
    slider.resized();
    EXPECT_EQ (slider.labelHeight, 0);
    EXPECT_EQ (slider.slider.getY(), (int) (2 * margin));

    // Knobs use the whole area under the caption.
    KnobContainer knob (parameter (Index::EnvelopeAttack), "ATTACK", {});
    knob.setBounds (0, 0, 80, 90);
    // Unlike sliders, knobs keep no margin: full width, and the height left after the caption.
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, labelHeight, 80, 90 - labelHeight));
}

TEST_F (ControlsTest, RadioLayoutStacksOrLinesUpTheButtons)
{
    RadioContainer radio (parameter (Index::LfoWaveform), "SHAPE", {"sin", "tri", "saw", "isaw", "sqr", "rand"});
    radio.setBounds (0, 0, 90, 240);
    const auto lt = UIMetrics::lineThickness();
    const auto spacing = 0.5f * lt;
    const auto m = UIMetrics::margin();
    const auto label = (float) radio.labelHeight;
    // Six stacked buttons share the height left after the label, four margins and the five gaps
    // between them. Each gap is half a line thickness.
    const auto bh = (240.0f - label - 4.0f * m - 5.0f * spacing) / 6.0f;
    // Positions are computed in floating point from the row number and cut at the end, so rounding
    // errors do not add up from row to row.
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ (radio.buttons[(size_t) r]->getBounds(),
                   juce::Rectangle<int> ((int) ((90.0f - (90.0f - 2.0f * m)) * 0.5f),
                                         (int) (2.0f * m + label + (float) r * bh + (float) r * spacing),
                                         (int) (90.0f - 2.0f * m), (int) bh))
            << r;

    radio.horizontal = true;
    radio.resized();
    // Side by side the division moves to the width: two margins and five gaps come off before
    // dividing by six, and each button takes the full height under the label.
    const auto bw = (90.0f - 2.0f * m - 5.0f * spacing) / 6.0f;
    // Button 3 has three buttons and three gaps to its left, plus the margin.
    EXPECT_EQ (radio.buttons[3]->getBounds(),
               juce::Rectangle<int> ((int) (3.0f * bw + 3.0f * spacing + m), (int) (2.0f * m + label), (int) bw,
                                     (int) (240.0f - label - 4.0f * m)));
}

TEST_F (ControlsTest, ColourAndDisabledStateReachTheLooks)
{
    KnobContainer knob (parameter (Index::LfoOffset), "OFFSET", {});
    knob.setColour (0xffffa600);
    knob.setDisabled (true);
    // Drawing is done by the look object, so the container's setters have to pass colour and
    // disabled state on to it. The radio group is checked separately because it has a look of its
    // own.
    EXPECT_EQ (knob.look.accentColour, 0xffffa600u);
    EXPECT_TRUE (knob.look.disabled);
    EXPECT_TRUE (knob.disabled);

    RadioContainer radio (parameter (Index::LfoSyncMode), "SYNC", {"FREE", "BEAT"});
    radio.setColour (0xff54bd61);
    radio.setDisabled (true);
    EXPECT_EQ (radio.look.accentColour, 0xff54bd61u);
    EXPECT_TRUE (radio.look.disabled);
}

TEST (ContainerBuilderTest, BuildsTheKindsOfThisDesignAndNothingForOthers)
{
    OrvaleFilterParameterList list;
    ContainerBuilder builder;
    const auto* gain = list.getParameter (Index::InputGain);

    // Pairs a kind number with a test of the type built for it. The slider test also rules out
    // KnobContainer, so a knob delivered for the slider kind would fail.
    const struct
    {
        int kind;
        bool (*isExpected) (UIContainer*);
    } kinds[] = {
        {ContainerKind::slider,
         [] (UIContainer* c) { return dynamic_cast<SliderContainer*> (c) && !dynamic_cast<KnobContainer*> (c); }},
        {ContainerKind::knob, [] (UIContainer* c) { return dynamic_cast<KnobContainer*> (c) != nullptr; }},
        {ContainerKind::onOff, [] (UIContainer* c) { return dynamic_cast<OnOffContainer*> (c) != nullptr; }},
        {ContainerKind::radio, [] (UIContainer* c) { return dynamic_cast<RadioContainer*> (c) != nullptr; }},
    };
    for (const auto& k : kinds)
    {
        // The unique_ptr takes ownership of the built container and frees it at the end of each
        // pass.
        std::unique_ptr<UIContainer> container (builder.build (gain, "Gain", k.kind, {}, {"a", "b"}, {}));
        ASSERT_NE (container, nullptr) << k.kind;
        EXPECT_TRUE (k.isExpected (container.get())) << k.kind;
        // The caption arrives in upper case although "Gain" was passed in.
        EXPECT_EQ (container->caption, "GAIN");
        EXPECT_EQ (container->parameter, gain);
    }

    // Kinds this design does not build give a null result instead of an exception, including
    // negative and very large numbers. Callers have to check for it.
    for (int kind : {-1, 3, 5, 7, 13, 25, 26, 1000})
        EXPECT_EQ (builder.build (gain, "", kind, {}, {}, {}), nullptr) << kind;
}

TEST (ContainerBuilderTest, PadKindsWithoutTheirSecondAxisAreRefused)
{
    OrvaleFilterParameterList list;
    ContainerBuilder builder;
    const auto* frequency = list.getParameter (Index::Frequency);
    // These kinds need further parameters beside the main one. With an empty list the builder
    // throws instead of returning null, which sets a wrong description apart from an unsupported
    // kind.
    for (int kind : {1, 6, ContainerKind::filterXYPad})
        EXPECT_THROW (builder.build (frequency, "", kind, {}, {}, {}), std::out_of_range) << kind;
    // Kind 10 gets two extra parameters and still throws, so two are not enough for it.
    EXPECT_THROW (builder.build (frequency, "", 10, {frequency, frequency}, {}, {}), std::out_of_range);
}
