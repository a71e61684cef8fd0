#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Asks the maker's web site once whether a newer version of the product exists.

    The request runs on a background thread of its own, so opening the editor never
    waits on the network; the answer is posted back to the message thread. The
    caller's callback must therefore guard anything it touches (a Component's
    SafePointer, say), because the editor may have closed by then.
*/
class VersionCheck
{
public:
    /** How long the request may wait for a connection before it gives up. */
    static constexpr int connectionTimeoutMs = 4000;

    /** The endpoint address without its query, as it is in force right now.

        An address set with setEndpoint() wins over the environment variable
        ORVALE_VERSION_CHECK_URL, which wins over the maker's compiled-in address.
    */
    static juce::String getEndpoint();

    /** Replaces the endpoint address for this process (tests point it at 127.0.0.1).
        An empty string restores the maker's address.
    */
    static void setEndpoint (const juce::String& address);

    /** Forgets every answer received so far, so the next start() asks again (tests use it). */
    static void forgetAnswers();

    /** The full request for a product: the endpoint with "product_identifier" in the address. */
    static juce::URL makeRequest (const juce::String& productCode);

    /** True when an answer names a version greater than the current one.

        Both texts are read as three integers separated by one character each;
        a part that cannot be read counts as 0. An empty answer is never newer.
    */
    static bool isNewer (const juce::String& answer, const juce::String& currentVersion);

    /** Starts the request on a background thread and returns at once.

        onAnswer runs later on the message thread with true when the site names a
        newer version than currentVersion; an unreachable site, an empty answer or
        one that is not a version gives false. It is not called when the message
        loop has already shut down.

        The site is asked once per address for the life of the process: callers
        that come while the request runs, or after it answered, get the same answer.
    */
    static void start (const juce::String& productCode, const juce::String& currentVersion,
                       std::function<void (bool newerVersionAvailable)> onAnswer);
};
