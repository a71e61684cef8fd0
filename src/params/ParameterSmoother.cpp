#include "params/ParameterSmoother.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/* A request travels in one 64-bit word so it can never be seen half written:
   bits 0-31 the float, bits 32-61 the ramp length, bit 62 isInteger and bit 63
   marks the word as a request (so the empty word 0 means "nothing pending"). */
constexpr uint64_t pendingBit = uint64_t (1) << 63;
constexpr uint64_t integerBit = uint64_t (1) << 62;
constexpr uint64_t maxPackedRamp = (uint64_t (1) << 30) - 1;

uint64_t packRequest (float value, uint64_t rampLength, bool isInteger) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    const uint64_t ramp = std::min (rampLength, maxPackedRamp);
    return pendingBit | (isInteger ? integerBit : 0) | (ramp << 32) | bits;
}
} // namespace

ParameterSmoother::ParameterSmoother()
    : buffer (new float[blockCapacity]())
{
}

void ParameterSmoother::setTarget (float value, uint64_t rampLength, bool isInteger) noexcept
{
    pending.store (packRequest (value, rampLength, isInteger), std::memory_order_release);
}

void ParameterSmoother::takePendingTarget() noexcept
{
    if (pending.load (std::memory_order_relaxed) == 0)
        return;

    const uint64_t word = pending.exchange (0, std::memory_order_acquire);

    if (word == 0)
        return;

    const auto bits = static_cast<uint32_t> (word & 0xffffffffu);
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    applyTarget (value, (word >> 32) & maxPackedRamp, (word & integerBit) != 0);
}

void ParameterSmoother::applyTarget (float x, uint64_t rampLength, bool isInteger) noexcept
{
    requested = x;

    if (isInteger)
        x = std::round (x);

    if (rampLength == 0)
    {
        requested = x;
        isConstant = false;
        step = 0.0f;
        current = x;
    }
    else
    {
        // Start from the value reached so far, so a retarget mid-ramp is seamless.
        step = (current - x) / static_cast<float> (rampLength);
    }

    endValue = x;
    remaining = rampLength;
}

bool ParameterSmoother::renderBlock (uint64_t numSamples) noexcept
{
    takePendingTarget();

    numSamples = std::min (numSamples, blockCapacity);
    float* out = buffer.get();

    if (remaining > 0)
    {
        // The ramp runs from the tracked position (endValue + remaining * step,
        // without the rounding of recomputing it), and every value is held
        // between that start and the end, so no run ever leaves the span of
        // its targets.
        const float start = current;
        const float low = std::min (endValue, start);
        const float high = std::max (endValue, start);

        for (uint64_t i = 0; i < numSamples; ++i)
            out[i] = std::clamp (start - static_cast<float> (i) * step, low, high);

        if (remaining > numSamples)
        {
            remaining -= numSamples;
            current = std::clamp (start - static_cast<float> (numSamples) * step, low, high);
        }
        else
        {
            remaining = 0;
            current = endValue;
        }

        isConstant = false;
        return true;
    }

    current = endValue;

    if (!isConstant || numSamples != lastLength)
    {
        std::fill (out, out + numSamples, endValue);
        isConstant = true;
        lastLength = numSamples;
        return true;
    }

    return false;
}

void ParameterSmoother::settle() noexcept
{
    takePendingTarget();
    endValue = requested;
    current = requested;
    step = 0.0f;
    remaining = 0;
    isConstant = false;
}
