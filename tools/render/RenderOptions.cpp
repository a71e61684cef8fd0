/*
 * Turns command-line arguments into a filled options object and builds the help and version texts.
 * parse() starts from the default bundle, reads the arguments once from left to right, and checks
 * the file arguments together after the loop. The first problem ends parsing and is returned in
 * `error`, with the fields set so far left as they are. usage() and parse() both ask
 * defaultPluginBundle(), so the help shows the path a run without --plugin would use.
 */
#include "RenderOptions.h"

#ifndef ORVALE_DEFAULT_BUNDLE
#define ORVALE_DEFAULT_BUNDLE ""
#endif

#ifndef ORVALE_VERSION
// Must be a string literal, because versionText() joins it to its neighbours by literal
// concatenation.
#define ORVALE_VERSION "unknown"
#endif

namespace
{
// A file argument becomes absolute against the working directory: JUCE's VST 3
// hosting only loads bundles given by an absolute path.
juce::File fileFromArgument (const juce::String& path)
{
    // getChildFile() returns an absolute argument unchanged, so only relative paths depend on the
    // working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Keeps out text such as "120bpm", which getDoubleValue() would quietly read as 120. The digit
// test rejects input made only of signs, dots or exponent letters.
bool isPlainNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789+-.eE") && trimmed.containsAnyOf ("0123456789");
}
} // namespace

juce::File RenderOptions::defaultPluginBundle()
{
    // An installed renderer uses the plug-in installed with it, so a package or a
    // `cmake --install` under any prefix renders through its own copy. The link
    // in /proc names the real file even when the program was found through PATH.
    const auto program = juce::File ("/proc/self/exe").getLinkedTarget();
    const auto binFolder = program.getParentDirectory();
    if (binFolder.getFileName() == "bin")
    {
        // For a program at /opt/x/bin/orvale-render this gives /opt/x/lib/vst3/ORVALE Filter.vst3.
        const auto installed =
            binFolder.getSiblingFile ("lib").getChildFile ("vst3").getChildFile ("ORVALE Filter.vst3");
        // The bundle is a folder, so existsAsFile() would not find it.
        if (installed.isDirectory())
            return installed;
    }
    return fileFromArgument (ORVALE_DEFAULT_BUNDLE);
}

juce::String RenderOptions::versionText()
{
    return "orvale-render " ORVALE_VERSION "\n"
           "License GPL-3.0-or-later: you may change and share this program under its terms.\n";
}

juce::String RenderOptions::usage()
{
    // The defaults and limits quoted here are plain text: change them together with the
    // initialisers in the class and the checks in parse().
    return "Usage: orvale-render [options] [--key key.wav] [in.wav] out.wav\n"
           "\n"
           "Runs audio through the ORVALE Filter VST 3 the way a host does and writes a WAV file.\n"
           "Without in.wav it renders a built-in demo (drum-like noise bursts and a bass line, 48 kHz).\n"
           "\n"
           "Options:\n"
           "  --plugin PATH     VST 3 bundle to load (default: " +
           defaultPluginBundle().getFullPathName() +
           ")\n"
           "  --preset NAME     start from a factory or user preset, e.g. \"LOW PASS\" (case ignored)\n"
           "  --set Id=value    set a parameter in its own units, e.g. Frequency=1200 (Hz),\n"
           "                    Resonance=6 (dB), FilterType=1, DoubleFilter=On; may repeat\n"
           "  --bpm BPM         host tempo; the transport plays from bar 1 (default 120)\n"
           "  --key FILE        feed FILE (mono or stereo, same rate as the input) to the sidechain:\n"
           "                    the envelope follows it instead of the input; silence after its end\n"
           "  --float           write 32-bit float samples instead of 24-bit integers\n"
           "  --hq              render in the plug-in's HQ mode (oversampled saturation, the same\n"
           "                    output at any block size; its latency is compensated)\n"
           "  --block N         host block size in samples, 1 to 65536 (default 512)\n"
           "  --version         show the version and exit\n"
           "  --help            show this text\n";
}

RenderOptions RenderOptions::parse (const juce::StringArray& args)
{
    RenderOptions options;
    options.pluginBundle = defaultPluginBundle();
    juce::StringArray files;

    // Returns a reference to the local options, which `return fail (...)` copies into the result
    // of parse().
    auto fail = [&options] (const juce::String& message) -> RenderOptions&
    {
        if (options.error.isEmpty())
            options.error = message;
        return options;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Guards the look at `args[i + 1]`. Branches that take a value step over it with `++i`, so
        // the loop does not read it again as an option or a file.
        const bool hasValue = i + 1 < args.size();

        if (arg == "--help" || arg == "-h")
        {
            // Parsing goes on after this, so a bad option later in the line still sets `error`
            // beside the flag.
            options.helpRequested = true;
        }
        else if (arg == "--version")
        {
            options.versionRequested = true;
        }
        else if (arg == "--plugin")
        {
            if (!hasValue)
                return fail ("--plugin needs a path");
            options.pluginBundle = fileFromArgument (args[++i]);
        }
        else if (arg == "--preset")
        {
            if (!hasValue || args[i + 1].trim().isEmpty())
                return fail ("--preset needs a name");
            options.presetName = args[++i].trim();
        }
        else if (arg == "--set")
        {
            if (!hasValue)
                return fail ("--set needs Id=value");
            const auto assignment = args[++i];
            // Splits at the first "=", so "Id=a=b" gives the value "a=b". Spaces around both parts
            // are dropped.
            const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
            if (!assignment.contains ("=") || id.isEmpty() || value.isEmpty())
                return fail ("--set expects Id=value, got \"" + assignment + "\"");
            // Settings keep their command-line order, and a repeated id is stored again rather
            // than replaced.
            options.settings.add ({id, value});
        }
        else if (arg == "--bpm")
        {
            if (!hasValue || !isPlainNumber (args[i + 1]))
                return fail ("--bpm needs a number");
            options.bpm = args[++i].getDoubleValue();
            // Written as a negated range so that a NaN, which fails every comparison, would be
            // rejected too.
            if (!(options.bpm >= 20.0 && options.bpm <= 999.0))
                return fail ("--bpm must lie between 20 and 999");
        }
        else if (arg == "--key")
        {
            if (!hasValue)
                return fail ("--key needs a file");
            options.keyFile = fileFromArgument (args[++i]);
        }
        else if (arg == "--float")
        {
            options.floatOutput = true;
        }
        else if (arg == "--hq")
        {
            options.highQuality = true;
        }
        else if (arg == "--block")
        {
            // containsOnly() is true for an empty string, hence the separate isEmpty() test.
            if (!hasValue || !args[i + 1].trim().containsOnly ("0123456789") || args[i + 1].trim().isEmpty())
                return fail ("--block needs a whole number of samples");
            const auto text = args[++i].trim();
            // Text over six characters becomes 0, which the range check below rejects, so the
            // conversion cannot overflow an int. Leading zeros count: "0000512" is refused.
            options.blockSize = text.length() > 6 ? 0 : text.getIntValue();
            if (options.blockSize < 1 || options.blockSize > 65536)
                return fail ("--block must lie between 1 and 65536");
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            // A lone "-" does not come here but counts as a file name.
            return fail ("unknown option " + arg);
        }
        else
        {
            files.add (arg);
        }
    }

    // Leaves before the file checks, so --help alone does not fail for want of an output file.
    if (options.helpRequested || options.versionRequested)
        return options;

    if (files.isEmpty())
        return fail ("no output file given");
    if (files.size() > 2)
        return fail ("too many file arguments");

    // The last file is the output. With one argument, `inputFile` stays a default File, which
    // means no input was given.
    options.outputFile = fileFromArgument (files[files.size() - 1]);
    if (files.size() == 2)
        options.inputFile = fileFromArgument (files[0]);

    if (options.inputFile != juce::File() && !options.inputFile.existsAsFile())
        return fail ("input file not found: " + options.inputFile.getFullPathName());
    // Without an input the left side has an empty path, which differs from the resolved output
    // path.
    if (options.inputFile == options.outputFile)
        return fail ("the output file must differ from the input file");
    if (options.keyFile != juce::File() && !options.keyFile.existsAsFile())
        return fail ("key file not found: " + options.keyFile.getFullPathName());
    if (options.keyFile != juce::File() && options.keyFile == options.outputFile)
        return fail ("the output file must differ from the key file");

    return options;
}
