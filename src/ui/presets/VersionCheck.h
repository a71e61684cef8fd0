#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** Asks the maker's web site whether a newer version of the product exists.

    One object is one request, owned by whoever shows the answer (the plug-in
    header). The request runs on a thread of the object's own, so opening the
    editor never waits on the network, and the answer reaches the message thread
    through the object's own async update. The destructor cancels the request
    and joins the thread before it returns: no request outlives its owner, so
    nothing of ours is still inside the network library when the editor closes,
    the module unloads or the process exits.

    Once a site has answered, every later check in the process gets that answer
    without asking again.
*/
class VersionCheck : private juce::Thread, private juce::AsyncUpdater
{
public:
    /** How long the request may wait for a connection, and for the answer, before it gives up. */
    static constexpr int connectionTimeoutMs = 3000;

    /** onAnswer runs on the message thread with true when the site names a newer
        version than currentVersion; an unreachable site, an empty answer or one
        that is not a version gives false. It never runs after the object is gone. */
    VersionCheck (const juce::String& productCode, const juce::String& currentVersion,
                  std::function<void (bool newerVersionAvailable)> onAnswer);

    /** Cancels a request in flight and waits for its thread (a few milliseconds). Message thread. */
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

    /** Forgets every answer received so far, so the next check asks again (tests use it). */
    static void forgetAnswers();

    /** The full request for a product: the endpoint with "product_identifier" in the address. */
    static juce::URL makeRequest (const juce::String& productCode);

    /** True when an answer names a version greater than the current one.

        Both texts are read as three integers separated by one character each;
        a part that cannot be read counts as 0. An empty answer is never newer.
    */
    static bool isNewer (const juce::String& answer, const juce::String& currentVersion);

private:
    void run() override;
    void handleAsyncUpdate() override;

    /** Fetches at most a few hundred bytes from the address; empty when it fails or is cancelled. */
    juce::String fetch (const juce::String& address);

    const juce::URL request;
    const juce::String currentVersion;
    const juce::String cacheKey;
    std::function<void (bool)> onAnswer;
    bool started = false;
    std::atomic<bool> newer {false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionCheck)
};
