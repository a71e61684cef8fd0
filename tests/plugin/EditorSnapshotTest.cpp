#include "processor/FilterProcessor.h"
#include "ui/editor/FilterEditor.h"

#include <gtest/gtest.h>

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

    const juce::File folder (ORVALE_TEST_ARTEFACT_DIR);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("editor-default.png");
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, stream));
    }

    // Read it back: the picture is what a person would look at, so it must decode.
    const auto decoded = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (decoded.getWidth(), 880);
    EXPECT_EQ (decoded.getHeight(), 390);
}
