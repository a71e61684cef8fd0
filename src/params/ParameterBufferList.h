#pragma once

#include "params/ParameterBuffer.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

/** The table, by parameter index, in which the kernel finds the block run of
    every parameter. Owned and used by the kernel on the audio thread.

    Entries are created on demand; call ensureSize when the kernel is built so
    that the audio thread never has to grow the table. */
class ParameterBufferList
{
public:
    /** The length of every modulation buffer. */
    static constexpr uint64_t blockCapacity = 4096;

    ParameterBufferList() = default;

    /** Creates empty entries up to count (never shrinks). Not on the audio thread. */
    void ensureSize (uint64_t count);

    /** The number of entries. */
    uint64_t size() const noexcept { return buffers.size(); }

    /** The values the DSP reads for a parameter and channel: the entry's
        modulation buffer for that channel (channel 0 when the entry is not per
        channel) when there is one, otherwise the smoothed values. May return
        null before the first rendered block. Grows the table if needed. */
    const float* getBuffer (uint64_t channel, uint64_t parameterIndex);

    /** The run the kernel reads for a parameter: its first modulation buffer
        when it has one, otherwise its smoothed values (null before the first block). */
    const float* getRun (uint64_t parameterIndex);

    /** The writable modulation buffer of a parameter for a channel, or null when it has none. */
    float* getModulationBuffer (uint64_t parameterIndex, uint64_t channel = 0) noexcept;

    /** Gives each listed (index, perChannel) parameter one zero-filled
        modulation buffer of blockCapacity floats. Not on the audio thread. */
    void addModulationBuffers (std::vector<std::pair<uint64_t, bool>> parameters);

    /** The entry of a parameter, created if missing. */
    ParameterBuffer& getEntry (uint64_t parameterIndex);

    /** Number of modulation buffers a per-channel entry has. */
    int channelCount = 0;

    /** The channel whose modulated values are published to the editor. */
    int displayChannel = 0;

private:
    std::vector<std::unique_ptr<ParameterBuffer>> buffers;
};
