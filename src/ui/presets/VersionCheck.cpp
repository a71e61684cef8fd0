#include "ui/presets/VersionCheck.h"

#include "ui/presets/MakerAddresses.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <map>

namespace
{
/** What every check of the process shares: the address tests set, the answers
    already received and the last failure of each request. Only plain data:
    every thread of ours that touches it is joined by its owner, so it is never
    in use while the module unloads. */
struct SharedState
{
    juce::CriticalSection lock;
    juce::String overriddenEndpoint;
    std::map<juce::String, bool> answers;
    std::map<juce::String, juce::uint32> failures;
    int retryDelayMs = VersionCheck::retryDelayAfterFailureMs;
};

SharedState& shared()
{
    static SharedState state;
    return state;
}

// Only a version number is expected back; anything longer is not worth reading.
constexpr size_t maxAnswerBytes = 256;

// How often the request looks whether its owner wants it to stop.
constexpr int pollIntervalMs = 20;

size_t appendToAnswer (char* data, size_t size, size_t count, void* userData)
{
    auto& answer = *static_cast<juce::MemoryBlock*> (userData);
    const auto bytes = size * count;
    const auto room = maxAnswerBytes - std::min (maxAnswerBytes, answer.getSize());
    answer.append (data, std::min (bytes, room));

    // Returning less than was offered ends the transfer: the rest is not needed.
    return bytes <= room ? bytes : 0;
}

/** A request cancelled during its name lookup may leave the network library's
    lookup thread running after we are gone. That thread runs the library's
    code, so the library must stay mapped even when the host unloads this
    module: mark it to stay for the life of the process. Returns whether it is. */
bool keepNetworkLibraryLoaded()
{
    static const bool kept = []
    {
        Dl_info info {};
        if (dladdr (reinterpret_cast<void*> (&curl_easy_init), &info) == 0 || info.dli_fname == nullptr)
            return false;

        // The library is loaded already; this only raises its count and marks it never to be unloaded.
        return dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();

    return kept;
}
} // namespace

VersionCheck::VersionCheck (const juce::String& productCode, const juce::String& version,
                            std::function<void (bool)> callback)
    : juce::Thread ("ORVALE version check")
    , request (makeRequest (productCode))
    , currentVersion (version)
    , cacheKey (request.toString (true) + " " + version)
    , onAnswer (std::move (callback))
{
}

VersionCheck::~VersionCheck()
{
    // The request looks at this flag every 20 ms and never waits for a lookup
    // when it stops (see fetch), so the join is short.
    stopThread (-1);
    cancelPendingUpdate();
}

void VersionCheck::start()
{
    if (started)
        return;

    started = true;

    {
        const juce::ScopedLock sl (shared().lock);
        const auto known = shared().answers.find (cacheKey);
        const auto failed = shared().failures.find (cacheKey);
        const bool failedLately =
            failed != shared().failures.end()
            && juce::Time::getMillisecondCounter() - failed->second < (juce::uint32) shared().retryDelayMs;

        if (known != shared().answers.end() || failedLately)
        {
            // Delivered through the message loop like a fresh answer, never from inside start().
            newer = known != shared().answers.end() && known->second;
            triggerAsyncUpdate();
            return;
        }
    }

    startThread();
}

void VersionCheck::run()
{
    const auto answer = fetch (request.toString (true));

    if (threadShouldExit())
        return;

    const auto version = answer.has_value() ? parseVersion (*answer) : std::nullopt;
    const bool isNewerVersion = version.has_value() && isNewer (*answer, currentVersion);

    {
        const juce::ScopedLock sl (shared().lock);

        if (version.has_value())
        {
            shared().answers[cacheKey] = isNewerVersion;
            shared().failures.erase (cacheKey);
        }
        else
        {
            shared().failures[cacheKey] = juce::Time::getMillisecondCounter();
        }
    }

    newer = isNewerVersion;
    triggerAsyncUpdate();
}

void VersionCheck::handleAsyncUpdate()
{
    if (onAnswer != nullptr)
        onAnswer (newer.load());
}

std::optional<juce::String> VersionCheck::fetch (const juce::String& address)
{
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    juce::MemoryBlock answer;
    bool completed = false;

    if (easy != nullptr && multi != nullptr)
    {
        curl_easy_setopt (easy, CURLOPT_URL, address.toRawUTF8());
        curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt (easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (connectionTimeoutMs));
        curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, static_cast<long> (2 * connectionTimeoutMs));
        curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, appendToAnswer);
        curl_easy_setopt (easy, CURLOPT_WRITEDATA, &answer);
#if LIBCURL_VERSION_NUM >= 0x075500
        // Redirects stay on the web: never to a local file or another protocol.
        curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#endif
#if LIBCURL_VERSION_NUM >= 0x075700
        // Removing the handle below would otherwise wait for a name lookup in
        // progress, which a name server that never answers holds for 10-30 s:
        // the lookup is left to finish on its own thread instead. Only while
        // the library is sure to stay loaded, since that thread runs its code.
        if (keepNetworkLibraryLoaded())
            curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L);
#endif

        if (curl_multi_add_handle (multi, easy) == CURLM_OK)
        {
            int running = 1;

            while (running > 0 && !threadShouldExit())
            {
                if (curl_multi_perform (multi, &running) != CURLM_OK)
                    break;

                if (running > 0)
                    curl_multi_poll (multi, nullptr, 0, pollIntervalMs, nullptr);
            }

            if (running == 0 && !threadShouldExit())
            {
                int queued = 0;
                CURLcode result = CURLE_FAILED_INIT;

                while (const auto* message = curl_multi_info_read (multi, &queued))
                    if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                        result = message->data.result;

                long status = 0;
                curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);

                // An error page is not an answer, whatever its text says.
                completed = result == CURLE_OK && status == 200;
            }

            curl_multi_remove_handle (multi, easy);
        }
    }

    if (easy != nullptr)
        curl_easy_cleanup (easy);
    if (multi != nullptr)
        curl_multi_cleanup (multi);

    if (!completed)
        return std::nullopt;

    return answer.toString().trim();
}

juce::String VersionCheck::getEndpoint()
{
    {
        const juce::ScopedLock sl (shared().lock);
        if (shared().overriddenEndpoint.isNotEmpty())
            return shared().overriddenEndpoint;
    }

    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ORVALE_VERSION_CHECK_URL", {});
    if (fromEnvironment.isNotEmpty())
        return fromEnvironment;

    return MakerAddresses::versionEndpoint;
}

void VersionCheck::setEndpoint (const juce::String& address)
{
    const juce::ScopedLock sl (shared().lock);
    shared().overriddenEndpoint = address;
}

void VersionCheck::forgetAnswers()
{
    const juce::ScopedLock sl (shared().lock);
    shared().answers.clear();
    shared().failures.clear();
}

void VersionCheck::setRetryDelayAfterFailure (int milliseconds)
{
    const juce::ScopedLock sl (shared().lock);
    shared().retryDelayMs = milliseconds < 0 ? retryDelayAfterFailureMs : milliseconds;
}

juce::URL VersionCheck::makeRequest (const juce::String& productCode)
{
    return juce::URL (getEndpoint()).withParameter ("product_identifier", productCode);
}

std::optional<std::array<int, 3>> VersionCheck::parseVersion (const juce::String& answer)
{
    const auto parts = juce::StringArray::fromTokens (answer.trim(), ".", {});

    if (parts.size() != 3)
        return std::nullopt;

    std::array<int, 3> version {};

    for (int i = 0; i < 3; ++i)
    {
        const auto& part = parts[i];

        // Digits only, and few enough of them to fit an int.
        if (part.isEmpty() || part.length() > 9 || !part.containsOnly ("0123456789"))
            return std::nullopt;

        version[(size_t) i] = part.getIntValue();
    }

    return version;
}

bool VersionCheck::isNewer (const juce::String& answer, const juce::String& currentVersion)
{
    const auto offered = parseVersion (answer);
    const auto current = parseVersion (currentVersion);

    if (!offered.has_value() || !current.has_value())
        return false;

    return *offered > *current;
}
