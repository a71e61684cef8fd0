/*
 * Draws a PeakMeterView off screen and measures its bars by counting opaque pixels, then ticks
 * PeakMeterContainer by hand to see when it produces a new frame. The readings live in a
 * two-element atomic array that the test owns and the view only points to, so storing a value and
 * then taking a snapshot or a tick is the whole path a reading travels. The last test feeds a real
 * FilterProcessor, changes its bus layout between runs and checks the key mark both as a flag and
 * as coloured pixels.
 */
#include "ProcessorTestSupport.h"
#include "params/ParameterUI.h"
#include "processor/FilterProcessor.h"
#include "ui/displays/PeakMeterContainer.h"
#include "ui/displays/PeakMeterView.h"
#include "ui/theme/UIMetrics.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
/** Rows of one pixel column that carry the opaque bar colour. */
std::vector<int> barRows (PeakMeterView& view, int column)
{
    // At scale 1 an image row is a component row, so the returned numbers compare directly with
    // the view's height. Pixels with an alpha of 200 or less are left out, and rows are gathered
    // from the top down, so front() is the top of the bar and back() its bottom.
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (column, y).getAlpha() > 200)
            rows.push_back (y);
    return rows;
}

int filledRowCount (PeakMeterView& view, int column)
{
    return (int) barRows (view, column).size();
}

/** What the kernel publishes for the envelope meter at a peak meter reading (dB + 100). */
float envelopeMonitorValue (float reading)
{
    // The published value falls as the reading rises: 100 gives 1 - 3 x (0.72 - 0.66) = 0.82, and
    // 138 gives about 0.
    return (float) (1.0 - 3.0 * ((double) (0.72f * reading / 100.0f) - 0.66));
}

void configureAsEnvelopeMeter (PeakMeterView& v)
{
    v.stereo = false;
    v.narrow = true;
    v.bipolar = false;
    v.decibelScale = false;
    v.fillFromBottom = true;
}
} // namespace

TEST (PeakMeterView, EnvelopeMeterRisesFromTheBottomWithTheReading)
{
    std::atomic<float> values[2] {{0.0f}, {0.0f}};
    PeakMeterView view;
    configureAsEnvelopeMeter (view);
    view.values = values;
    view.setSize (20, 100); // a 12 px bar centred at x = 4

    struct Case
    {
        float reading;
        int rows;
    };
    const Case cases[] = {{60.0f, 0}, {91.0f, 0}, {100.0f, 18}, {120.0f, 61}, {138.0f, 100}, {160.0f, 100}};

    for (const auto& c : cases)
    {
        // A bar filled from the bottom covers 1 - value of the height. Reading 120 publishes 1 - 3
        // x (0.864 - 0.66) = 0.388, hence 61 of 100 rows; 91 publishes 1.014 and stays empty, and
        // 160 publishes less than 0 and stays full.
        values[0] = envelopeMonitorValue (c.reading);
        const auto rows = barRows (view, 10);
        EXPECT_NEAR ((int) rows.size(), c.rows, 1) << "reading " << c.reading;
        if (!rows.empty())
        {
            EXPECT_EQ (rows.back(), 99) << "the bar must touch the bottom, reading " << c.reading;
        }
    }

    // Outside the narrow bar area nothing is drawn in the bar colour.
    values[0] = 0.0f;
    // The value 0 just stored fills the whole height, so an empty column here means the bar does
    // not reach it, not that the bar is short.
    EXPECT_EQ (filledRowCount (view, 2), 0);
    EXPECT_EQ (filledRowCount (view, 17), 0);
}

TEST (PeakMeterView, LfoMeterSwingsBothBarsAboutTheMiddle)
{
    // The view is 100 rows high with its middle at row 50. A value of 0.5 covers half of the upper
    // part, rows 25 to 49, and -1 covers the whole lower part, rows 50 to 99.
    std::atomic<float> values[2] {{0.5f}, {-1.0f}};
    PeakMeterView view;
    view.stereo = true;
    view.narrow = true;
    view.bipolar = true;
    view.decibelScale = false;
    view.fillFromBottom = false;
    view.values = values;
    view.setSize (40, 100); // bars of 11 px at x = 8 and x = 21

    // Column 13 is the centre of the left bar (8 to 18) and column 26 the centre of the right one
    // (21 to 31), which keeps the samples away from the bar edges.
    const auto left = barRows (view, 13);
    ASSERT_FALSE (left.empty());
    EXPECT_EQ (left.front(), 25);
    EXPECT_EQ (left.back(), 49);

    const auto right = barRows (view, 26);
    ASSERT_FALSE (right.empty());
    EXPECT_EQ (right.front(), 50);
    EXPECT_EQ (right.back(), 99);

    EXPECT_EQ (filledRowCount (view, 20), 0) << "the gap between the bars stays clear";
}

TEST (PeakMeterView, DecibelScaleAndHangingBars)
{
    std::atomic<float> values[2] {{0.0f}, {0.0f}};
    PeakMeterView view; // defaults: one narrow bar, dB scale, hanging from the top
    view.values = values;
    view.setSize (20, 100);

    struct Case
    {
        float value;
        int rows;
    };
    // v = clamp((1 - (value - 20) / 80) x 1.5, 0, 1)
    const Case cases[] = {{100.0f, 0}, {80.0f, 38}, {60.0f, 75}, {20.0f, 100}};
    for (const auto& c : cases)
    {
        // For 80 the formula gives (1 - 60 / 80) x 1.5 = 0.375, so 37.5 rows, which is why one row
        // of tolerance is allowed. For 20 it gives 1.5, clamped to the full 100 rows.
        values[0] = c.value;
        const auto rows = barRows (view, 10);
        EXPECT_NEAR ((int) rows.size(), c.rows, 1) << "value " << c.value;
        if (!rows.empty())
        {
            EXPECT_EQ (rows.front(), 0);
        }
    }
}

TEST (PeakMeterContainer, RepaintsOnlyWhenAReadValueChanges)
{
    std::atomic<float> values[2] {{0.2f}, {0.3f}};
    ParameterUI meter (8, "EnvelopeMeter", 2);
    PeakMeterContainer container (&meter, "");
    auto& view = container.getView();
    view.stereo = false;
    view.values = values;

    // The first tick counts as a change even though the values were set beforehand, so the frame
    // counts below start from 1.
    container.timerTick();
    EXPECT_EQ (view.frameCount, 1);
    container.timerTick();
    EXPECT_EQ (view.frameCount, 1) << "nothing changed";

    values[1] = 0.9f;
    container.timerTick();
    EXPECT_EQ (view.frameCount, 1) << "a mono meter reads only the first value";

    values[0] = 0.25f;
    container.timerTick();
    EXPECT_EQ (view.frameCount, 2);

    // The second value has been 0.9 since the change that the mono meter ignored; from here on it
    // is read too. The tick after that finds nothing new and adds no frame.
    view.stereo = true;
    container.timerTick();
    EXPECT_EQ (view.frameCount, 3) << "switching to two bars repaints";
    container.timerTick();
    EXPECT_EQ (view.frameCount, 3);

    // Neither reading changes any more, so both extra frames come from the pulse flag alone.
    view.pulse = true;
    container.timerTick();
    container.timerTick();
    EXPECT_EQ (view.frameCount, 5) << "a pulsing meter repaints on every tick";
}

namespace
{
/** Pixels of the top rows drawn in (nearly) the accent colour, where the key mark sits. */
int accentPixelsAtTheTop (PeakMeterView& view, juce::Colour accent)
{
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    int count = 0;
    // Only the top quarter is searched, so accent-coloured pixels further down do not count.
    for (int y = 0; y < image.getHeight() / 4; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Text edges are blended, so each colour channel may differ from the accent by up to
            // 59 and the pixel may be partly transparent.
            if (p.getAlpha() > 120 && std::abs (p.getRed() - accent.getRed()) < 60 &&
                std::abs (p.getGreen() - accent.getGreen()) < 60 && std::abs (p.getBlue() - accent.getBlue()) < 60)
                ++count;
        }
    return count;
}

/** Runs a few blocks through the processor; the key channels carry a tone when present. */
void processWithKey (FilterProcessor& processor)
{
    // The buffer needs room for the larger side: stereo in and out gives 2 channels, a stereo
    // sidechain on top gives 4 inputs and so 4 channels.
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        // processBlock() works in place, so the last block's output has to be wiped before the
        // next input is written. Channels 0 and 1 stay silent, and with only 2 channels the loop
        // below writes no tone at all.
        buffer.clear();
        for (int c = 2; c < channels; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.1f * (float) i));
        processor.processBlock (buffer, midi);
    }
}
} // namespace

TEST (PeakMeterContainer, TheEnvelopeMeterMarksAKeyedEnvelopeWhileTheSidechainRuns)
{
    ProcessorTestSupport::useTemporaryHome();
    UIMetrics::computeFromHeight (390.0f, false, false); // as the editor sizes its text
    UIMetrics::currentHeight = 390.0f;
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    ParameterUI meter (8, "EnvelopeMeter", 2);
    PeakMeterContainer container (&meter, "");
    configureAsEnvelopeMeter (container.getView());
    container.setShowsKeyMark (true);
    container.attach (processor.valueTreeState);
    const auto accent = juce::Colour (0xff5ac878);
    container.setColour (accent.getARGB());
    container.setBounds (0, 0, 60, 160);
    auto& view = container.getView();

    // A second meter on the same processor that never calls setShowsKeyMark(), as the counterpart
    // that has to stay unmarked.
    ParameterUI lfoMeter (16, "LfoMeter", 2);
    PeakMeterContainer other (&lfoMeter, "");
    other.attach (processor.valueTreeState);

    processWithKey (processor);
    container.timerTick();
    other.timerTick();
    EXPECT_FALSE (view.keyMark) << "sidechain disabled";
    // The count without the mark is the baseline, since the meter itself may already draw pixels
    // close to the accent.
    const int unmarked = accentPixelsAtTheTop (view, accent);

    // The layout is changed while the processor is released, and it is then prepared again for the
    // new channel count.
    processor.releaseResources();
    ASSERT_TRUE (processor.setBusesLayout (
        {{juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()}, {juce::AudioChannelSet::stereo()}}));
    processor.prepareToPlay (48000.0, 256);
    processWithKey (processor);

    const int frames = view.frameCount;
    container.timerTick();
    other.timerTick();
    EXPECT_TRUE (view.keyMark);
    EXPECT_GT (view.frameCount, frames) << "the mark appearing repaints the meter";
    // The margin of 10 pixels keeps a few changed edge pixels from passing as the mark.
    EXPECT_GT (accentPixelsAtTheTop (view, accent), unmarked + 10) << "the mark is drawn in the accent colour";
    EXPECT_FALSE (other.getView().keyMark) << "only the meter asked for it shows the mark";

    processor.releaseResources();
    ASSERT_TRUE (processor.setBusesLayout (
        {{juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled()}, {juce::AudioChannelSet::stereo()}}));
    processor.prepareToPlay (48000.0, 256);
    processWithKey (processor);
    container.timerTick();
    EXPECT_FALSE (view.keyMark) << "the mark goes with the key";
}
