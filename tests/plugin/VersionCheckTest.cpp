#include "ui/presets/VersionCheck.h"
#include "LocalHttpServer.h"
#include "ui/presets/PluginHeader.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Every editor built anywhere in this test program asks for the version; point
// that request at a local port where nothing listens, so no test ever reaches
// outside the machine even when it does not start a server of its own.
const bool localEndpointByDefault = []
{
    VersionCheck::setEndpoint ("http://127.0.0.1:1/LICENSES/version.php");
    return true;
}();

/** Runs the message loop until the check has answered (bounded, never asserted on time). */
std::optional<bool> runCheck (const juce::String& productCode)
{
    std::optional<bool> result;
    VersionCheck::start (productCode, "1.0.0", [&result] (bool newer) { result = newer; });

    for (int i = 0; i < 3000 && !result.has_value(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return result;
}

struct EndpointOverride
{
    explicit EndpointOverride (const juce::String& address)
    {
        VersionCheck::setEndpoint (address);
        // A new server may get the port of an earlier one; its answer must not be reused.
        VersionCheck::forgetAnswers();
    }
    ~EndpointOverride() { VersionCheck::setEndpoint ("http://127.0.0.1:1/LICENSES/version.php"); }
};
} // namespace

TEST (VersionCheck, ComparesThreePartVersionsPartByPart)
{
    struct Case
    {
        const char* answer;
        bool newer;
    };
    const Case cases[] = {
        {"1.0.1", true},          {"2", true},        {"1.1", true},     {"10.0.0", true},
        {"1.0.0", false},         {"0.9.9", false},   {"", false},       {"1.0.0\n", false},
        {"not a version", false}, {"1.0.0.5", false}, {"0.10.0", false}, {"1-0-2", true},
    };

    for (const auto& c : cases)
        EXPECT_EQ (VersionCheck::isNewer (c.answer, "1.0.0"), c.newer) << "answer \"" << c.answer << "\"";
}

TEST (VersionCheck, RequestCarriesTheProductCodeInTheAddress)
{
    const EndpointOverride endpoint ("http://127.0.0.1:9/LICENSES/version.php");
    EXPECT_EQ (VersionCheck::makeRequest ("orvlfilter").toString (true),
               "http://127.0.0.1:9/LICENSES/version.php?product_identifier=orvlfilter");
}

TEST (VersionCheck, AnswersFromALocalServerDecideTheNotice)
{
    struct Case
    {
        const char* body;
        bool newer;
    };
    const Case cases[] = {{"1.0.1", true}, {"2", true}, {"1.0.0", false}, {"0.9.9", false}, {"", false}};

    for (const auto& c : cases)
    {
        LocalHttpServer server (c.body);
        const EndpointOverride endpoint (server.getEndpoint());

        const auto result = runCheck ("orvlfilter");

        ASSERT_TRUE (result.has_value()) << "no answer for \"" << c.body << "\"";
        EXPECT_EQ (*result, c.newer) << "answer \"" << c.body << "\"";
        EXPECT_EQ (server.getRequestCount(), 1);
        EXPECT_EQ (server.getLastRequestLine(), "GET /LICENSES/version.php?product_identifier=orvlfilter HTTP/1.1");
    }
}

TEST (VersionCheck, UnreachableSiteAnswersNoUpdateWithoutBlockingTheCaller)
{
    std::optional<bool> result;
    VersionCheck::start ("orvlfilter", "1.0.0", [&result] (bool newer) { result = newer; });

    // start() returned before any answer could exist: the answer only arrives
    // through the message loop.
    EXPECT_FALSE (result.has_value());

    for (int i = 0; i < 3000 && !result.has_value(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (*result);
}

TEST (VersionCheck, HeaderShowsTheNoticeOnlyForANewerVersion)
{
    struct Case
    {
        const char* body;
        bool shown;
    };
    for (const auto& c : {Case {"1.0.1", true}, Case {"1.0.0", false}})
    {
        LocalHttpServer server (c.body);
        const EndpointOverride endpoint (server.getEndpoint());

        PluginHeader header (nullptr, {}, {}, nullptr, {}, false, "orvlfilter");
        EXPECT_FALSE (header.getUpdateNotice().isVisible()) << "the header never waits for the answer";

        for (int i = 0; i < 3000 && !header.hasVersionAnswer(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        ASSERT_TRUE (header.hasVersionAnswer());
        EXPECT_EQ (header.getUpdateNotice().isVisible(), c.shown) << c.body;
        EXPECT_EQ (server.getLastRequestLine(), "GET /LICENSES/version.php?product_identifier=orvlfilter HTTP/1.1");
    }
}

TEST (VersionCheck, AnAnswerForAClosedHeaderIsDropped)
{
    LocalHttpServer server ("2");
    const EndpointOverride endpoint (server.getEndpoint());

    auto header = std::make_unique<PluginHeader> (nullptr, juce::Image(), juce::Image(), nullptr,
                                                  std::vector<juce::String>(), false, "orvlfilter");
    header.reset();

    // Let the request finish and its answer arrive with no header left to show it.
    for (int i = 0; i < 300 && server.getRequestCount() == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (server.getRequestCount(), 1);
}

TEST (VersionCheck, TheSiteIsAskedOncePerProcess)
{
    LocalHttpServer server ("2");
    const EndpointOverride endpoint (server.getEndpoint());

    std::vector<bool> answers;
    for (int i = 0; i < 3; ++i)
        VersionCheck::start ("orvlfilter", "1.0.0", [&answers] (bool newer) { answers.push_back (newer); });
    for (int i = 0; i < 3000 && answers.size() < 3; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // An editor opened after the answer gets it too, without asking again.
    VersionCheck::start ("orvlfilter", "1.0.0", [&answers] (bool newer) { answers.push_back (newer); });
    for (int i = 0; i < 3000 && answers.size() < 4; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (answers, std::vector<bool> (4, true));
    EXPECT_EQ (server.getRequestCount(), 1);
}
