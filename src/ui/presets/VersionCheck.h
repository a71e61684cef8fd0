#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

/** Asks the maker's web site whether a newer version of the product exists.

    One object is one request, owned by whoever shows the answer (the plug-in
    header). The request runs on a thread of the object's own, so opening the
    editor never waits on the network, and the answer reaches the message thread
    through the object's own async update.

    The destructor never waits on the network either: it tells the request to
    stop and joins its thread, which looks at that flag every 20 ms and leaves
    without waiting for a name lookup still in progress (such a lookup runs on a
    thread of the network library's own, which finishes it on its own time; the
    library is kept loaded for the life of the process so that this can never
    outlive the code it runs). So closing the editor or unloading the module
    takes at most a few tens of milliseconds, whatever the network does.

    Only a real answer counts: the site must answer with status 200 and a body
    that is a version of three numbers ("1.2.3"). Such an answer is kept for the
    rest of the process; every later check gets it without asking again. Any
    other outcome (no network, an error page, a time-out, a body that is not a
    version) is "no answer": no notice is shown, and the site is asked again by
    the first check that starts once retryDelayAfterFailureMs has passed, so a
    host that opens and closes editors in a loop does not hammer the site.
*/
class VersionCheck : private juce::Thread, private juce::AsyncUpdater
{
public:
    /** How long the request may wait for a connection, and for the answer, before it gives up. */
    static constexpr int connectionTimeoutMs = 3000;

    /** After a check that got no answer, how long later checks stay quiet before one asks again. */
    static constexpr int retryDelayAfterFailureMs = 5 * 60 * 1000;

    /** onAnswer runs on the message thread with true when the site really
        answered with a version newer than currentVersion; false for an older or
        equal version and for no answer at all. It never runs after the object is gone. */
    VersionCheck (const juce::String& productCode, const juce::String& currentVersion,
                  std::function<void (bool newerVersionAvailable)> onAnswer);

    /** Cancels a request in flight and joins its thread, without waiting for a
        name lookup in progress (at most a few tens of milliseconds). Message thread. */
    ~VersionCheck() override;

    /** Starts the request and returns at once; later calls do nothing. Message thread. */
    void start();

    /** True once start() was called. */
    bool hasStarted() const noexcept { return started; }

    /** The endpoint address without its query, as it is in force right now.

        An address set with setEndpoint() wins over the environment variable
        ORVALE_VERSION_CHECK_URL, which wins over the maker's compiled-in address.
    */
    static juce::String getEndpoint();

    /** Replaces the endpoint address for this process (tests point it at 127.0.0.1).
        An empty string restores the maker's address.
    */
    static void setEndpoint (const juce::String& address);

    /** Forgets every answer and failure so far, so the next check asks again (tests use it). */
    static void forgetAnswers();

    /** Replaces retryDelayAfterFailureMs for this process (tests shorten it); negative restores it. */
    static void setRetryDelayAfterFailure (int milliseconds);

    /** The version in an answer body: three non-negative numbers separated by
        dots, with nothing else around them but white space. Empty otherwise. */
    static std::optional<std::array<int, 3>> parseVersion (const juce::String& answer);

    /** The full request for a product: the endpoint with "product_identifier" in the address. */
    static juce::URL makeRequest (const juce::String& productCode);

    /** True when an answer is a version (see parseVersion) greater than the
        current one, compared part by part. Anything that is not a version is never newer. */
    static bool isNewer (const juce::String& answer, const juce::String& currentVersion);

private:
    void run() override;
    void handleAsyncUpdate() override;

    /** Fetches at most a few hundred bytes from the address. Empty unless the
        transfer completed with status 200 and was not cancelled. */
    std::optional<juce::String> fetch (const juce::String& address);

    const juce::URL request;
    const juce::String currentVersion;
    const juce::String cacheKey;
    std::function<void (bool)> onAnswer;
    bool started = false;
    std::atomic<bool> newer {false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionCheck)
};
