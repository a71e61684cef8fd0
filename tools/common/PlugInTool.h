#pragma once

#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>

/**
    The main() of a program that runs the plug-in's own code (a build tool, a
    test's checker): it hands run the program's arguments, with HOME pointed at
    a temporary folder (so the plug-in's library finds no user presets and
    writes nothing into the real home) and the framework started around it and
    shut down after it. Returns run's result, or 1 when no temporary home can be
    made.
*/
inline int runPlugInTool (const char* name, int argc, char** argv,
                          const std::function<int (const juce::StringArray&)>& run)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto home = TemporaryHome::create (name);
    if (home == juce::File())
    {
        std::cerr << name << ": cannot create a temporary home folder" << std::endl;
        return 1;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        result = run (args);
        juce::DeletedAtShutdown::deleteAll();
    }
    home.deleteRecursively();
    return result;
}
