/*
 * Opens the filter editor with its preset browser showing, checks what the browser lists and
 * selects, and writes a picture of the whole editor to the artefact folder. The real editor is
 * driven by hand: the name button is clicked, the first category is picked, and a timer callback
 * refreshes the display before the state is compared and the snapshot taken.
 */
#include "HeaderTestFixture.h"
#include "ui/editor/FilterEditor.h"

namespace
{
void writePng (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (ORVALE_TEST_ARTEFACT_DIR);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile (name);
    // juce::FileOutputStream appends to a file that already exists, so a picture from an earlier
    // run has to go first.
    file.deleteFile();
    {
        // The inner scope closes the stream, so the picture is completely on disk before it is
        // loaded again below.
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, stream));
    }
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (file).getWidth(), image.getWidth());
}
} // namespace

TEST (EditorBrowserSnapshotTest, WritesThePictureOfTheBrowserOpenOnAll)
{
    TemporaryHome home {"orvale-ui-test-home"};
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    FilterEditor editor (processor);
    ASSERT_EQ (editor.getWidth(), 880);
    editor.timerCallback();

    auto* header = editor.design->header.get();
    ASSERT_NE (header, nullptr);
    auto& browser = header->getBrowser();
    EXPECT_EQ (browser.getParentComponent(), &editor);
    EXPECT_EQ (browser.getBounds(), editor.controlEditorOverlay->getBounds());

    header->getPresetNameButton().triggerClick();
    settle();
    ASSERT_TRUE (browser.isVisible());
    browser.getCategoriesList().selectRow (0);
    editor.timerCallback();

    EXPECT_EQ (processor.getPresetLibrary().categories[0]->name, "ALL");
    EXPECT_EQ (browser.getPresetsModel().getNumRows(), 31);
    EXPECT_EQ (browser.getPresetsList().getSelectedRow(), 0) << "DEFAULT is current";
    EXPECT_EQ (header->getPresetNameButton().getButtonText(), "DEFAULT");

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    writePng (image, "editor-browser.png");
}
