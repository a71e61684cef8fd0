#include "HangingResolver.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <netdb.h>

namespace
{
// Plain atomics: the lookup may run on any thread, before or after main().
std::atomic<int> started {0};
std::atomic<int> finished {0};
std::atomic<bool> released {false};

using LookupFunction = int (*) (const char*, const char*, const addrinfo*, addrinfo**);

LookupFunction realLookup()
{
    static const auto real = reinterpret_cast<LookupFunction> (dlsym (RTLD_NEXT, "getaddrinfo"));
    return real;
}
} // namespace

// Defined in the test program, this comes before the C library's in every
// lookup, the network library's included.
extern "C" int getaddrinfo (const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    if (node == nullptr || std::strcmp (node, HangingResolver::hangingHost) != 0)
        return realLookup() (node, service, hints, result);

    ++started;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (!released.load() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    ++finished;
    return EAI_AGAIN;
}

namespace HangingResolver
{
int lookupsStarted()
{
    return started.load();
}

int lookupsFinished()
{
    return finished.load();
}

void release()
{
    released = true;
}

void rearm()
{
    released = false;
}
} // namespace HangingResolver
