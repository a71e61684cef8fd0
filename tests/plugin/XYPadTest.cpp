/*
 * Checks the two-dimensional pad against a real filter processor: where the mouse lands, which
 * values result, what undo restores and what a right click asks for. The fixture attaches a
 * container to the processor's value-tree state, and the tests hand synthetic mouse events
 * straight to the container's view. Values are read back from the processor rather than from the
 * view, so the whole path from mouse to parameter is covered. Each drag ends with a flush of the
 * state, on which the undo checks depend.
 */
#include "params/OrvaleFilterParameterList.h"
#include "processor/FilterProcessor.h"
#include "ui/containers/UIContainerDelegate.h"
#include "ui/displays/FilterContainer.h"

#include <gtest/gtest.h>

namespace
{
using Index = OrvaleFilterParameterList::Index;

// Builds a single-click event that has not moved: the position doubles as the mouse-down position,
// and the component is both receiver and originator. Coordinates are therefore local to the
// component passed in.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, position,
                             now, 1, false);
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

// Keeps one entry per call, so a test can tell one request with two items from two requests with
// one item each.
struct RecordingDelegate : UIContainerDelegate
{
    std::vector<std::vector<ControlEditorRequest>> calls;
    void controlEditorRequested (std::vector<ControlEditorRequest> requests) override { calls.push_back (requests); }
};

struct XYPadTest : ::testing::Test
{
    void SetUp() override
    {
        processor.prepareToPlay (44100.0, 512);
        const auto& list = processor.getParameterList();
        container = std::make_unique<FilterContainer> (list.getParameter (Index::Frequency),
                                                       list.getParameter (Index::Resonance), "");
        container->attach (processor.valueTreeState);
        container->setBounds (0, 0, 420, 260);
    }

    // The parameter holds a value from 0 to 1; converting it back gives the figure in the
    // parameter's own range.
    float plain (const char* id)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    // Presses at the first point, drags through the others and releases at the last. The list must
    // not be empty; with one point, press and release share it and no drag event is sent.
    void drag (std::initializer_list<juce::Point<float>> points)
    {
        auto& view = container->getView();
        auto it = points.begin();
        view.mouseDown (mouseAt (view, *it, left));
        for (++it; it != points.end(); ++it)
            view.mouseDrag (mouseAt (view, *it, left));
        view.mouseUp (mouseAt (view, *(points.end() - 1), left));
        // The value-tree state writes parameter values into its tree (and so into
        // the undo history) lazily; copying the state flushes them now.
        processor.valueTreeState.copyState();
    }

    // Declared before the container so that it is destroyed after it, while the container is still
    // attached to this processor's state.
    FilterProcessor processor;
    std::unique_ptr<FilterContainer> container;
};
} // namespace

TEST_F (XYPadTest, EdgesReachTheRangeEndsAndTheMiddleIsTheGeometricMiddle)
{
    auto& view = container->getView();
    const float w = (float) view.getWidth();
    const float h = (float) view.getHeight();
    const auto* frequency = processor.getParameterList().getRangedParameter (Index::Frequency);
    const auto* resonance = processor.getParameterList().getRangedParameter (Index::Resonance);

    // Screen y grows downwards, so the bottom left corner at y = h is the minimum of both
    // parameters.
    drag ({{0.0f, h}});
    // The tolerance is relative, because a logarithmic mapping may miss the range end by a
    // rounding error.
    EXPECT_NEAR (plain ("Frequency"), frequency->minimum, frequency->minimum * 1.0e-5f);
    EXPECT_FLOAT_EQ (plain ("Resonance"), resonance->minimum);

    drag ({{w + 50.0f, -30.0f}}); // beyond the edges: clamped
    EXPECT_NEAR (plain ("Frequency"), frequency->maximum, frequency->maximum * 1.0e-5f);
    EXPECT_FLOAT_EQ (plain ("Resonance"), resonance->maximum);

    drag ({{w * 0.5f, h * 0.5f}});
    // Frequency runs logarithmically across the width: a range of 20 to 20000 has its middle at
    // the square root of 400000, about 632. Resonance is linear, so its middle is the plain
    // average.
    const float geometricMiddle = std::sqrt (frequency->minimum * frequency->maximum);
    EXPECT_NEAR (plain ("Frequency"), geometricMiddle, geometricMiddle * 0.01f);
    EXPECT_NEAR (plain ("Frequency"), 632.0f, 7.0f);
    EXPECT_NEAR (plain ("Resonance"), 0.5f * (resonance->minimum + resonance->maximum), 0.1f);
}

TEST_F (XYPadTest, ReleasingKeepsTheValuesAndEachDragIsOneUndoStep)
{
    auto& view = container->getView();
    const float w = (float) view.getWidth();
    const float h = (float) view.getHeight();
    const float startFrequency = plain ("Frequency");
    const float startResonance = plain ("Resonance");

    drag ({{0.1f * w, 0.9f * h}, {0.2f * w, 0.8f * h}, {0.3f * w, 0.7f * h}});
    const float firstFrequency = plain ("Frequency");
    const float firstResonance = plain ("Resonance");
    EXPECT_NE (firstFrequency, startFrequency);
    EXPECT_NE (firstResonance, startResonance);

    drag ({{0.8f * w, 0.2f * h}, {0.9f * w, 0.1f * h}});
    EXPECT_GT (plain ("Frequency"), firstFrequency) << "releasing the mouse keeps the values";

    // The second drag passed through two points, yet one undo must go back to where the first drag
    // ended, not to a point in between.
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (plain ("Frequency"), firstFrequency);
    EXPECT_FLOAT_EQ (plain ("Resonance"), firstResonance);

    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (plain ("Frequency"), startFrequency);
    EXPECT_FLOAT_EQ (plain ("Resonance"), startResonance);
}

TEST_F (XYPadTest, RightClickOffersFrequencyAndResonanceAndMovesNothing)
{
    RecordingDelegate delegate;
    container->delegate = &delegate;
    auto& view = container->getView();
    const float before = plain ("Frequency");

    const auto event = mouseAt (view, {10.0f, 10.0f}, right);
    view.mouseDown (event);
    // The container receives the same press in its own coordinates. Both deliveries together must
    // lead to exactly one request, as checked below.
    container->mouseDown (event.getEventRelativeTo (container.get()));
    view.mouseUp (event);

    EXPECT_EQ (plain ("Frequency"), before);
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].title, "FREQUENCY");
    EXPECT_EQ (delegate.calls[0][1].title, "RESONANCE");
    // Compares pointers: the request must refer to the processor's own parameter object, not to an
    // equal copy.
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.getParameterList().getRangedParameter (Index::Frequency));
    EXPECT_FALSE (delegate.calls[0][0].useDisplayMapping);
    EXPECT_FALSE (delegate.calls[0][1].useDisplayMapping);
}

TEST_F (XYPadTest, ParameterChangesMarkTheViewForTheNextTick)
{
    auto& view = container->getView();
    // Clears whatever attaching left behind, so that the flag seen below can only come from the
    // parameter change.
    container->timerTick();
    EXPECT_FALSE (view.dirty.load());

    auto* resonance = processor.valueTreeState.getParameter ("Resonance");
    resonance->setValueNotifyingHost (1.0f);
    // Checked without running the message loop, so the change has to reach the view within the
    // call itself. The view stores the 0 to 1 value, hence 1.0 for the maximum.
    EXPECT_TRUE (view.dirty.load());
    EXPECT_FLOAT_EQ (view.yValue.load(), 1.0f);

    container->timerTick();
    EXPECT_FALSE (view.dirty.load());
}
