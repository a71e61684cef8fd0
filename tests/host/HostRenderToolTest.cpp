/*
 * Starts the built renderer as a child process for each check and judges it by its exit code, its
 * printed text and the WAV file it writes. Tests put their input into temporary WAV files, pass an
 * argument list to runRenderer and read the result back through openWav and readAll. Sound is
 * compared sample by sample or through brightness, a single ratio that rises with high-frequency
 * content. An input writer must be destroyed before the renderer starts, because its destructor
 * completes the WAV header. The temporary file objects must outlive the run and the reading,
 * because they delete their files when they go.
 */
#include "TestSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#ifndef ORVALE_RENDER_TOOL
#error "ORVALE_RENDER_TOOL must name the built orvale-render"
#endif

namespace
{
// exitCode keeps -1 unless the child started and was reported finished, so a check for 0 fails on
// a launch error. A check for non-zero alone would pass on it, which is why the error cases also
// look at the output text; that is empty when the start failed.
struct ToolResult
{
    int exitCode = -1;
    juce::String output;
};

ToolResult runRenderer (juce::StringArray args)
{
    // The program goes in as the first entry, in a by-value copy that leaves the caller's list
    // alone. Passing a list rather than one command line keeps a path with spaces a single
    // argument.
    args.insert (0, ORVALE_RENDER_TOOL);
    juce::ChildProcess process;
    ToolResult result;
    if (!process.start (args))
        return result;
    // Reading comes before waiting because a child that fills its output pipe stalls until
    // somebody drains it. By default JUCE collects standard output and standard error together, so
    // error lines land here too.
    result.output = process.readAllProcessOutput();
    // A generous guard only, so a hung renderer fails the test instead of the whole run.
    if (process.waitForProcessToFinish (120000))
        result.exitCode = (int) process.getExitCode();
    return result;
}

// The raw stream pointer is handed over: the reader owns it on success, and the true argument has
// it deleted if the content is not a WAV. In that case the result is null, which callers check
// before reading.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

// Integer files come out scaled to floats, so 24-bit and float renders can be measured alike. The
// 64-bit length is cut to int, which suits files below 2^31 samples.
juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> audio ((int) reader.numChannels, (int) reader.lengthInSamples);
    reader.read (&audio, 0, (int) reader.lengthInSamples, 0, true, true);
    return audio;
}

/** Energy above 4 kHz relative to the whole signal, from the difference of adjacent samples. */
double brightness (const juce::AudioBuffer<float>& audio)
{
    // Only channel 0 is measured. A constant signal gives 0, white noise about 2, and samples
    // alternating between 1 and -1 give 4. A steady tone scores about 4 sin²(pi f / rate), so
    // ratios are comparable only between files of the same sample rate.
    double all = 0.0, edges = 0.0;
    for (int i = 1; i < audio.getNumSamples(); ++i)
    {
        const double x = audio.getSample (0, i);
        const double d = x - audio.getSample (0, i - 1);
        all += x * x;
        edges += d * d;
    }
    // Silence returns 0 instead of dividing by zero, so it looks like the dullest possible sound.
    // A test that must rule silence out has to check for a value above 0.
    return all > 0.0 ? edges / all : 0.0;
}
} // namespace

TEST (HostRenderTool, RendersTheDemoAsA24BitStereoWavAt48kHz)
{
    juce::TemporaryFile out (".wav");
    // A single path is taken as the output, which leaves the renderer to play its built-in demo.
    const auto result = runRenderer ({out.getFile().getFullPathName()});
    ASSERT_EQ (result.exitCode, 0) << result.output;

    auto reader = openWav (out.getFile());
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_FALSE (reader->usesFloatingPointData);
    // More than 144000 samples, that is over three seconds at 48 kHz.
    EXPECT_GT (reader->lengthInSamples, 48000 * 3);

    const auto audio = readAll (*reader);
    EXPECT_TRUE (TestSignals::allFinite (audio));
    // The floor on the peak rejects a file of the right format and length that holds only silence.
    EXPECT_GT (TestSignals::peak (audio), 0.05f);
}

TEST (HostRenderTool, SettingsAndTheInputFileShapeTheOutput)
{
    // A bright input at 44.1 kHz, mono: noise.
    juce::TemporaryFile in (".wav");
    const auto input = TestSignals::noise (0.5f, 44100, 1);
    {
        // The braces end the writer's life before the renderer runs. The writer owns the released
        // stream, and destroying it updates the header and closes the file.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (in.getFile().createOutputStream().release(), 44100.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples());
    }

    juce::TemporaryFile open (".wav"), closed (".wav");
    // With two paths the first is the input and the second the output.
    const auto openResult = runRenderer (
        {"--float", "--set", "Frequency=20000", in.getFile().getFullPathName(), open.getFile().getFullPathName()});
    ASSERT_EQ (openResult.exitCode, 0) << openResult.output;
    EXPECT_TRUE (openResult.output.contains ("Frequency = 20000Hz")) << openResult.output;

    // A repeated --set adds another setting, and a value may start with a minus sign without being
    // taken for an option.
    const auto closedResult = runRenderer ({"--float", "--set", "Frequency=300", "--set", "Resonance=-3",
                                            in.getFile().getFullPathName(), closed.getFile().getFullPathName()});
    ASSERT_EQ (closedResult.exitCode, 0) << closedResult.output;
    EXPECT_TRUE (closedResult.output.contains ("Frequency = 300Hz")) << closedResult.output;

    auto openReader = openWav (open.getFile());
    auto closedReader = openWav (closed.getFile());
    ASSERT_NE (openReader, nullptr);
    ASSERT_NE (closedReader, nullptr);
    // Rate and channel count follow the input file here, where the demo gives 48 kHz stereo.
    EXPECT_EQ (openReader->sampleRate, 44100.0);
    EXPECT_EQ (openReader->numChannels, 1u);
    EXPECT_TRUE (openReader->usesFloatingPointData);
    // The render is exactly as long as its input, with no tail added.
    EXPECT_EQ (openReader->lengthInSamples, (juce::int64) input.getNumSamples());

    // The cutoff at 300 Hz removes most of the noise's high end; wide open it stays.
    const double openBrightness = brightness (readAll (*openReader));
    const double closedBrightness = brightness (readAll (*closedReader));
    // White noise scores about 2, so a result above 1 shows that most of the high end came
    // through. A tone at 300 Hz would score about 0.002 at this rate, which leaves the tenfold
    // bound below plenty of room for the filter's slope.
    EXPECT_GT (openBrightness, 1.0);
    EXPECT_LT (closedBrightness, 0.1 * openBrightness);
}

TEST (HostRenderTool, PresetsComeFromTheFactoryArchiveAndTheUserFolder)
{
    juce::TemporaryFile in (".wav");
    const auto input = TestSignals::noise (0.5f, 48000, 2);
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (in.getFile().createOutputStream().release(), 48000.0, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples());
    }

    // The test program's HOME is a fresh folder, so this is the only user preset.
    const auto userFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                .getChildFile ("ORVALE")
                                .getChildFile ("ORVALE Filter");
    ASSERT_TRUE (userFolder.createDirectory());
    // The preset text holds no name, so "Dull pad" can come only from the file name.
    const auto userPreset = userFolder.getChildFile ("Dull pad.ftprs");
    ASSERT_TRUE (userPreset.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                             "<key>Frequency</key><real>120</real>"
                                             "<key>EffectDryWet</key><integer>100</integer>"
                                             "</dict></plist>\n"));

    // A lambda that returns a value cannot use the ASSERT macros, so failures are recorded with
    // EXPECT and a missing render becomes -1, a value brightness never gives.
    auto render = [&in] (const juce::String& preset)
    {
        juce::TemporaryFile out (".wav");
        const auto result =
            runRenderer ({"--preset", preset, in.getFile().getFullPathName(), out.getFile().getFullPathName()});
        EXPECT_EQ (result.exitCode, 0) << result.output;
        // The printed name is upper case however the argument was spelled.
        EXPECT_TRUE (result.output.contains ("Preset " + preset.toUpperCase())) << result.output;
        auto reader = openWav (out.getFile());
        return reader != nullptr ? brightness (readAll (*reader)) : -1.0;
    };

    // DEFAULT low-passes at 800 Hz; LOW PASS opens to about 5.3 kHz; the user's preset
    // closes to 120 Hz. Names are matched without regard to case.
    const double factory = render ("low pass");
    const double standard = render ("Default");
    const double user = render ("DULL PAD");
    EXPECT_GT (factory, 2.0 * standard);
    EXPECT_GT (standard, 2.0 * user);
    // This also catches a failed user render. With -1 for both standard and user, the check above
    // would pass as -1 > -2, and only this one would fail.
    EXPECT_GT (user, 0.0);
    // The renders above record failures without leaving the test, so the preset is removed even
    // after one of them, and later tests sharing this HOME do not find it.
    userPreset.deleteFile();
}

namespace
{
// 32 bits makes JUCE write floating-point samples, so the file holds the buffer without integer
// rounding. The writer dies on return, so the file is complete as soon as the call is over.
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        file.createOutputStream().release(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    // A failure here leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

TEST (HostRenderTool, AKeyFileOpensTheFilterWithItsHits)
{
    // Steady noise under a 200 Hz low-pass with full envelope amount, once with a
    // key of kick hits every quarter second, once with a silent key, once
    // without --key: only the hits brighten the output, and only around them.
    const int length = 48000;
    juce::TemporaryFile in (".wav"), key (".wav"), silentKey (".wav");
    writeWav (in.getFile(), TestSignals::noise (0.05f, length, 2, 9), 48000.0);
    // The key is mono while the input is stereo, so one key channel has to serve both.
    writeWav (key.getFile(), TestSignals::drumHits (48000.0, length, 12000, 1), 48000.0);
    juce::AudioBuffer<float> silence (1, length);
    // A buffer made with a size starts with undefined samples, so silence has to be written
    // explicitly.
    silence.clear();
    writeWav (silentKey.getFile(), silence, 48000.0);

    auto render = [&in] (const juce::StringArray& keyArgs)
    {
        juce::TemporaryFile out (".wav");
        juce::StringArray args {"--float", "--set", "Frequency=200", "--set", "EnvelopeAmount=100"};
        args.addArray (keyArgs);
        args.add (in.getFile().getFullPathName());
        args.add (out.getFile().getFullPathName());
        const auto result = runRenderer (args);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        auto reader = openWav (out.getFile());
        // An empty buffer stands for a missing render. The length assertions below stop the test
        // on it before any window is copied from beyond its end.
        return reader != nullptr ? readAll (*reader) : juce::AudioBuffer<float>();
    };

    const auto keyed = render ({"--key", key.getFile().getFullPathName()});
    const auto silent = render ({"--key", silentKey.getFile().getFullPathName()});
    // An empty list leaves --key out altogether, so the filter follows its own input.
    const auto unkeyed = render ({});
    ASSERT_EQ (keyed.getNumSamples(), length);
    ASSERT_EQ (silent.getNumSamples(), length);
    ASSERT_EQ (unkeyed.getNumSamples(), length);

    auto windowBrightness = [] (const juce::AudioBuffer<float>& audio, int start)
    {
        // 1500 samples are about 31 ms at 48 kHz. The copy does no range handling of its own, so
        // start + 1500 must stay within the render; the latest window used ends at 19500 of 48000.
        juce::AudioBuffer<float> window (1, 1500);
        window.copyFrom (0, 0, audio, 0, start, 1500);
        return brightness (window);
    };
    // The second hit starts at 12000; 6000 samples later its release is long over.
    EXPECT_GT (windowBrightness (keyed, 12000), 5.0 * windowBrightness (keyed, 18000));
    // Both windows cover the same stretch of the same noise, so the key alone can explain the
    // difference.
    EXPECT_GT (windowBrightness (keyed, 12000), 5.0 * windowBrightness (silent, 12000));
    // The quiet noise barely moves its own envelope, so unkeyed and silent-keyed stay shut.
    EXPECT_LT (windowBrightness (silent, 12000), 2.0 * windowBrightness (unkeyed, 12000) + 1.0e-3);
}

TEST (HostRenderTool, BadArgumentsFailWithOneLine)
{
    juce::TemporaryFile out (".wav");
    const auto outPath = out.getFile().getFullPathName();
    // The demo runs at 48 kHz; a key must run at the input's rate.
    juce::TemporaryFile keyAt44k (".wav");
    // A tenth of a second of valid audio, so its rate is the only reason to refuse it.
    writeWav (keyAt44k.getFile(), TestSignals::drumHits (44100.0, 4410, 4410, 1), 44100.0);

    // The list covers no arguments at all, options that end without their value, malformed or
    // unknown names and values, and files that do not exist. 99999999999 does not fit in 32 bits:
    // cut to its low 32 bits it would become 1215752191, a positive block size, so it must be
    // refused rather than wrapped.
    const juce::StringArray cases[] = {
        {},
        {"--set", "Frequency", outPath},
        {"--set", "Nonsense=3", outPath},
        {"--set", "Frequency=loud", outPath},
        {"--bpm", "fast", outPath},
        {"--preset", "NO SUCH PRESET", outPath},
        {"--plugin", "/nonexistent/Nothing.vst3", outPath},
        {"--frobnicate", outPath},
        {"/nonexistent/in.wav", outPath},
        {"--key"},
        {"--key", "/nonexistent/key.wav", outPath},
        {"--key", keyAt44k.getFile().getFullPathName(), outPath},
        {"--block", "0", outPath},
        {"--block", "many", outPath},
        {"--block", "99999999999", outPath},
        {"--block"},
    };
    for (const auto& args : cases)
    {
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto result = runRenderer (args);
        EXPECT_NE (result.exitCode, 0);
        // Trimming drops the final line break, so any break still found means a second line.
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
        EXPECT_TRUE (result.output.startsWith ("orvale-render: ")) << result.output;
        // All cases share one output path, so audio written by one of them would fail the later
        // ones as well. An empty file is tolerated.
        EXPECT_FALSE (out.getFile().existsAsFile() && out.getFile().getSize() > 0);
    }

    const auto help = runRenderer ({"--help"});
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.output.contains ("Usage: orvale-render")) << help.output;

    // --version answers without loading anything, even with other arguments around it.
    const auto version = runRenderer ({"--version", "--frobnicate"});
    // The unknown option makes a run fail in the list above, so exit code 0 shows that --version
    // is answered first.
    EXPECT_EQ (version.exitCode, 0);
    const auto firstLine = version.output.upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (firstLine.startsWith ("orvale-render ")) << version.output;
    // The text after the first space is split at the dots, so a number with two dots gives three
    // parts.
    const auto number = juce::StringArray::fromTokens (firstLine.fromFirstOccurrenceOf (" ", false, false), ".", "");
    EXPECT_EQ (number.size(), 3) << version.output;
    // containsOnly is true for an empty text, so emptiness is checked separately; two dots in a
    // row would leave such a part.
    for (const auto& part : number)
        EXPECT_TRUE (part.isNotEmpty() && part.containsOnly ("0123456789")) << version.output;
}

TEST (HostRenderTool, HqRendersTheSameAtAnyBlockSizeInLineWithTheInput)
{
    // At 0 % mix the output is the input; with HQ it is delayed by the
    // reported latency, which the renderer takes off again as a bounce does.
    juce::TemporaryFile in (".wav");
    const auto input = TestSignals::noise (0.5f, 22050, 1);
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (in.getFile().createOutputStream().release(), 44100.0, 1, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples());
    }

    juce::TemporaryFile dry (".wav");
    // Blocks of 100 samples are shorter than the HQ latency, so the delay has to be removed across
    // several blocks.
    const auto dryResult = runRenderer ({"--float", "--hq", "--block", "100", "--set", "EffectDryWet=0",
                                         in.getFile().getFullPathName(), dry.getFile().getFullPathName()});
    ASSERT_EQ (dryResult.exitCode, 0) << dryResult.output;
    EXPECT_TRUE (dryResult.output.contains ("HQ on (latency ")) << dryResult.output;
    auto dryReader = openWav (dry.getFile());
    ASSERT_NE (dryReader, nullptr);
    const auto dryOut = readAll (*dryReader);
    // Dropping the delayed start must not shorten the file: the last input samples have to be
    // flushed out of the plug-in too.
    ASSERT_EQ (dryOut.getNumSamples(), input.getNumSamples());
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_NEAR (dryOut.getSample (0, i), input.getSample (0, i), 1e-6f) << "sample " << i;

    // Moving settings: the same output at very different block sizes.
    juce::AudioBuffer<float> renders[2];
    // The two sizes share a block boundary only every 8000 samples, so nearly every block edge of
    // one render falls inside a block of the other.
    const char* blocks[2] = {"64", "1000"};
    for (int k = 0; k < 2; ++k)
    {
        juce::TemporaryFile out (".wav");
        // Envelope and LFO keep the cutoff moving. If it were updated once per host block, the two
        // renders would drift apart.
        const auto result = runRenderer ({"--float", "--hq", "--block", blocks[k], "--set", "EnvelopeAmount=60",
                                          "--set", "LfoAmount=40", "--set", "InputGain=12",
                                          in.getFile().getFullPathName(), out.getFile().getFullPathName()});
        ASSERT_EQ (result.exitCode, 0) << result.output;
        auto reader = openWav (out.getFile());
        ASSERT_NE (reader, nullptr);
        renders[k] = readAll (*reader);
    }
    // The loop below runs to the first render's length and reads both, so the lengths must agree
    // first.
    ASSERT_EQ (renders[0].getNumSamples(), renders[1].getNumSamples());
    for (int i = 0; i < renders[0].getNumSamples(); ++i)
        ASSERT_NEAR (renders[0].getSample (0, i), renders[1].getSample (0, i), 1e-6f) << "sample " << i;
}
