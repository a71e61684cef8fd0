#include "HostedFilter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
/** What a host may do before (or after) it first activates the plug-in. */
enum class Step
{
    set,     // FilterType high-pass, Frequency 2000 Hz, through the host's parameters
    restore, // a saved project: band-pass at 2400 Hz
    prepare,
};

struct CallOrder
{
    const char* name;
    std::vector<Step> steps;
    float filterType;
    float frequency;
};

const CallOrder callOrders[] = {
    {"set, prepare", {Step::set, Step::prepare}, 1.0f, 2000.0f},
    {"restore, prepare", {Step::restore, Step::prepare}, 2.0f, 2400.0f},
    {"prepare, set", {Step::prepare, Step::set}, 1.0f, 2000.0f},
    {"set, restore, prepare", {Step::set, Step::restore, Step::prepare}, 2.0f, 2400.0f},
    {"restore, set, prepare", {Step::restore, Step::set, Step::prepare}, 1.0f, 2000.0f},
};

/** A host state saved from a band-pass at 2400 Hz. */
juce::MemoryBlock bandPassProject()
{
    HostedFilter source;
    source.set ("FilterType", "2");
    source.set ("Frequency", "2400");
    source.settle();
    return source.saveHostState();
}

/** The plug-in's own value of a parameter in its chunk, NaN when missing. */
double chunkValue (const juce::MemoryBlock& hostState, const juce::String& id)
{
    const auto chunk = HostedFilter::componentState (hostState);
    if (chunk.getSize() < 9)
        return std::nan ("");
    const auto text =
        juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 8);
    if (auto xml = juce::XmlDocument::parse (text))
        if (auto* param = xml->getChildByAttribute ("id", id))
            return param->getDoubleAttribute ("value", std::nan (""));
    return std::nan ("");
}
} // namespace

// Whatever a host sets or restores before it first activates the plug-in is
// what the plug-in processes and saves, in every order and whatever the
// transport does (the initial preset must never win over the host).
TEST (HostCallOrder, ValuesSetOrRestoredBeforeActivationAreTheOnesProcessedAndSaved)
{
    const auto project = bandPassProject();
    ASSERT_NEAR (chunkValue (project, "Frequency"), 2400.0, 2400.0 * 0.005);

    for (const bool playing : {false, true})
    {
        for (const auto& order : callOrders)
        {
            SCOPED_TRACE (std::string (order.name) + (playing ? ", playing" : ", stopped"));

            HostedFilter filter (48000.0, 512, 2, 0, false);
            ASSERT_TRUE (filter.isLoaded()) << filter.getError();
            filter.setTransport (120.0, playing, 0.0);

            for (const auto step : order.steps)
            {
                if (step == Step::set)
                {
                    filter.set ("FilterType", "1");
                    filter.set ("Frequency", "2000");
                }
                else if (step == Step::restore)
                {
                    filter.restoreHostState (project);
                }
                else
                {
                    filter.prepare();
                }
            }

            auto noise = TestSignals::noise (0.5f, 48000);
            filter.process (noise);

            // A low tone the default low-pass lets through; both expected filters cut it.
            auto tone = TestSignals::sine (200.0, 0.5f, 48000.0, 24000);
            filter.process (tone);
            const auto level =
                TestSignals::toDecibels (TestSignals::amplitudeAt (tone, 0, 12000, 12000, 200.0, 48000.0) / 0.5);
            EXPECT_LT (level, -12.0) << "the audio is not the filter the host set";

            const auto saved = filter.saveHostState();
            EXPECT_EQ (chunkValue (saved, "FilterType"), order.filterType);
            EXPECT_NEAR (chunkValue (saved, "Frequency"), order.frequency, order.frequency * 0.005);
            EXPECT_EQ (filter.instance().getParameters().size(), 18 + 1) << "eighteen parameters and the bypass";
            EXPECT_NEAR (filter.text ("Frequency").getDoubleValue(), order.frequency, order.frequency * 0.005)
                << filter.text ("Frequency");
            EXPECT_EQ (filter.text ("FilterType").getIntValue(), (int) order.filterType) << filter.text ("FilterType");
        }
    }
}
