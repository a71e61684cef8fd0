/*
 * Checks the curves and the value label of the filter view against a real processor. Parameters
 * are set in the processor and reach the view through the attached container, while display fields
 * are set on the view itself, which then needs its dirty flag raised. Either way nothing can be
 * read back until the container has ticked and the view has been painted. The tests then read the
 * outline's vertices and turn them back into frequencies and decibels.
 */
#include "params/OrvaleFilterParameterList.h"
#include "processor/FilterProcessor.h"
#include "ui/displays/FilterContainer.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Index = OrvaleFilterParameterList::Index;

/** The drawn outline's vertices, in path order. */
std::vector<juce::Point<float>> vertices (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    // Only move and line elements give a vertex; closing the path adds none, so the last point is
    // the last corner drawn.
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo || it.elementType == juce::Path::Iterator::startNewSubPath)
            points.emplace_back (it.x1, it.y1);
    return points;
}

struct FilterViewTest : ::testing::Test
{
    // 11 octaves over 440 px: 40 px per octave from 12 Hz.
    static constexpr int width = 440;
    // 48 dB over 240 px is 5 px per dB: y = 120 is 0 dB and y = 135 is -3 dB.
    static constexpr int height = 240;

    void SetUp() override
    {
        processor.prepareToPlay (44100.0, 512);
        const auto& list = processor.getParameterList();
        container = std::make_unique<FilterContainer> (list.getParameter (Index::Frequency),
                                                       list.getParameter (Index::Resonance), "");
        container->attach (processor.valueTreeState);
        container->showLabel = false;
        // Without margins or label the view can fill the container, which the pixel arithmetic in
        // drawnLevel() relies on.
        container->marginLeft = container->marginRight = container->marginTop = container->marginBottom = false;
        container->setBounds (0, 0, width, height);
    }

    FilterView& view() { return container->getView(); }

    void set (const char* id, float plainValue)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        // The host-facing setter takes 0 to 1, so the plain value goes through the parameter's own
        // range first.
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    /** Ticks the container and paints the view, as the editor's timer and the screen would. */
    juce::Image tickAndPaint()
    {
        container->timerTick();
        // The snapshot runs the paint code at once, with no window needed.
        return view().createComponentSnapshot (view().getLocalBounds(), true, 1.0f);
    }

    /** Level in dB of the bright curve at a frequency, read back from the drawing. */
    double drawnLevel (double hz)
    {
        // For example, 48 Hz is two octaves above 12 Hz, so x = 80. The corner vertex also lies at
        // x = 0 and would read as -24 dB for 12 Hz, hence the loop's start at 1.
        const double x = 40.0 * std::log2 (hz / 12.0);
        const auto points = vertices (view().getResponsePath());
        // The outline starts at the bottom-left corner; the curve follows.
        for (size_t i = 1; i < points.size(); ++i)
            if (const auto& p = points[i]; std::abs (p.x - x) < 0.5)
                return ((double) height - p.y) * 48.0 / height - 24.0;
        // ASSERT macros cannot be used in a function that returns a value; this marks the test as
        // failed and lets it run on.
        ADD_FAILURE() << "no vertex near " << hz << " Hz";
        return 0.0;
    }

    // Declared before the container so that it is destroyed after it: the container is attached to
    // this processor's state.
    FilterProcessor processor;
    std::unique_ptr<FilterContainer> container;
};
} // namespace

TEST_F (FilterViewTest, LowPassSitsAtZeroDecibelsAndDoubleFilterDoublesTheSlope)
{
    set ("Frequency", 800.0f);
    set ("Resonance", -3.0f);
    tickAndPaint();
    ASSERT_EQ (view().getWidth(), width);
    EXPECT_EQ (view().getValueLabel().getText(), "F: 800Hz / Q: -3.00dB");

    // 0 dB is the middle of the view.
    EXPECT_NEAR (drawnLevel (12.0), 0.0, 0.05);
    EXPECT_NEAR (drawnLevel (48.0), 0.0, 0.05);
    EXPECT_NEAR (drawnLevel (800.0), -3.0, 0.3);

    // 3072 Hz to 6144 Hz is one octave (x = 320 to x = 360), so the difference is the slope in dB
    // per octave.
    const double singleSlope = drawnLevel (3072.0) - drawnLevel (6144.0);
    EXPECT_NEAR (singleSlope, 12.0, 1.5);

    view().displayedFilterCount = 2;
    view().dirty = true;
    tickAndPaint();
    const double doubleSlope = drawnLevel (3072.0) - drawnLevel (6144.0);
    EXPECT_NEAR (doubleSlope / singleSlope, 2.0, 0.01);
    EXPECT_NEAR (drawnLevel (12.0), 0.0, 0.05);
}

TEST_F (FilterViewTest, HighPassClosesThroughTheMiddleOfTheRightEdge)
{
    view().displayedType = 1;
    view().dirty = true;
    tickAndPaint();

    const auto points = vertices (view().getResponsePath());
    ASSERT_GE (points.size(), 3u);
    EXPECT_EQ (points[0], juce::Point<float> (0.0f, (float) height));
    // The curve ends at the right edge on 0 dB, y = 120, before the outline drops to the corner.
    EXPECT_EQ (points[points.size() - 2], juce::Point<float> ((float) width, height * 0.5f));
    EXPECT_EQ (points.back(), juce::Point<float> ((float) width, (float) height));

    view().displayedType = 0;
    view().dirty = true;
    tickAndPaint();
    const auto lowPass = vertices (view().getResponsePath());
    EXPECT_EQ (lowPass.size(), points.size() - 1) << "the low-pass outline drops straight to the corner";
}

TEST_F (FilterViewTest, LabelShowsTheClampedValues)
{
    set ("Frequency", 20000.0f);
    set ("Resonance", 24.0f);
    tickAndPaint();
    EXPECT_EQ (view().getValueLabel().getText(), "F: 20000Hz / Q: 24.00dB");
}

TEST_F (FilterViewTest, ModulationMovesOnlyTheDarkerCurve)
{
    set ("Frequency", 800.0f);
    set ("LfoAmount", 100.0f);
    set ("LfoSyncMode", 0.0f);
    set ("LfoRate", 5.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto renderBlocks = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, 0.1f * std::sin (0.05f * (float) (b * 512 + i)));
            // The buffer is processed in place, so the input is written afresh for each block.
            processor.processBlock (buffer, midi);
        }
    };

    renderBlocks (4);
    tickAndPaint();
    // Fatal, because an empty path here would make the later "not equal" check pass without any
    // movement.
    ASSERT_FALSE (view().getModulatedPath().isEmpty()) << "the engine publishes the modulated cutoff";
    const auto brightBefore = vertices (view().getResponsePath());
    const auto darkBefore = vertices (view().getModulatedPath());

    // A whole cycle would bring the LFO back to its starting phase, where the two dark curves
    // could coincide.
    renderBlocks (9); // about a tenth of a second: half a cycle of the 5 Hz LFO
    tickAndPaint();
    const auto brightAfter = vertices (view().getResponsePath());
    const auto darkAfter = vertices (view().getModulatedPath());

    EXPECT_EQ (brightAfter, brightBefore);
    EXPECT_NE (darkAfter, darkBefore);

    container->setDisabled (true);
    tickAndPaint();
    EXPECT_TRUE (view().getModulatedPath().isEmpty()) << "a disabled pad draws no modulation";
    EXPECT_FALSE (view().getResponsePath().isEmpty());
}
