#pragma once

#include "dsp/DSPKernel.h"
#include "dsp/SignalTapDelegate.h"

#include <atomic>
#include <vector>

/** A kernel that processes audio in place of the host's buffers: for each bus
    the processor hands it the array of that bus's channel pointers before
    every block. A one-bus kernel reads entry 0. */
class FilterDSPKernel : public DSPKernel
{
public:
    /** Both pointer lists start with one empty entry (one bus each), so the
        processor's per-block hand-over only assigns pointers and never allocates. */
    explicit FilterDSPKernel (std::unique_ptr<ParameterList> parameterList);

    /** Per input bus, the channel pointers of the current block. Entry 0 is the
        main input; entry 1, when the processor has a second input bus, is the
        sidechain key (null pointers while the host leaves that bus disabled). */
    std::vector<float**> inputs;

    /** Per output bus, the channel pointers of the current block. */
    std::vector<float**> outputs;

    /** Shown the input after the input gain of every processed block, or null.
        Not owned. Set while no block is processed (the processor sets it once,
        at construction); the tap decides for itself whether it keeps anything. */
    SignalTapDelegate* inputTap = nullptr;

    /** Whether the last block's envelope followed a sidechain key. Written by
        the audio thread every block, polled by the editor's timer. */
    bool isKeyActive() const noexcept { return keyActive.load (std::memory_order_relaxed); }

    /** The flag behind isKeyActive(), for displays that poll it. */
    const std::atomic<bool>& getKeyActiveFlag() const noexcept { return keyActive; }

    /** Runs the kernel's saturation oversampled, with the dry signal delayed
        to match, from the next block on; kernels without one ignore it. Audio
        thread, between blocks. */
    virtual void setOversampledSaturation (bool on) noexcept { (void) on; }
    virtual bool isSaturationOversampled() const noexcept { return false; }
    /** The delay, in samples at any rate, that the oversampled saturation adds; 0 without one. */
    virtual int getOversampledSaturationLatency() const noexcept { return 0; }

protected:
    std::atomic<bool> keyActive {false};
};
