#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while a Scope is alive.
    The test program replaces the global operator new to do the counting, so
    every allocation is seen, including those inside the standard library. */
class AllocationCounter
{
public:
    /** Counts from construction to destruction on this thread. */
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

        /** Allocations so far in this scope. */
        size_t count() const;

    private:
        size_t start;
    };

    /** Called by the replaced operator new. */
    static void noteAllocation() noexcept;
};
