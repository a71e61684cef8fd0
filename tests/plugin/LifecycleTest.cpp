#include "HeaderTestFixture.h"
#include "LocalHttpServer.h"
#include "ui/editor/FilterEditor.h"
#include "ui/presets/VersionCheck.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
/** Points every version check of the test at a server that never answers, so
    each check is still in flight when its editor goes. */
struct SilentMakerSite
{
    SilentMakerSite()
    {
        VersionCheck::setEndpoint (server.getEndpoint());
        VersionCheck::forgetAnswers();
    }
    ~SilentMakerSite() { VersionCheck::setEndpoint ("http://127.0.0.1:1/LICENSES/version.php"); }

    LocalHttpServer server {"2", false};
};

void processNoise (juce::AudioProcessor& processor, std::mt19937& random)
{
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, sample (random));
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace

// A host that opens and closes plug-ins all day: processors with their editor
// on screen created and destroyed many times in one process, the editor opened
// before or after the first block, a version check in flight at every close.
// Nothing a processor or editor started may outlive it (the sanitizer run of
// this test catches a use after free; a thread left behind crashes the exit).
TEST (Lifecycle, ProcessorsWithTheirEditorOnScreenComeAndGoTwoHundredTimes)
{
    TemporaryHome home {"orvale-ui-test-home"};
    SilentMakerSite site;
    std::mt19937 random (7);

    for (int round = 0; round < 200; ++round)
    {
        auto processor = std::make_unique<FilterProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        // As a host shows it: the editor made visible inside a window already on screen.
        juce::Component window;
        window.setBounds (0, 0, 900, 600);
        window.addToDesktop (0);
        window.setVisible (true);

        auto openEditor = [&]
        {
            editor.reset (processor->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            window.addAndMakeVisible (*editor);
            auto& filterEditor = dynamic_cast<FilterEditor&> (*editor);
            filterEditor.timerCallback();
            ASSERT_NE (filterEditor.design->header, nullptr);
            ASSERT_TRUE (filterEditor.design->header->hasAskedForTheVersion()) << "shown, so it asks";
        };

        const bool editorBeforeFirstBlock = round % 2 == 0;
        if (editorBeforeFirstBlock)
            openEditor();

        processor->prepareToPlay (48000.0, 512);
        processNoise (*processor, random);

        if (!editorBeforeFirstBlock)
            openEditor();

        processNoise (*processor, random);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        // A host closes the editor first, then releases the processor.
        editor.reset();
        processor->releaseResources();
        processor.reset();
    }

    // Every check was asked and cancelled; none is left talking to the site.
    EXPECT_GT (site.server.getRequestCount(), 0);
}
