#pragma once

#include "params/OrvaleFilterParameterList.h"

#include "TemporaryHome.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

/** The folder user presets are stored in under the current home (a test's
    TemporaryHome keeps the documents and settings folders private to it, also
    when the binary is run by hand). */
inline juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("ORVALE")
        .getChildFile ("ORVALE Filter");
}

/**
    Limits the size of the files this process writes, as a full disk would:
    writes past the limit stop short (the signal that would end the process is
    ignored meanwhile). The old limit comes back with the object.
*/
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

/** A state tree laid out as the processor's: one PARAM node per host parameter, ids in ascending order. */
inline juce::ValueTree makeDefaultState (const ParameterList& parameters)
{
    std::vector<const Parameter*> sorted (parameters.automatableParameters.begin(),
                                          parameters.automatableParameters.end());
    std::sort (sorted.begin(), sorted.end(), [] (auto* a, auto* b) { return a->id < b->id; });

    juce::ValueTree state ("Parameters");

    for (auto* parameter : sorted)
    {
        juce::ValueTree node ("PARAM");
        node.setProperty ("id", juce::String (parameter->id), nullptr);
        node.setProperty ("value", (double) parameter->defaultValue, nullptr);
        state.appendChild (node, nullptr);
    }

    return state;
}

/** The value a state tree holds for a parameter id, as the processor would read it. */
inline float stateValue (const juce::ValueTree& state, const juce::String& id)
{
    return (float) state.getChildWithProperty ("id", id).getProperty ("value");
}
