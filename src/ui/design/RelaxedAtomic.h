#pragma once

#include <atomic>

/**
    An atomic value that can still be copied, so that the rule records that carry
    it stay plain aggregates. Parameter listeners write it from any thread (the
    audio thread included); the editor's timer reads it. Copying is only meant
    for building the records, before any other thread sees them.
*/
template <typename T>
class RelaxedAtomic
{
public:
    RelaxedAtomic (T initial = T()) noexcept : value (initial) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.get()) {}
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept
    {
        set (other.get());
        return *this;
    }
    RelaxedAtomic& operator= (T newValue) noexcept
    {
        set (newValue);
        return *this;
    }

    T get() const noexcept { return value.load (std::memory_order_acquire); }
    void set (T newValue) noexcept { value.store (newValue, std::memory_order_release); }
    operator T() const noexcept { return get(); }

    /** Clears and returns the previous value in one step. */
    T exchange (T newValue) noexcept { return value.exchange (newValue, std::memory_order_acq_rel); }

private:
    std::atomic<T> value;
};
