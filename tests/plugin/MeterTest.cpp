#include "params/ParameterUI.h"
#include "ui/displays/PeakMeterContainer.h"
#include "ui/displays/PeakMeterView.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
/** Rows of one pixel column that carry the opaque bar colour. */
std::vector<int> barRows (PeakMeterView& view, int column)
{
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
        values[0] = envelopeMonitorValue (c.reading);
        const auto rows = barRows (view, 10);
        EXPECT_NEAR ((int) rows.size(), c.rows, 1) << "reading " << c.reading;
        if (!rows.empty())
            EXPECT_EQ (rows.back(), 99) << "the bar must touch the bottom, reading " << c.reading;
    }

    // Outside the narrow bar area nothing is drawn in the bar colour.
    values[0] = 0.0f;
    EXPECT_EQ (filledRowCount (view, 2), 0);
    EXPECT_EQ (filledRowCount (view, 17), 0);
}

TEST (PeakMeterView, LfoMeterSwingsBothBarsAboutTheMiddle)
{
    std::atomic<float> values[2] {{0.5f}, {-1.0f}};
    PeakMeterView view;
    view.stereo = true;
    view.narrow = true;
    view.bipolar = true;
    view.decibelScale = false;
    view.fillFromBottom = false;
    view.values = values;
    view.setSize (40, 100); // bars of 11 px at x = 8 and x = 21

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
        values[0] = c.value;
        const auto rows = barRows (view, 10);
        EXPECT_NEAR ((int) rows.size(), c.rows, 1) << "value " << c.value;
        if (!rows.empty())
            EXPECT_EQ (rows.front(), 0);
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

    view.stereo = true;
    container.timerTick();
    EXPECT_EQ (view.frameCount, 3) << "switching to two bars repaints";
    container.timerTick();
    EXPECT_EQ (view.frameCount, 3);

    view.pulse = true;
    container.timerTick();
    container.timerTick();
    EXPECT_EQ (view.frameCount, 5) << "a pulsing meter repaints on every tick";
}
