#include "DemoSignal.h"
#include "params/OrvaleFilterParameterList.h"
#include "presets/PresetLibrary.h"
#include "processor/FilterProcessor.h"
#include "ui/design/Section.h"
#include "ui/displays/FilterContainer.h"
#include "ui/editor/FilterEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** How many pixels of the area are within tolerance of the colour. */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

/** Visible on the picture: it and every parent up to the editor are visible. */
bool visibleWithin (const juce::Component& component, const juce::Component& top)
{
    for (auto* c = &component; c != nullptr && c != &top; c = c->getParentComponent())
        if (!c->isVisible())
            return false;

    return true;
}

/** Writes a picture into the test artefacts as PNG; returns the file (which
    does not exist when writing failed: the caller reads it back). */
juce::File writeArtefact (const juce::Image& image, const char* name)
{
    const juce::File folder (ORVALE_TEST_ARTEFACT_DIR);
    EXPECT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    EXPECT_TRUE (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream));
    return file;
}

void forEachChild (juce::Component& parent, const std::function<void (juce::Component&)>& visit)
{
    for (auto* child : parent.getChildren())
    {
        visit (*child);
        forEachChild (*child, visit);
    }
}
} // namespace

TEST (EditorSnapshotTest, WritesThePictureOfTheDefaultEditor)
{
    FilterProcessor processor;
    FilterEditor editor (processor);
    ASSERT_EQ (editor.getWidth(), 880);
    ASSERT_EQ (editor.getHeight(), 390);
    editor.timerCallback();

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 880);
    ASSERT_EQ (image.getHeight(), 390);

    const auto file = writeArtefact (image, "editor-default.png");

    // Read it back: the picture is what a person would look at, so it must decode.
    const auto decoded = juce::ImageFileFormat::loadFrom (file);
    ASSERT_EQ (decoded.getWidth(), 880);
    ASSERT_EQ (decoded.getHeight(), 390);

    // What a glance checks: every section title is written in its section's
    // colour, and the pad shows the filter's curve across its width.
    int titles = 0;
    forEachChild (editor,
                  [&] (juce::Component& component)
                  {
                      auto* section = dynamic_cast<Section*> (&component);

                      if (section == nullptr || !visibleWithin (section->titleLabel, editor))
                          return;

                      ++titles;
                      const auto area =
                          editor.getLocalArea (&section->titleLabel, section->titleLabel.getLocalBounds());
                      EXPECT_GE (countNear (decoded, area, juce::Colour (section->colour), 40), 20)
                          << section->name << " title in its colour";
                  });
    EXPECT_GE (titles, 3);

    auto* pad = dynamic_cast<FilterContainer*> (editor.getContainer (OrvaleFilterParameterList::Frequency));
    ASSERT_NE (pad, nullptr);
    const auto padArea = editor.getLocalArea (&pad->getView(), pad->getView().getLocalBounds());
    ASSERT_GT (padArea.getWidth(), 100);
    int columnsWithCurve = 0;

    for (int x = padArea.getX() + 2; x < padArea.getRight() - 2; ++x)
        if (countNear (decoded, {x, padArea.getY(), 1, padArea.getHeight()}, juce::Colours::white, 30) > 0)
            ++columnsWithCurve;

    EXPECT_GT (columnsWithCurve, 9 * (padArea.getWidth() - 4) / 10) << "the response curve runs across the pad";
}

TEST (EditorSnapshotTest, WritesThePictureWithTheSpectrumOfTheDemo)
{
    FilterProcessor processor;
    processor.prepareToPlay (DemoSignal::sampleRate, 512);

    const auto presets = processor.getPresetLibrary().getFilteredPresets();
    int index = -1;
    for (int i = 0; i < presets.size(); ++i)
        if (presets[i]->name == "WHA-HA")
            index = i;
    ASSERT_GE (index, 0);
    ASSERT_TRUE (processor.loadPreset (index, true));

    FilterEditor editor (processor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.stopTimer(); // ticked by hand, after every block

    // The first bars at the host's pace, so the levels fall as they do on screen.
    const auto demo = DemoSignal::generate (120.0, 1);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    auto next = std::chrono::steady_clock::now();
    for (int start = 0; start + 512 <= (int) (1.62 * DemoSignal::sampleRate); start += 512)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, demo, c, start, 512);
        processor.processBlock (block, midi);
        editor.timerCallback();
        next += std::chrono::microseconds ((int) (512.0e6 / DemoSignal::sampleRate));
        std::this_thread::sleep_until (next);
    }

    auto* pad = dynamic_cast<FilterContainer*> (editor.getContainer (OrvaleFilterParameterList::Frequency));
    ASSERT_NE (pad, nullptr);
    ASSERT_TRUE (pad->getView().getFrequencyAnalyser().hasSignal());

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    editor.removeFromDesktop();

    const auto decoded = juce::ImageFileFormat::loadFrom (writeArtefact (image, "editor-spectrum.png"));
    EXPECT_EQ (decoded.getWidth(), 880);
    EXPECT_EQ (decoded.getHeight(), 390);
}
