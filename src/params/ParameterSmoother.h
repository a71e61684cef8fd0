#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

/** A linear ramp towards a parameter's latest value, rendered one host block at
    a time into a buffer the DSP reads sample by sample.

    setTarget may be called from any thread (editor, host automation, state
    restore, the audio thread itself). It only publishes the request in a single
    lock-free atomic word; the audio thread takes the latest request at the start
    of the next renderBlock and continues the ramp from the exact value it had
    reached, so a new target never makes the run jump. When several requests
    arrive between two blocks the last one wins.

    renderBlock, the ramp state and the buffer belong to the audio thread.
    settle() also touches them and must only be called while no block is being
    rendered (the host's prepare contract). */
class ParameterSmoother
{
public:
    /** The longest block renderBlock accepts. */
    static constexpr uint64_t blockCapacity = 4096;

    ParameterSmoother();

    /** Requests a ramp from the current value to value over rampLength samples
        (0: jump at the next block). isInteger rounds the target half away from
        zero. Lock-free and wait-free; takes effect at the next renderBlock. */
    void setTarget (float value, uint64_t rampLength, bool isInteger) noexcept;

    /** Renders numSamples (at most blockCapacity) values of the ramp into the
        buffer. Returns true when the buffer content changed. Audio thread only. */
    bool renderBlock (uint64_t numSamples) noexcept;

    /** Takes any pending request and ends the ramp at once at the requested
        value, so the next block is constant there. Not while a block renders. */
    void settle() noexcept;

    /** The values of the last rendered block. */
    const float* getBuffer() const noexcept { return buffer.get(); }

    /** The last value given to setTarget, before rounding, as taken by the audio thread. */
    float getRequested() const noexcept { return requested; }
    /** The value at which the current ramp ends. */
    float getEndValue() const noexcept { return endValue; }
    /** Amount the value falls per sample while ramping. */
    float getStep() const noexcept { return step; }
    /** Samples left in the ramp; 0 when settled. */
    uint64_t getRemaining() const noexcept { return remaining; }
    /** The value at the current position: where the next block starts. */
    float getCurrentValue() const noexcept { return current; }
    /** True while a request is waiting for the next block. */
    bool hasPendingTarget() const noexcept { return pending.load (std::memory_order_acquire) != 0; }

private:
    void applyTarget (float value, uint64_t rampLength, bool isInteger) noexcept;
    void takePendingTarget() noexcept;

    std::atomic<uint64_t> pending {0};

    float requested = 0.0f;
    float endValue = 0.0f;
    float step = 0.0f;
    float current = 0.0f;
    uint64_t remaining = 0;
    bool isConstant = false;
    uint64_t lastLength = 0;
    std::unique_ptr<float[]> buffer;
};
