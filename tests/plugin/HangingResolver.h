#pragma once

/** A name lookup that hangs, for tests of what waits on the network.

    The test program replaces the C library's getaddrinfo (the network library
    resolves through it, on a thread of its own). A lookup of hangingHost is
    held, as behind a name server that never answers, until release() or a
    ten-second cap; every other name is looked up as usual. Nothing leaves the
    machine: the held lookup never reaches the real resolver.
*/
namespace HangingResolver
{
/** The name whose lookups hang. */
constexpr const char* hangingHost = "orvale-test-hangs.invalid";

/** Lookups of hangingHost that have started, and those that have returned. */
int lookupsStarted();
int lookupsFinished();

/** Lets every held lookup (and every later one) return at once with a failure. */
void release();

/** Makes later lookups hang again. */
void rearm();
} // namespace HangingResolver
