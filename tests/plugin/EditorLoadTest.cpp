#include "HeaderTestFixture.h"
#include "ui/displays/FilterContainer.h"
#include "ui/displays/PeakMeterContainer.h"
#include "ui/editor/FilterEditor.h"

#include <sys/resource.h>

#include <atomic>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

double threadCpuMilliseconds()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0 +
           usage.ru_stime.tv_usec / 1000.0;
}

void setPlain (PluginProcessor& processor, const char* id, float value)
{
    auto* p = processor.valueTreeState.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

struct FilterEditorTest : ::testing::Test
{
    void SetUp() override
    {
        processor.prepareToPlay (44100.0, 512);
        editor = std::make_unique<FilterEditor> (processor);
        editor->timerCallback();
    }

    void TearDown() override { editor.reset(); }

    TemporaryHome home {"orvale-ui-test-home"};
    FilterProcessor processor;
    std::unique_ptr<FilterEditor> editor;
};
} // namespace

TEST_F (FilterEditorTest, PlugsInThePadTheMetersAndThePresetHeader)
{
    auto* pad = dynamic_cast<FilterContainer*> (editor->getContainer (0));
    ASSERT_NE (pad, nullptr);
    auto* envelope = dynamic_cast<PeakMeterContainer*> (editor->getContainer (8));
    auto* lfo = dynamic_cast<PeakMeterContainer*> (editor->getContainer (16));
    ASSERT_NE (envelope, nullptr);
    ASSERT_NE (lfo, nullptr);
    EXPECT_TRUE (envelope->getView().fillFromBottom);
    EXPECT_FALSE (envelope->getView().stereo);
    EXPECT_FALSE (envelope->getView().decibelScale);
    EXPECT_TRUE (lfo->getView().stereo);
    EXPECT_TRUE (lfo->getView().bipolar);
    EXPECT_FALSE (lfo->getView().decibelScale);

    setPlain (processor, "FilterType", 2.0f);
    setPlain (processor, "DoubleFilter", 1.0f);
    EXPECT_EQ (pad->getView().displayedType.load(), 2);
    EXPECT_EQ (pad->getView().displayedFilterCount.load(), 2);

    // A knob moved after a preset was applied shows the mark at the next tick.
    auto& library = processor.getPresetLibrary();
    int row = -1;
    const auto list = library.getFilteredPresets();
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->name == "LOW PASS")
            row = i;
    ASSERT_GE (row, 0);
    editor->design->header->getBrowser().getPresetsList().selectRow (row); // a click on the row
    editor->timerCallback();
    auto& name = editor->design->header->getPresetNameButton();
    EXPECT_EQ (name.getButtonText(), "LOW PASS");
    setPlain (processor, "Resonance", 6.0f);
    EXPECT_EQ (name.getButtonText(), "LOW PASS") << "only the timer touches the header";
    editor->timerCallback();
    EXPECT_EQ (name.getButtonText(), "*LOW PASS");
}

TEST_F (FilterEditorTest, MessageThreadLoadWithTheLfoRunning)
{
    setPlain (processor, "LfoAmount", 100.0f);
    setPlain (processor, "LfoSyncMode", 0.0f);
    setPlain (processor, "LfoRate", 2.0f);
    setPlain (processor, "EnvelopeAmount", 50.0f);

    editor->addToDesktop (0);
    editor->setVisible (true);

    // The audio thread runs at real-time pace, like a host would.
    std::atomic<bool> running {true};
    std::thread audio (
        [this, &running]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (1);
            auto next = Clock::now();
            while (running)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (c, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));
                processor.processBlock (buffer, midi);
                next += std::chrono::microseconds (11610);
                std::this_thread::sleep_until (next);
            }
        });

    auto* pad = dynamic_cast<FilterContainer*> (editor->getContainer (0));
    auto* lfoMeter = dynamic_cast<PeakMeterContainer*> (editor->getContainer (16));
    ASSERT_NE (pad, nullptr);
    ASSERT_NE (lfoMeter, nullptr);

    // The same measurement with the pad's spectrum off (the editor as it was
    // before it had one) and on.
    for (const bool spectrum : {false, true})
    {
        pad->getView().setSpectrumShown (spectrum);
        const int framesBefore = lfoMeter->getView().frameCount;
        const auto analysedBefore = pad->getView().getFrequencyAnalyser().getFramesAnalysed();
        editor->startTimer (1000 / 60);

        // The editor's own timer and JUCE's repaints run as in a host for ten seconds;
        // the message thread's CPU time covers the timer callbacks and every paint.
        const double cpuStart = threadCpuMilliseconds();
        const auto wallStart = Clock::now();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10000);
        const double cpu = threadCpuMilliseconds() - cpuStart;
        const double wall = std::chrono::duration<double, std::milli> (Clock::now() - wallStart).count();
        const int frames = lfoMeter->getView().frameCount - framesBefore;
        const auto analysed = pad->getView().getFrequencyAnalyser().getFramesAnalysed() - analysedBefore;

        // The timer callback alone, measured over as many direct calls.
        editor->stopTimer();
        // Only the callbacks are timed: the pauses between them let the audio
        // thread move the values on, and their oversleep must not count.
        const int ticks = 600;
        double timerTotal = 0.0;
        for (int i = 0; i < ticks; ++i)
        {
            const auto tickStart = Clock::now();
            editor->timerCallback();
            timerTotal += std::chrono::duration<double, std::milli> (Clock::now() - tickStart).count();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        // A full repaint of the whole editor, the most a frame can cost (real frames repaint only what changed).
        juce::Image frame (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        const int fullPaints = 60;
        const auto paintStart = Clock::now();
        for (int i = 0; i < fullPaints; ++i)
        {
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, false);
        }
        const double paintTotal = std::chrono::duration<double, std::milli> (Clock::now() - paintStart).count();

        std::printf ("[ editor load ] spectrum %s: message thread CPU %.0f ms over %.0f ms (%.1f %% of one core), "
                     "%d LFO meter repaints, %llu spectrum frames; timer callback %.3f ms per tick (%d direct ticks); "
                     "full editor repaint %.2f ms\n",
                     spectrum ? "on" : "off", cpu, wall, 100.0 * cpu / wall, frames, (unsigned long long) analysed,
                     timerTotal / ticks, ticks, paintTotal / fullPaints);

        EXPECT_GT (frames, 100) << "the meters follow the running LFO";
        if (spectrum)
            EXPECT_GT (analysed, 100u) << "the spectrum follows the audio";
        else
            EXPECT_EQ (analysed, 0u);
    }

    running = false;
    audio.join();
    editor->removeFromDesktop();
}
