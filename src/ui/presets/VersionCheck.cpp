#include "ui/presets/VersionCheck.h"

#include "ui/presets/MakerAddresses.h"

#include <curl/curl.h>

#include <array>
#include <cstdio>
#include <map>

namespace
{
/** What every check of the process shares: the address tests set, and the
    answers already received. Only plain data: every thread that touches it is
    joined by its owner, so it is never in use while the module unloads. */
struct SharedState
{
    juce::CriticalSection lock;
    juce::String overriddenEndpoint;
    std::map<juce::String, bool> answers;
};

SharedState& shared()
{
    static SharedState state;
    return state;
}

std::array<int, 3> readVersion (const juce::String& text)
{
    std::array<int, 3> parts {0, 0, 0};
    std::sscanf (text.toRawUTF8(), "%d%*c%d%*c%d", &parts[0], &parts[1], &parts[2]);
    return parts;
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
    // The request looks at this flag every few milliseconds, so the wait is short.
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

        if (known != shared().answers.end())
        {
            // Delivered through the message loop like a fresh answer, never from inside start().
            newer = known->second;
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

    const bool isNewerVersion = isNewer (answer, currentVersion);

    {
        const juce::ScopedLock sl (shared().lock);
        shared().answers[cacheKey] = isNewerVersion;
    }

    newer = isNewerVersion;
    triggerAsyncUpdate();
}

void VersionCheck::handleAsyncUpdate()
{
    if (onAnswer != nullptr)
        onAnswer (newer.load());
}

juce::String VersionCheck::fetch (const juce::String& address)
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

            completed = running == 0 && !threadShouldExit();
            curl_multi_remove_handle (multi, easy);
        }
    }

    if (easy != nullptr)
        curl_easy_cleanup (easy);
    if (multi != nullptr)
        curl_multi_cleanup (multi);

    // Whatever arrived counts, as long as the request was not cancelled: an
    // error page is simply not a version.
    return completed ? answer.toString().trim() : juce::String();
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
}

juce::URL VersionCheck::makeRequest (const juce::String& productCode)
{
    return juce::URL (getEndpoint()).withParameter ("product_identifier", productCode);
}

bool VersionCheck::isNewer (const juce::String& answer, const juce::String& currentVersion)
{
    if (answer.isEmpty())
        return false;

    const auto offered = readVersion (answer);
    const auto current = readVersion (currentVersion);

    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i] != current[i])
            return offered[i] > current[i];

    return false;
}
