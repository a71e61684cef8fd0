#include "ui/presets/VersionCheck.h"

#include "ui/presets/MakerAddresses.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdio>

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
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ORVALE_VERSION_CHECK_URL", {});
    if (fromEnvironment.isNotEmpty())
        return fromEnvironment;

    const juce::ScopedLock sl (endpointLock());
    if (overriddenEndpoint().isNotEmpty())
        return overriddenEndpoint();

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

void VersionCheck::start (const juce::String& productCode,
                          const juce::String& currentVersion,
                          std::function<void (bool)> onAnswer)
{
    const auto request = makeRequest (productCode);

    juce::Thread::launch (
        [request, currentVersion, onAnswer = std::move (onAnswer)]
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
            juce::MessageManager::callAsync ([onAnswer, newer] { onAnswer (newer); });
        });
}
