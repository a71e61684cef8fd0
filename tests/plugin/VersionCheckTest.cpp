#include "ui/presets/VersionCheck.h"
#include "HangingResolver.h"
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

/** Runs the message loop until `done` holds (bounded, never asserted on time). */
template <typename Predicate>
void pumpUntil (Predicate done, int maxSteps = 3000)
{
    for (int i = 0; i < maxSteps && !done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

/** Runs one check to its answer. */
std::optional<bool> runCheck (const juce::String& productCode)
{
    std::optional<bool> result;
    VersionCheck check (productCode, "1.0.0", [&result] (bool newer) { result = newer; });
    check.start();
    pumpUntil ([&] { return result.has_value(); });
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
    ~EndpointOverride()
    {
        VersionCheck::setEndpoint ("http://127.0.0.1:1/LICENSES/version.php");
        VersionCheck::setRetryDelayAfterFailure (-1);
    }
};

/** A header as a host shows it: on the desktop, visible. */
void showOnDesktop (juce::Component& component)
{
    component.setBounds (0, 0, 800, 60);
    component.addToDesktop (0);
    component.setVisible (true);
}
} // namespace

TEST (VersionCheck, OnlyAVersionOfThreeNumbersCanBeNewer)
{
    struct Case
    {
        const char* answer;
        bool newer;
    };
    const Case cases[] = {
        {"1.0.1", true},         {"1.1.0", true},        {"10.0.0", true},        {"1.0.10", true},
        {" 2.0.0\r\n", true},    {"1.0.0", false},       {"0.9.9", false},        {"0.10.0", false},
        {"1.0.0\n", false},      {"", false},            {"2", false},            {"1.1", false},
        {"1.0.0.5", false},      {"1-0-2", false},       {"2.0.0 beta", false},   {"v2.0.0", false},
        {"2..0", false},         {"-2.0.0", false},      {"not a version", false}, {"404 page not found", false},
        {"<html>2.0.0</html>", false},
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
    const Case cases[] = {{"1.0.1", true}, {"2.0.0", true}, {"1.0.0", false}, {"0.9.9", false}, {"", false}};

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
    VersionCheck check ("orvlfilter", "1.0.0", [&result] (bool newer) { result = newer; });
    check.start();

    // start() returned before any answer could exist: the answer only arrives
    // through the message loop.
    EXPECT_FALSE (result.has_value());

    pumpUntil ([&] { return result.has_value(); });

    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (*result);
}

TEST (VersionCheck, ACheckDestroyedInFlightHangsUpAndNeverAnswers)
{
    LocalHttpServer server ("2", false);
    const EndpointOverride endpoint (server.getEndpoint());

    bool answered = false;
    auto check = std::make_unique<VersionCheck> ("orvlfilter", "1.0.0", [&answered] (bool) { answered = true; });
    check->start();
    pumpUntil ([&] { return server.getRequestCount() > 0; });
    ASSERT_EQ (server.getRequestCount(), 1);

    // The owner goes while the site has not answered: the request is cancelled
    // and its thread joined before the destructor returns.
    check.reset();
    pumpUntil ([&] { return server.clientHungUp(); }, 300);
    EXPECT_TRUE (server.clientHungUp()) << "the request was still open after its owner was destroyed";

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (answered);
}

TEST (VersionCheck, HeaderAsksOnlyOnceOnScreenAndShowsTheNoticeOnlyForANewerVersion)
{
    struct Case
    {
        const char* status;
        const char* body;
        bool shown;
    };
    // Error pages, whatever their text, are no answer and announce nothing.
    for (const auto& c : {Case {"200 OK", "1.0.1", true}, Case {"200 OK", "1.0.0", false},
                          Case {"404 Not Found", "404 page not found", false}, Case {"404 Not Found", "2.0.0", false},
                          Case {"500 Internal Server Error", "2.0.0", false},
                          Case {"200 OK", "<html><body>Version 2.0.0</body></html>", false}})
    {
        SCOPED_TRACE (juce::String (c.status) + " " + c.body);
        LocalHttpServer server (c.body, true, c.status);
        const EndpointOverride endpoint (server.getEndpoint());

        PluginHeader header (nullptr, {}, {}, nullptr, {}, false, "orvlfilter");

        // Built but never shown, as a host does that only describes the plug-in.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_FALSE (header.hasAskedForTheVersion());
        EXPECT_EQ (server.getRequestCount(), 0);

        showOnDesktop (header);
        EXPECT_TRUE (header.hasAskedForTheVersion());
        EXPECT_FALSE (header.getUpdateNotice().isVisible()) << "the header never waits for the answer";

        pumpUntil ([&] { return header.hasVersionAnswer(); });

        ASSERT_TRUE (header.hasVersionAnswer());
        EXPECT_EQ (header.getUpdateNotice().isVisible(), c.shown) << c.body;
        EXPECT_EQ (server.getRequestCount(), 1);
        EXPECT_EQ (server.getLastRequestLine(), "GET /LICENSES/version.php?product_identifier=orvlfilter HTTP/1.1");
    }
}

TEST (VersionCheck, OnceAnsweredTheSiteIsNotAskedAgainInTheProcess)
{
    LocalHttpServer server ("2.0.0");
    const EndpointOverride endpoint (server.getEndpoint());

    EXPECT_EQ (runCheck ("orvlfilter"), std::optional<bool> (true));

    // Editors opened after the answer get it too, through the message loop, without asking again.
    for (int i = 0; i < 3; ++i)
    {
        std::optional<bool> result;
        VersionCheck check ("orvlfilter", "1.0.0", [&result] (bool newer) { result = newer; });
        check.start();
        EXPECT_FALSE (result.has_value());
        pumpUntil ([&] { return result.has_value(); });
        EXPECT_EQ (result, std::optional<bool> (true));
    }

    EXPECT_EQ (server.getRequestCount(), 1);
}

TEST (VersionCheck, AFailureIsAskedAgainLaterButNotAtEveryEditor)
{
    LocalHttpServer server ("404 page not found", true, "404 Not Found");
    const EndpointOverride endpoint (server.getEndpoint());

    EXPECT_EQ (runCheck ("orvlfilter"), std::optional<bool> (false));
    EXPECT_EQ (server.getRequestCount(), 1);

    // Editors opened right after the failure stay quiet: no notice, no request.
    EXPECT_EQ (runCheck ("orvlfilter"), std::optional<bool> (false));
    EXPECT_EQ (server.getRequestCount(), 1);

    // Once the pause has passed, the next editor asks again and gets the real answer.
    server.setResponse ("200 OK", "2.0.0");
    VersionCheck::setRetryDelayAfterFailure (0);
    EXPECT_EQ (runCheck ("orvlfilter"), std::optional<bool> (true));
    EXPECT_EQ (server.getRequestCount(), 2);

    // A real answer is kept for the process.
    EXPECT_EQ (runCheck ("orvlfilter"), std::optional<bool> (true));
    EXPECT_EQ (server.getRequestCount(), 2);
}

TEST (VersionCheck, ClosingNeverWaitsForANameLookupThatHangs)
{
    const EndpointOverride endpoint (juce::String ("http://") + HangingResolver::hangingHost + "/LICENSES/version.php");
    HangingResolver::rearm();
    const int heldBefore = HangingResolver::lookupsStarted();

    bool answered = false;
    auto check = std::make_unique<VersionCheck> ("orvlfilter", "1.0.0", [&answered] (bool) { answered = true; });
    check->start();
    pumpUntil ([&] { return HangingResolver::lookupsStarted() > heldBefore; }, 500);
    ASSERT_GT (HangingResolver::lookupsStarted(), heldBefore) << "the request never looked the name up";

    // The owner goes (the editor closes) while the name server has not answered.
    // The destructor must return while the lookup is still held: had it waited
    // for the lookup, the lookup would have ended (at its ten-second cap) first.
    check.reset();
    EXPECT_LT (HangingResolver::lookupsFinished(), HangingResolver::lookupsStarted())
        << "the owner's destructor waited for the name lookup";

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (answered) << "nothing answers after the owner is gone";

    // Let the abandoned lookup end, so that it does not outlive the test program's own checks.
    const int startedNow = HangingResolver::lookupsStarted();
    HangingResolver::release();
    pumpUntil ([&] { return HangingResolver::lookupsFinished() >= startedNow; }, 300);
    EXPECT_EQ (HangingResolver::lookupsFinished(), startedNow);
    EXPECT_FALSE (answered);
}
