#pragma once

#include <juce_core/juce_core.h>

/**
    The command line of orvale-render, parsed and checked.

    Parsing never exits or prints: it fills `error` with a one-line message when the
    arguments cannot be used, and the caller decides what to do with it.
*/
class RenderOptions
{
public:
    /** One `--set Id=value` request: a parameter id and the plain value as typed. */
    struct ParameterSetting
    {
        juce::String id;
        juce::String value;
    };

    /** Parses the arguments after the program name. Check `error` before using the result. */
    static RenderOptions parse (const juce::StringArray& args);

    /** The text printed for --help and after a usage error. */
    static juce::String usage();

    /** The text printed for --version: the program's name and version, and its licence. */
    static juce::String versionText();

    /**
        The bundle rendered through when --plugin is not given: the one installed beside
        this program (`<prefix>/lib/vst3` for `<prefix>/bin/orvale-render`), else the one
        of the build that made it.
    */
    static juce::File defaultPluginBundle();

    juce::String error;
    bool helpRequested = false;
    bool versionRequested = false;

    juce::File pluginBundle;
    juce::String presetName;
    juce::Array<ParameterSetting> settings;
    double bpm = 120.0;
    bool floatOutput = false;
    /** --hq: the plug-in's HQ mode, set through its state as a host's project sets it. */
    bool highQuality = false;
    /** --block N: the host's block size in samples. */
    int blockSize = 512;
    juce::File inputFile;
    juce::File outputFile;
    /** A sidechain key (--key): when set, the envelope follows this file instead of the input. */
    juce::File keyFile;
};
