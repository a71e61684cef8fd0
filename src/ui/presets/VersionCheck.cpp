#include "ui/presets/VersionCheck.h"

#include "ui/presets/MakerAddresses.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
juce::String& overriddenEndpoint()
{
    static juce::String address;
    return address;
}

juce::CriticalSection& endpointLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::array<int, 3> readVersion (const juce::String& text)
{
    std::array<int, 3> parts {0, 0, 0};
    std::sscanf (text.toRawUTF8(), "%d%*c%d%*c%d", &parts[0], &parts[1], &parts[2]);
    return parts;
}

// Only a version number is expected back; anything longer is not worth reading.
constexpr int maxAnswerBytes = 256;
} // namespace

juce::String VersionCheck::getEndpoint()
{
    {
        const juce::ScopedLock sl (endpointLock());
        if (overriddenEndpoint().isNotEmpty())
            return overriddenEndpoint();
    }

    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ORVALE_VERSION_CHECK_URL", {});
    if (fromEnvironment.isNotEmpty())
        return fromEnvironment;

    return MakerAddresses::versionEndpoint;
}

void VersionCheck::setEndpoint (const juce::String& address)
{
    const juce::ScopedLock sl (endpointLock());
    overriddenEndpoint() = address;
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

namespace
{
/** One request per address for the life of the process: every editor opened
    later gets the same answer without another thread or request. */
struct CheckState
{
    bool answered = false;
    bool newer = false;
    std::vector<std::function<void (bool)>> waiting;
};

std::map<juce::String, CheckState>& checks()
{
    static std::map<juce::String, CheckState> states;
    return states;
}

juce::CriticalSection& checksLock()
{
    static juce::CriticalSection lock;
    return lock;
}

void deliver (std::function<void (bool)> onAnswer, bool newer)
{
    juce::MessageManager::callAsync ([onAnswer = std::move (onAnswer), newer] { onAnswer (newer); });
}
} // namespace

void VersionCheck::forgetAnswers()
{
    const juce::ScopedLock sl (checksLock());
    for (auto it = checks().begin(); it != checks().end();)
        it = it->second.answered ? checks().erase (it) : std::next (it);
}

void VersionCheck::start (const juce::String& productCode, const juce::String& currentVersion,
                          std::function<void (bool)> onAnswer)
{
    const auto request = makeRequest (productCode);
    const auto key = request.toString (true) + " " + currentVersion;

    {
        const juce::ScopedLock sl (checksLock());
        auto& state = checks()[key];
        if (state.answered)
        {
            deliver (std::move (onAnswer), state.newer);
            return;
        }

        const bool alreadyAsked = !state.waiting.empty();
        state.waiting.push_back (std::move (onAnswer));
        if (alreadyAsked)
            return;
    }

    juce::Thread::launch (
        [request, currentVersion, key]
        {
            juce::String answer;

            const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                     .withConnectionTimeoutMs (connectionTimeoutMs)
                                     .withNumRedirectsToFollow (5);

            if (auto stream = request.createInputStream (options))
            {
                juce::MemoryBlock bytes;
                stream->readIntoMemoryBlock (bytes, maxAnswerBytes);
                answer = bytes.toString().trim();
            }

            const bool newer = isNewer (answer, currentVersion);

            std::vector<std::function<void (bool)>> waiting;
            {
                const juce::ScopedLock sl (checksLock());
                auto& state = checks()[key];
                state.answered = true;
                state.newer = newer;
                waiting.swap (state.waiting);
            }

            for (auto& callback : waiting)
                deliver (std::move (callback), newer);
        });
}
