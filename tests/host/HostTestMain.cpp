#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The hosted plug-in creates its user preset folder and settings under HOME; the tests
// give it a fresh one so a run by hand never touches the real user's files.
void useTemporaryHome()
{
    char pattern[] = "/tmp/orvale-host-tests-XXXXXX";
    const char* root = mkdtemp (pattern);
    if (root == nullptr)
        return;
    const juce::String home (root);
    setenv ("HOME", root, 1);
    setenv ("XDG_CONFIG_HOME", (home + "/config").toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", (home + "/data").toRawUTF8(), 1);
    setenv ("XDG_DOCUMENTS_DIR", (home + "/Documents").toRawUTF8(), 1);
    for (const char* folder : {"/config", "/data", "/Documents"})
        juce::File (home + folder).createDirectory();
}
} // namespace

// The host tests run the plug-in on the main thread, which JUCE's initialiser makes
// the message thread: the VST 3 state and parameter calls belong there. No test opens
// a window, so no X error handler is needed.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    useTemporaryHome();
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
