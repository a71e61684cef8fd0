/*
 * Checks the real plugin processor for correct filtering, bounded output, independence from block
 * size and tolerance of parameter changes from another thread. A test builds a prepared processor
 * with makePrepared, may change parameters by ID with setPlain and let their glides end with
 * settle, then feeds generated audio through process. That call overwrites its buffer, so
 * amplitudeAt and worstSample afterwards read the output from the same buffer that held the input.
 * Noise is seeded, so its input repeats from run to run, and a fresh processor for each
 * configuration keeps filter state from leaking between cases.
 */
#include "ProcessorTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <random>
#include <thread>

namespace
{
// The output stage saturates with tanh and then gains at most +12 dB; the dry path adds
// at most the input itself. Anything beyond this bound means a broken gain path.
const float maxOutputGain = juce::Decibels::decibelsToGain (12.0f);

std::unique_ptr<juce::AudioProcessor> makePrepared (double sampleRate, int maximumBlockSize)
{
    // Must come before the processor is created, since the constructor may already look for the
    // user's folders.
    ProcessorTestSupport::useTemporaryHome();
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // The bus layout, rate and block size are set first so that prepareToPlay sees two channels in
    // and out. Callers then keep their blocks within maximumBlockSize.
    processor->setPlayConfigDetails (2, 2, sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
    return processor;
}

juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    // Parameters that are not ranged carry no usable conversion and are skipped. The returned
    // pointer still belongs to the processor and must not outlive it.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;
    return nullptr;
}

void setPlain (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = findParameter (processor, id);
    // A fatal assertion leaves only this function, not the calling test: an unknown ID marks the
    // test as failed and the test carries on without that setting.
    ASSERT_NE (parameter, nullptr) << id;
    // Hosts speak in values from 0 to 1, so the plain value (Hz, dB, a choice index) goes through
    // the parameter's own range first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** Processes `audio` in place, cutting it into the given block sizes in turn. */
void process (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, const std::vector<int>& blockSizes)
{
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int start = 0; start < audio.getNumSamples();)
    {
        // The size list wraps around and the last block is cut to what remains: 1000 samples with
        // {256} give 256, 256, 256 and 232. The list must not be empty and its sizes must be
        // positive, or the loop cannot advance.
        const int n = juce::jmin (blockSizes[next++ % blockSizes.size()], audio.getNumSamples() - start);
        // This buffer refers to the samples of audio from start onwards instead of copying them,
        // which is what makes the processing in place.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        processor.processBlock (block, midi);
        start += n;
    }
}

/** Lets parameter glides finish so later output depends on the settings alone. */
void settle (juce::AudioProcessor& processor, double sampleRate)
{
    // A tenth of a second: 2205 samples at 22050 Hz, sent as eight blocks of 256 and one of 157.
    // The processor must therefore be prepared for at least 256 samples.
    juce::AudioBuffer<float> silence (2, (int) (0.1 * sampleRate));
    silence.clear();
    process (processor, silence, {256});
}

juce::AudioBuffer<float> sine (double frequency, float amplitude, double sampleRate, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto value =
            (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, value);
    }
    return buffer;
}

juce::AudioBuffer<float> noise (float amplitude, int numSamples, unsigned int seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, distribution (random));
    return buffer;
}

// Measures one frequency in channel 0 by correlating it with a complex exponential under a Hann
// window. The window keeps other frequencies, and the ends of a partial cycle, from leaking into
// the result. Phase does not matter because only the magnitude is used; length must be above zero.
double amplitudeAt (const juce::AudioBuffer<float>& buffer, int start, int length, double frequency, double sampleRate)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (i + 0.5) / length);
        const int n = start + i;
        sum += window * (double) buffer.getSample (0, n) *
               std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * n / sampleRate);
        windowSum += window;
    }
    // A real sine puts half its amplitude at the positive frequency, hence the factor 2. For
    // amplitude 0.05 the sum is about 0.025 times windowSum, which gives 0.05 back.
    return 2.0 * std::abs (sum) / windowSum;
}

/** The largest |sample|, or infinity as soon as any sample is NaN or infinite. */
float worstSample (const juce::AudioBuffer<float>& buffer)
{
    float worst = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float sample = buffer.getSample (c, i);
            // Checked before jmax, because comparisons with NaN are false and jmax would silently
            // drop it.
            if (!std::isfinite (sample))
                return std::numeric_limits<float>::infinity();
            worst = juce::jmax (worst, std::abs (sample));
        }
    return worst;
}

const double allSampleRates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
} // namespace

TEST (RobustnessAudio, TheLowPassKeepsItsCutoffAtEverySampleRate)
{
    for (const double sampleRate : allSampleRates)
    {
        SCOPED_TRACE ("sample rate " + juce::String (sampleRate));
        auto processor = makePrepared (sampleRate, 512);

        // A quiet sine keeps the saturation linear; measure after half a second.
        auto gainAt = [&] (double frequency)
        {
            // One second of audio, of which only the second half is measured. The start-up
            // transient, and what the previous gainAt call left in the same processor, has faded
            // by then.
            const int length = (int) sampleRate;
            auto audio = sine (frequency, 0.05f, sampleRate, length);
            process (*processor, audio, {512});
            // An output amplitude of 0.0354 against the input's 0.05 is a ratio of 0.708, or -3
            // dB.
            return 20.0 * std::log10 (amplitudeAt (audio, length / 2, length / 2, frequency, sampleRate) / 0.05);
        };

        const double passBand = gainAt (100.0);
        EXPECT_NEAR (passBand, 0.0, 0.5);
        // No parameter was changed, so this pins the default cutoff at 800 Hz, the -3 dB point.
        EXPECT_NEAR (gainAt (800.0), -3.0, 0.5);
        // 8000 Hz is one decade above the cutoff, where a second-order slope has fallen by about
        // 40 dB. It also lies below half of the lowest rate, 11025 Hz.
        EXPECT_GT (passBand - gainAt (8000.0), 39.5);
    }
}

TEST (RobustnessAudio, ExtremeSettingsStayFiniteAndBoundedAtEveryRate)
{
    struct Extreme
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
    };
    // Values are in plain units, as setPlain expects, and parameters not listed keep their
    // defaults. At 22050 Hz the 20000 Hz cutoff lies above half the sample rate, a case the filter
    // has to survive.
    const std::vector<Extreme> extremes = {
        {"max resonance and input gain at the lowest cutoff",
         {{"Resonance", 24.0f}, {"InputGain", 24.0f}, {"Frequency", 20.0f}, {"DoubleFilter", 1.0f}}},
        {"max resonance at the highest cutoff",
         {{"Resonance", 24.0f}, {"InputGain", 24.0f}, {"Frequency", 20000.0f}, {"DoubleFilter", 1.0f}}},
        {"band-pass with the envelope driving the cutoff up",
         {{"FilterType", 2.0f},
          {"Resonance", 24.0f},
          {"EnvelopeAmount", 100.0f},
          {"EnvelopeAttack", 0.0f},
          {"Sensibility", 24.0f},
          {"Frequency", 20000.0f}}},
        {"notch with the envelope driving the cutoff down",
         {{"FilterType", 3.0f},
          {"Resonance", -24.0f},
          {"EnvelopeAmount", -100.0f},
          {"EnvelopeAttack", 0.0f},
          {"Frequency", 20.0f}}},
        {"high-pass under a fast square LFO at full depth",
         {{"FilterType", 1.0f},
          {"Resonance", 24.0f},
          {"LfoSyncMode", 0.0f},
          {"LfoRate", 20.0f},
          {"LfoWaveform", 4.0f},
          {"LfoAmount", 100.0f},
          {"LfoStereoPhase", 180.0f},
          {"DoubleFilter", 1.0f}}},
        {"random LFO with max output gain",
         {{"LfoSyncMode", 0.0f},
          {"LfoRate", 20.0f},
          {"LfoWaveform", 5.0f},
          {"LfoAmount", 100.0f},
          {"OutputGain", 12.0f},
          {"InputGain", 24.0f},
          {"Resonance", 24.0f}}},
    };

    for (const double sampleRate : allSampleRates)
    {
        for (const auto& extreme : extremes)
        {
            SCOPED_TRACE (juce::String (extreme.name) + " at " + juce::String (sampleRate) + " Hz");
            auto processor = makePrepared (sampleRate, 1024);
            // Set before the case's own settings so that the output bound below is tested at full
            // output gain, while a case could still override it.
            setPlain (*processor, "OutputGain", 12.0f);
            for (const auto& [id, value] : extreme.settings)
                setPlain (*processor, id, value);
            settle (*processor, sampleRate);

            // Full-scale noise, then silence (ringing must die out, not blow up), then a
            // full-scale square wave whose edges hit the resonance hard.
            const int third = (int) (0.3 * sampleRate);
            auto audio = noise (1.0f, 3 * third, 7u);
            audio.clear (third, third);
            // The sign flips every 50 samples, so the square wave has a period of 100 samples: 480
            // Hz at 48000 Hz, 220.5 Hz at 22050 Hz.
            for (int i = 2 * third; i < 3 * third; ++i)
                for (int c = 0; c < 2; ++c)
                    audio.setSample (c, i, ((i / 50) % 2) == 0 ? 1.0f : -1.0f);

            process (*processor, audio, {1024});
            const float worst = worstSample (audio);
            ASSERT_TRUE (std::isfinite (worst));
            // 12 dB is a factor of about 3.98; the extra 0.01 percent leaves room for float
            // rounding.
            EXPECT_LE (worst, maxOutputGain * 1.0001f);
        }
    }
}

TEST (RobustnessAudio, BlockSizesFromOneTo8192AndChangingBetweenBlocksGiveTheSameOutput)
{
    constexpr double sampleRate = 48000.0;
    const auto input = noise (0.5f, 40000, 3u);

    auto render = [&] (const std::vector<int>& blockSizes)
    {
        // Every render starts from a new processor with the same settings and the same settling
        // blocks, so the pattern is the only difference. 8192 is the largest size in any pattern.
        auto processor = makePrepared (sampleRate, 8192);
        setPlain (*processor, "Frequency", 2000.0f);
        setPlain (*processor, "Resonance", 9.0f);
        setPlain (*processor, "DoubleFilter", 1.0f);
        setPlain (*processor, "FilterType", 2.0f);
        settle (*processor, sampleRate);
        // A copy, because process overwrites its buffer and every render needs the same input.
        auto audio = input;
        process (*processor, audio, blockSizes);
        return audio;
    };

    const auto reference = render ({512});
    // Without this a silent processor would match itself under every pattern and the comparison
    // would prove nothing.
    ASSERT_GT (worstSample (reference), 0.01f);

    // Patterns repeat until the 40000 samples are used up. The eight-size one covers 15816
    // samples, so it runs twice in full and then starts again.
    const std::vector<std::vector<int>> patterns = {
        {1}, {7}, {4096}, {4097}, {8192}, {1, 8192, 2, 4095, 256, 257, 13, 3000}, {8191, 1, 4096, 4097, 33},
    };
    for (const auto& pattern : patterns)
    {
        SCOPED_TRACE ("block pattern starting " + juce::String (pattern.front()) + ", " +
                      juce::String ((int) pattern.size()) + " sizes");
        const auto output = render (pattern);
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (output.getSample (c, i) - reference.getSample (c, i)));
        // A small tolerance instead of exact equality, since splitting blocks differently may
        // change float rounding.
        EXPECT_LT (worst, 1.0e-4f);
    }
}

TEST (RobustnessAudio, ParameterStormFromAnotherThreadWhileProcessing)
{
    constexpr double sampleRate = 48000.0;
    auto processor = makePrepared (sampleRate, 256);
    auto& parameters = processor->getParameters();
    // Stops before any thread exists: an empty list would make the index range below invalid, and
    // returning with a thread still joinable would end the program.
    ASSERT_FALSE (parameters.isEmpty());

    constexpr int changes = 20000;
    constexpr int minimumBlocks = 400;
    std::atomic<bool> stormDone {false};
    std::atomic<int> blocksProcessed {0};
    std::atomic<bool> badOutput {false};
    // Not atomic, because only the audio thread writes it and the test reads it after joining that
    // thread.
    float worst = 0.0f;

    // The audio thread keeps processing until the storm is over and it has run long
    // enough to overlap it; it only records what it sees.
    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> block (2, 256);
            juce::MidiBuffer midi;
            unsigned int seed = 11u;
            // Both conditions must be met: a short storm still gets 400 blocks, about 2.1 seconds
            // of audio, and a long one is processed to its end.
            while (!stormDone.load() || blocksProcessed.load() < minimumBlocks)
            {
                const auto input = noise (1.0f, 256, seed++);
                block.makeCopyOf (input, true);
                processor->processBlock (block, midi);
                const float blockWorst = worstSample (block);
                if (!std::isfinite (blockWorst))
                    badOutput = true;
                worst = juce::jmax (worst, blockWorst);
                ++blocksProcessed;
            }
        });

    std::thread stormThread (
        [&]
        {
            std::mt19937 random (5u);
            std::uniform_int_distribution<int> pick (0, parameters.size() - 1);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            // These values are already in the host's 0 to 1 range, so they skip the conversion in
            // setPlain. The seed fixes the sequence of changes, but how they fall between blocks
            // varies from run to run.
            for (int i = 0; i < changes; ++i)
                parameters[pick (random)]->setValueNotifyingHost (value (random));
            stormDone = true;
        });

    stormThread.join();
    audioThread.join();

    EXPECT_FALSE (badOutput.load());
    // The storm can move any parameter, so the bound also allows for the dry signal at full scale:
    // 1.0 plus about 3.98.
    EXPECT_LE (worst, 1.0f + maxOutputGain * 1.0001f);
    EXPECT_GE (blocksProcessed.load(), minimumBlocks);
}
