#include "HostedFilter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

namespace
{
/** True while the plug-in's shared library is mapped into this process. */
bool moduleIsMapped()
{
    const auto maps = juce::File ("/proc/self/maps").loadFileAsString();
    return maps.contains (HostedFilter::bundle().getFullPathName());
}
} // namespace

// A host that loads the module, runs an instance, closes it and unloads the
// module again, many times in one process (a scanner, a session switch). Each
// round ends with the module's exit entry and the library unloaded: nothing
// of the plug-in may still run or be referenced after that.
TEST (HostLifecycle, TheModuleLoadsRunsAndUnloadsFiftyTimesInOneProcess)
{
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        {
            HostedFilter filter (48000.0, 512);
            ASSERT_TRUE (filter.isLoaded()) << filter.getError();
            ASSERT_TRUE (moduleIsMapped());

            filter.setTransport (120.0, round % 2 == 0, 0.0);
            filter.set ("Frequency", "2000");
            filter.set ("LfoAmount", "50");
            auto audio = TestSignals::noise (0.5f, 4096);
            filter.process (audio);
            ASSERT_TRUE (TestSignals::allFinite (audio));
            ASSERT_GT (filter.saveHostState().getSize(), 0u);
        }

        // JUCE keeps a loaded module in a cache of its own until it is torn
        // down; tearing it down runs the module's exit entry and unloads it,
        // as a host does when it unloads the plug-in.
        juce::DeletedAtShutdown::deleteAll();
        HostedFilter::pumpMessages (5);
        EXPECT_FALSE (moduleIsMapped()) << "the module stayed loaded: its exit and reload were not exercised";
    }
}
