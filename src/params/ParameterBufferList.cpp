/*
 * Keeps one heap-allocated entry per parameter index and answers which float run the DSP should
 * read for it. Lookups prefer a modulation buffer and otherwise fall back to the smoothed values,
 * whose pointer is filled in by ParameterList::renderBlock. Since the table holds pointers,
 * growing it moves no entry, so references from getEntry stay valid.
 */
#include "params/ParameterBufferList.h"

#include <algorithm>

void ParameterBufferList::ensureSize (uint64_t count)
{
    buffers.reserve (count);

    while (buffers.size() < count)
        buffers.push_back (std::make_unique<ParameterBuffer>());
}

ParameterBuffer& ParameterBufferList::getEntry (uint64_t parameterIndex)
{
    if (parameterIndex >= buffers.size())
        ensureSize (parameterIndex + 1);

    return *buffers[parameterIndex];
}

const float* ParameterBufferList::getBuffer (uint64_t channel, uint64_t parameterIndex)
{
    auto& entry = getEntry (parameterIndex);

    if (!entry.modulationBuffers.empty())
    {
        const uint64_t slot = entry.perChannel ? channel : 0;

        // Only the channels that have a buffer of their own read it; the others
        // read the smoothed values rather than memory beyond the array.
        if (slot < entry.modulationBuffers.size() && entry.modulationBuffers[slot] != nullptr)
            return entry.modulationBuffers[slot].get();
    }

    return entry.values;
}

const float* ParameterBufferList::getRun (uint64_t parameterIndex)
{
    auto& entry = getEntry (parameterIndex);

    if (!entry.modulationBuffers.empty() && entry.modulationBuffers[0] != nullptr)
        return entry.modulationBuffers[0].get();

    return entry.values;
}

float* ParameterBufferList::getModulationBuffer (uint64_t parameterIndex, uint64_t channel) noexcept
{
    // Unlike getEntry, this lookup does not grow the table, so an unknown index gives null without
    // allocating.
    if (parameterIndex >= buffers.size())
        return nullptr;

    auto& entry = *buffers[parameterIndex];

    if (channel >= entry.modulationBuffers.size())
        return nullptr;

    return entry.modulationBuffers[channel].get();
}

void ParameterBufferList::addModulationBuffers (std::vector<std::pair<uint64_t, bool>> parameters)
{
    std::sort (parameters.begin(), parameters.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [index, perChannel] : parameters)
    {
        auto& entry = getEntry (index);
        entry.perChannel = perChannel;
        // Frees earlier buffers, so pointers previously obtained for this entry must not be used
        // afterwards.
        entry.modulationBuffers.clear();
        // The trailing parentheses zero the floats.
        entry.modulationBuffers.push_back (std::unique_ptr<float[]> (new float[blockCapacity]()));
    }

    // Matches the one buffer just created per entry; ParameterList::renderBlock uses this count to
    // decide how many copies to refresh.
    channelCount = 1;
}
