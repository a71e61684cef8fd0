#include "HostedFilter.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The host tests run the plug-in on the main thread, which JUCE's initialiser makes
// the message thread: the VST 3 state and parameter calls belong there. No test opens
// a window, so no X error handler is needed.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // A run by hand never touches the real user's presets or settings.
    const auto home = HostedFilter::useTemporaryHome ("orvale-host-tests");
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
    home.deleteRecursively();
    return result;
}
