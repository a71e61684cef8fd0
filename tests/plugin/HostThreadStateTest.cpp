#include "PresetTestSupport.h"

#include "presets/PresetLibrary.h"
#include "processor/FilterProcessor.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace
{
/** Records, from inside the state calls, whether the calling thread had the
    framework's message thread held still at that moment. */
class ObservedProcessor : public FilterProcessor
{
public:
    void addToState (juce::ValueTree& state) override
    {
        FilterProcessor::addToState (state);
        note();
    }

    void readFromState (const juce::XmlElement& xml) override
    {
        FilterProcessor::readFromState (xml);
        note();
    }

    std::atomic<int> callsOffTheMessageThread {0};
    std::atomic<int> callsWithTheMessageThreadHeld {0};

private:
    void note()
    {
        auto* messageManager = juce::MessageManager::getInstance();

        if (messageManager->isThisTheMessageThread())
            return;

        ++callsOffTheMessageThread;

        if (messageManager->currentThreadHasLockedMessageManager())
            ++callsWithTheMessageThreadHeld;
    }
};

std::unique_ptr<ObservedProcessor> createAs (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<ObservedProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

/** Runs work on a thread of its own (the host's) while this thread, the
    message thread, keeps running its timers. */
template <typename Work>
void onAHostThread (Work work)
{
    std::atomic<bool> done {false};
    std::thread host ([&]
                      {
                          work();
                          done = true;
                      });

    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

    host.join();
}
} // namespace

// Under the LV2 wrapper the framework runs its own message thread, where the
// preset library's and the value-tree state's timers run, while the host saves,
// restores and deletes the plug-in from threads of its own.
TEST (HostThreadState, Lv2StateCallsFromAHostThreadHoldTheMessageThreadStill)
{
    TemporaryHome home {"orvale-presets-home"};

    // (The other wrappers call on the message thread, or lock it themselves:
    // there a call from another thread would be the host's own fault.)
    {
        auto processor = createAs (juce::AudioProcessor::wrapperType_LV2);
        ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_LV2);
        processor->prepareToPlay (48000.0, 512);
        ASSERT_TRUE (processor->getPresetLibrary().selectPresetByName ("WHA-HA", true));

        onAHostThread (
            [&]
            {
                for (int round = 0; round < 20; ++round)
                {
                    // What a first block does: the library's timer then reads the
                    // favourites and sorts the list on the message thread.
                    processor->getPresetLibrary().requestFavouritesLoad();

                    juce::MemoryBlock state;
                    processor->getStateInformation (state);
                    processor->setStateInformation (state.getData(), (int) state.getSize());
                }
            });

        EXPECT_EQ (processor->callsOffTheMessageThread.load(), 40);
        EXPECT_EQ (processor->callsWithTheMessageThreadHeld.load(), 40);

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8,
                                                                 (int) state.getSize() - 9));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("PresetName"), "WHA-HA");

        // The host deletes the plug-in from its thread too, while the
        // library's timer may still be due.
        processor->getPresetLibrary().requestFavouritesLoad();
        onAHostThread ([&] { processor.reset(); });
    }
}

// While the host shows the plug-in's window, the host's GUI thread runs the
// framework's event loop. A host that hands prepare and the state calls to a
// worker and waits for it on that thread must not wait for ever.
TEST (HostThreadState, Lv2CallsFromAWorkerThatTheMessageThreadWaitsForNeverDeadlock)
{
    TemporaryHome home {"orvale-presets-home"};
    auto processor = createAs (juce::AudioProcessor::wrapperType_LV2);

    juce::MemoryBlock saved;
    std::atomic<bool> finished {false};
    alarm (120); // a deadlock would end the whole run; the alarm ends it sooner
    std::thread worker (
        [&]
        {
            processor->prepareToPlay (48000.0, 512);
            processor->getStateInformation (saved);
            processor->setStateInformation (saved.getData(), (int) saved.getSize());
            finished = true;
        });
    worker.join(); // the message thread waits, dispatching nothing
    alarm (0);

    EXPECT_TRUE (finished.load());
    EXPECT_GT (saved.getSize(), 9u);
    EXPECT_EQ (processor->callsOffTheMessageThread.load(), 2);
    EXPECT_EQ (processor->callsWithTheMessageThreadHeld.load(), 0) << "went on without the hold";

    // With the message thread free again, the same calls hold it as before.
    onAHostThread ([&] { processor->setStateInformation (saved.getData(), (int) saved.getSize()); });
    EXPECT_EQ (processor->callsWithTheMessageThreadHeld.load(), 1);
    onAHostThread ([&] { processor.reset(); });
}
