/*
 * Command-line front end that renders a file or the built-in demo through a plug-in and saves the
 * result as a WAV file. main() parses the arguments and sets up JUCE, then run() gathers the audio
 * and the optional key, loads the plug-in for their format, applies preset, HQ mode and single
 * settings in that order, renders in place and writes the output. Helpers report failure through a
 * bool and an error text, which failWith() prints to the error stream and turns into exit code 1.
 */
#include "DemoSignal.h"
#include "OfflineRenderer.h"
#include "PresetLocator.h"
#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
int failWith (const juce::String& message)
{
    std::cerr << "orvale-render: " << message << std::endl;
    return 1;
}

// Reads a whole mono or stereo file into `audio`, resized to fit, and reports the file's own
// sample rate. On failure `error` holds the reason and `audio` and `sampleRate` are left as they
// were.
bool readInput (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + " as WAV or AIFF";
        return false;
    }
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = "the input must be mono or stereo, " + file.getFileName() + " has " +
                juce::String (reader->numChannels) + " channels";
        return false;
    }
    // Lengths are cast to int below. Stopping at half the int range also leaves room for later
    // sums, such as the renderer's length plus latency.
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
    {
        error = "the input file is too long";
        return false;
    }

    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

bool writeOutput (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, bool asFloat,
                  juce::String& error)
{
    // Written to a temporary file first, so a failed render never leaves half a file.
    juce::TemporaryFile temporary (file);
    {
        // The inner scope matters: the writer completes the WAV header and closes the stream when
        // it is destroyed, and that has to happen before the temporary file replaces the target.
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (!stream->openedOk())
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), asFloat ? 32 : 24, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot write a WAV file at " + juce::String (sampleRate) + " Hz";
            return false;
        }
        // Released after the null check, because a failed createWriterFor() leaves the stream with
        // the caller, where the unique_ptr still frees it.
        stream.release(); // the writer owns the stream now

        if (!writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            error = "writing " + file.getFullPathName() + " failed";
            return false;
        }
    }

    if (!temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}

int run (const RenderOptions& options)
{
    juce::AudioBuffer<float> audio;
    // The demo's rate stands unless an input file replaces it, so a key used with the demo must
    // run at 48000 Hz.
    double sampleRate = DemoSignal::sampleRate;
    juce::String error;

    if (options.inputFile == juce::File())
        audio = DemoSignal::generate (options.bpm);
    else if (!readInput (options.inputFile, audio, sampleRate, error))
        return failWith (error);

    juce::AudioBuffer<float> key;
    if (options.keyFile != juce::File())
    {
        double keyRate = 0.0;
        if (!readInput (options.keyFile, key, keyRate, error))
            return failWith ("key: " + error);
        // Nothing here resamples, and the renderer pairs key and input sample by sample, so a
        // 44100 Hz key with a 48000 Hz input is refused.
        if (keyRate != sampleRate)
            return failWith ("the key runs at " + juce::String (keyRate) + " Hz, the input at " +
                             juce::String (sampleRate) + " Hz; they must match");
    }

    OfflineRenderer renderer;
    // The audio is read before this call because the plug-in's buses and rate are set up from it.
    // Without a key file the key buffer has 0 channels, which leaves the sidechain as the plug-in
    // starts.
    if (!renderer.load (options.pluginBundle, sampleRate, audio.getNumChannels(), key.getNumChannels(),
                        options.blockSize))
        return failWith (renderer.getError());

    if (options.presetName.isNotEmpty())
    {
        const auto chunk = PresetLocator::stateForPreset (options.presetName);
        if (!chunk.has_value())
            return failWith ("no preset named \"" + options.presetName + "\"");
        // Restoring a preset replaces the plug-in's state, so it comes before HQ and the single
        // settings, which would otherwise be overwritten.
        if (!renderer.restoreState (*chunk))
            return failWith (renderer.getError());
        std::cout << "Preset " << options.presetName.toUpperCase() << std::endl;
    }

    if (options.highQuality)
    {
        // Works by saving and restoring the state, so it picks up the preset restored above.
        if (!renderer.setHighQuality (true))
            return failWith (renderer.getError());
        std::cout << "HQ on (latency " << renderer.getLatency() << " samples, compensated)" << std::endl;
    }

    // Applied last so that a value from the command line overrides the preset's. The first one
    // refused ends the run before an output file is written.
    for (const auto& setting : options.settings)
        if (!renderer.setParameter (setting.id, setting.value))
            return failWith (renderer.getError());

    renderer.render (audio, key, options.bpm);
    if (options.keyFile != juce::File())
        std::cout << "Key " << options.keyFile.getFullPathName() << " (" << key.getNumChannels() << " ch)" << std::endl;

    // Read back from the plug-in, so the printed text shows the value it took, which may differ
    // from the typed one, for example after clamping to the parameter's range.
    for (const auto& setting : options.settings)
        std::cout << setting.id << " = " << renderer.getParameterText (setting.id) << std::endl;

    if (!writeOutput (options.outputFile, audio, sampleRate, options.floatOutput, error))
        return failWith (error);

    std::cout << "Wrote " << options.outputFile.getFullPathName() << " (" << audio.getNumChannels() << " ch, "
              << sampleRate << " Hz, " << (options.floatOutput ? "32-bit float" : "24-bit") << ", "
              << juce::String (audio.getNumSamples() / sampleRate, 2) << " s)" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto options = RenderOptions::parse (args);
    // Help and version are answered before the parse error is looked at and before JUCE's GUI
    // runtime starts.
    if (options.helpRequested)
    {
        std::cout << RenderOptions::usage();
        return 0;
    }
    if (options.versionRequested)
    {
        std::cout << RenderOptions::versionText();
        return 0;
    }
    if (options.error.isNotEmpty())
        return failWith (options.error + " (see --help)");

    // Makes this thread the JUCE message thread, which OfflineRenderer requires, and has to
    // outlive everything run() creates.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const int result = run (options);
    // By now run() has returned, so its renderer and the plug-in are gone before JUCE's shared
    // objects are deleted.
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
