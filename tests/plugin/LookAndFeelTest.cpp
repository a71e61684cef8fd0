/*
 * Checks the drawing classes without a window, by calling them directly and looking at what they
 * produce. Icons are judged by the points and bounds of their paths, buttons and knobs by single
 * pixels of an image in memory. Texts are compared by drawing the same button twice and matching
 * the images. The sizes come from metrics shared by the whole process, so the fixture sets them
 * before each test.
 */
#include "ui/theme/UIMetrics.h"
#include "ui/look/ButtonLookAndFeel.h"
#include "ui/look/PresetButtonLookAndFeel.h"
#include "ui/theme/SharedTypeface.h"
#include "ui/look/SliderLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Takes the first coordinate pair of each path element. That is the point itself for a start or a
// line, but a control point for a curve, so it suits icons made of straight lines.
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
        points.push_back ({ it.x1, it.y1 });
    return points;
}

// Draws on a transparent image, so alpha tells drawn pixels from empty ones. The look is called
// directly and need not be attached to the button.
juce::Image renderToggle (ButtonLookAndFeel& look, const juce::String& text, bool on)
{
    juce::ToggleButton button (text);
    button.setSize (80, 30);
    button.setToggleState (on, juce::dontSendNotification);
    juce::Image image (juce::Image::ARGB, 80, 30, true);
    juce::Graphics g (image);
    look.drawToggleButton (g, button, false, false);
    return image;
}

// Walks over the first image's size, so both must be equally large, as two results of
// renderToggle() are.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UIMetrics::computeFromHeight (390.0f, false, false);
        UIMetrics::currentHeight = 390.0f;
    }
};
} // namespace

TEST_F (LookAndFeelTest, TheTypefaceIsOswaldLightCreatedOncePerProcess)
{
    const auto first = SharedTypeface::get();
    ASSERT_NE (first, nullptr);
    // Two calls must give the same object, not just equal ones.
    EXPECT_EQ (first.get(), SharedTypeface::get().get());
    EXPECT_EQ (first->getName(), "Oswald");
    // Heights are held between 0.1 and 10000, so neither zero nor a million reaches the font
    // unchanged.
    EXPECT_EQ (SharedTypeface::font (0.0f).getHeight(), 0.1f);
    EXPECT_EQ (SharedTypeface::font (1.0e6f).getHeight(), 10000.0f);
    EXPECT_EQ (UIMetrics::baseFont().getTypefacePtr().get(), first.get());
}

TEST_F (LookAndFeelTest, RandIconIsSixFlatStepsAtTheTableHeights)
{
    const float w = 100.0f, h = 80.0f;
    const auto points = pointsOf (ButtonLookAndFeel::createIcon ("rand", 0.0f, 0.0f, w, h));
    // One starting point on the middle line plus two ends for each of six steps: 1 + 2 * 6 = 13.
    // Step 0 uses points 1 and 2, step 5 points 11 and 12.
    ASSERT_EQ (points.size(), 13u);
    EXPECT_EQ (points[0], juce::Point<float> (0.15f * w, 0.5f * h));

    // Steps are measured upwards from the bottom at 60, over an area 40 high. The height 0.753
    // lies near y = 60 - 0.753 * 40 = 29.88.
    const float bottom = 0.75f * h, halfArea = 0.5f * h;
    const float heights[] = { 0.4f, 0.753f, 0.104f, 0.333f, 0.912f, 0.543f };
    for (size_t k = 0; k < 6; ++k)
    {
        const auto& start = points[1 + 2 * k];
        const auto& end = points[2 + 2 * k];
        EXPECT_EQ (start.y, end.y) << "step " << k << " is flat";
        // 1 / halfArea is one pixel expressed as a height, here 0.025, which leaves room for
        // rounding to whole pixels.
        EXPECT_NEAR ((bottom - start.y) / halfArea, heights[k], 1.0f / halfArea) << k;
        EXPECT_LT (start.x, end.x);
    }
    EXPECT_NEAR (points.back().x, 0.85f * w, 1.0f);
}

TEST_F (LookAndFeelTest, EveryIconStaysInsideItsButtonAndUnknownNamesDrawNothing)
{
    const char* names[] = { "sin",   "tri",      "saw",  "isaw",          "sqr",      "rand",  "lowpass", "hipass",
                            "bandpass", "notch", "lowshelf", "stop", "rampUpAndDown", "rampDown", "rampUp" };
    // The area starts away from the origin, so an icon that ignored its x or y would fall outside
    // it.
    const juce::Rectangle<float> area (10.0f, 20.0f, 60.0f, 40.0f);
    for (auto* name : names)
    {
        const auto path = ButtonLookAndFeel::createIcon (name, area.getX(), area.getY(), area.getWidth(),
                                                         area.getHeight());
        ASSERT_FALSE (path.isEmpty()) << name;
        EXPECT_TRUE (area.contains (path.getBounds())) << name;
    }
    // Names must match in full: "sine" is not taken for "sin", and an unknown name gives an empty
    // path instead of a default icon.
    EXPECT_TRUE (ButtonLookAndFeel::createIcon ("sine", 0, 0, 60, 40).isEmpty());
    EXPECT_TRUE (ButtonLookAndFeel::createIcon ("", 0, 0, 60, 40).isEmpty());

    // The sine rises first: its first quarter lies above the middle line.
    const auto sine = pointsOf (ButtonLookAndFeel::createIcon ("sin", 0, 0, 100, 80));
    // 201 points make 200 steps, so index 50 is a quarter of the way and 150 three quarters. y
    // grows downwards, so above the middle means less than 40.
    ASSERT_EQ (sine.size(), 201u);
    EXPECT_LT (sine[50].y, 40.0f);
    EXPECT_GT (sine[150].y, 40.0f);
}

TEST_F (LookAndFeelTest, ToggleWithoutTextShowsOnAndOffTexts)
{
    ButtonLookAndFeel look;
    EXPECT_TRUE (sameImage (renderToggle (look, "", true), renderToggle (look, "ON", true)));
    EXPECT_TRUE (sameImage (renderToggle (look, "", false), renderToggle (look, "OFF", false)));
    // Guards the two checks above: if the text were not drawn at all, those images would match as
    // well.
    EXPECT_FALSE (sameImage (renderToggle (look, "", true), renderToggle (look, "OFF", true)));

    look.onText = "x2";
    EXPECT_TRUE (sameImage (renderToggle (look, "", true), renderToggle (look, "x2", true)));
}

TEST_F (LookAndFeelTest, ToggleFillsInTheAccentWhenOnAndFadesWhenDisabled)
{
    ButtonLookAndFeel look;
    look.accentColour = 0xffffa600;
    // In icon mode the button's text names the icon. "unknown" has none, so the pixel in the
    // middle shows the fill alone.
    look.iconMode = true;
    const auto on = renderToggle (look, "unknown", true);
    EXPECT_EQ (on.getPixelAt (40, 15).getARGB(), 0xffffa600u);

    look.disabled = true;
    // 0x66 is 102, or 0.4 of 255: a disabled button keeps its fill at 40 percent opacity.
    EXPECT_EQ (renderToggle (look, "unknown", true).getPixelAt (40, 15).getAlpha(), 0x66);

    // Off: outline only, the inside stays empty.
    look.disabled = false;
    EXPECT_EQ (renderToggle (look, "unknown", false).getPixelAt (40, 15).getAlpha(), 0);
}

TEST_F (LookAndFeelTest, ButtonBackgroundsBrightenWhenHighlighted)
{
    juce::TextButton button ("B");
    button.setSize (40, 20);

    ButtonLookAndFeel look;
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        // The inner block ends the Graphics before the pixels are read, so the drawing is finished
        // by then.
        juce::Graphics g (image);
        // The highlight moves each channel part of the way to white: 64 becomes 118.6, cut to 118,
        // which is 0x76.
        look.drawButtonBackground (g, button, juce::Colour (0xff404040), true, false);
    }
    // 255 - (255 - 64) * 0.71428573
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), 0xff767676u);

    PresetButtonLookAndFeel presetLook;
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff252525));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff00b8f8));
    // The same image is used again, so the first button must not show through the second.
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        // The colour passed in is empty, so the grey has to come from the one set on the button:
        // 37 becomes 53.1, stored as 53 or 0x35.
        presetLook.drawButtonBackground (g, button, {}, true, false);
    }
    // 255 - (255 - 37) * 0.9259259
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), 0xff353535u);
}

TEST_F (LookAndFeelTest, DisabledKnobDrawsAFadedTrackAndNoLiveArc)
{
    auto render = [] (bool disabled) {
        SliderLookAndFeel look;
        look.accentColour = 0xff00b8f8;
        // A blank text takes the place of the value, so no letters add pixels of their own to the
        // count.
        look.overrideText = " ";
        look.liveFlag = true;
        // Far from the set value of 0.2, so the live arc is long enough to be counted.
        look.liveValue = 0.9f;
        look.disabled = disabled;
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.2);
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        const auto params = slider.getRotaryParameters();
        look.drawRotarySlider (g, 0, 0, 100, 100, 0.2f, params.startAngleRadians, params.endAngleRadians, slider);
        return image;
    };
    auto analyse = [] (const juce::Image& image, int& maxAlpha, int& halvedPixels) {
        maxAlpha = 0;
        halvedPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // The strongest alpha anywhere tells whether something opaque was drawn, without
                // knowing where the track lies.
                maxAlpha = juce::jmax (maxAlpha, (int) c.getAlpha());
                // The live arc is the accent with red, green and blue halved: 0x005c7c.
                if (c.getAlpha() == 255 && std::abs (c.getGreen() - 0x5c) < 4 && std::abs (c.getBlue() - 0x7c) < 4)
                    ++halvedPixels;
            }
    };

    int alpha = 0, live = 0;
    analyse (render (false), alpha, live);
    EXPECT_EQ (alpha, 255);
    EXPECT_GT (live, 20);

    analyse (render (true), alpha, live);
    // 102 is again 40 percent of 255. The lower limit of 95 shows that the faded track is there
    // and not simply missing.
    EXPECT_LE (alpha, 102);
    EXPECT_GE (alpha, 95);
    EXPECT_EQ (live, 0);
}

TEST_F (LookAndFeelTest, SliderValueTextPrefersOverrideThenLabelsThenParameter)
{
    SliderLookAndFeel look;
    // With neither an override nor labels, the value itself is shown with two decimals.
    EXPECT_EQ (look.getValueText (0.5), "0.50");
    look.itemLabels = { "4bars", "2bars", "1bar" };
    EXPECT_EQ (look.getValueText (0.0), "4bars");
    // Three labels have indices 0 to 2. Both 2.7 and 9.0 end on the last one, so a value past the
    // end never reads beyond the list.
    EXPECT_EQ (look.getValueText (2.7), "1bar");
    EXPECT_EQ (look.getValueText (9.0), "1bar");
    // The labels are still set and would give "2bars" for 1.0, so this shows that the override
    // comes first.
    look.overrideText = "OFF";
    EXPECT_EQ (look.getValueText (1.0), "OFF");

    juce::Slider slider;
    slider.setSize (40, 120);
    // The knob gets the whole component and JUCE's own text box no room at all.
    const auto layout = look.getSliderLayout (slider);
    EXPECT_EQ (layout.sliderBounds, slider.getLocalBounds());
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());
}
