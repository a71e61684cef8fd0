#pragma once

#include <cstdint>

/** Receives a look at a signal inside the kernel while a block is processed,
    for displays that show what the engine hears.

    The kernel calls it on the audio thread with pointers into its own work
    buffers, valid only during the call: an implementation copies what it needs
    and returns, and must not allocate, lock, wait or log. */
class SignalTapDelegate
{
public:
    virtual ~SignalTapDelegate() = default;

    /** The block's input after the input gain, before the filters: numChannels
        channels (one or two) of numSamples samples each. */
    virtual void inputAfterGainTapped (const float* const* channels, int numChannels,
                                       uint64_t numSamples) noexcept = 0;
};
