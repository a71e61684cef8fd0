/*
 * Feeds known signals through a FilterProcessor and checks what reaches its analyser tap, which
 * levels the analyser makes of it and what the pad paints. processBlock pushes samples into the
 * tap while a reader is attached, and FrequencyAnalyser::update drains them against a clock value
 * passed in by the test, so most decay checks need no real waiting. SpectrumRig joins these steps
 * without a window, while ShownEditor puts an editor on the desktop and calls its timer by hand. A
 * reader has to be attached before the audio it should see is processed.
 */
#include "AllocationCounter.h"
#include "HeaderTestFixture.h"
#include "params/OrvaleFilterParameterList.h"
#include "presets/SettingsFile.h"
#include "processor/AnalyserTap.h"
#include "processor/FilterProcessor.h"
#include "ui/displays/FilterContainer.h"
#include "ui/displays/FrequencyAnalyser.h"
#include "ui/editor/FilterEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <thread>

namespace
{
using Index = OrvaleFilterParameterList::Index;

/** The pad's axis in these tests: 11 octaves from 12 Hz over 440 columns, 40 per octave. */
constexpr int axisWidth = 440;

// Returns a fractional column: 12 Hz is 0, 24 Hz is 40 and 1000 Hz is about 255.2. hz must be
// above zero.
double columnOf (double hz)
{
    return 40.0 * std::log2 (hz / 12.0);
}

// Takes the value in the parameter's own units and converts it to the normalised range that the
// notifying setter needs. id has to name an existing parameter.
void setPlain (PluginProcessor& processor, const char* id, float value)
{
    auto* p = processor.valueTreeState.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** Pink noise (Paul Kellet's economy filter over white noise), about 0.1 RMS. */
struct PinkNoise
{
    // Three one-pole low-passes with different corners are summed with some of the white noise,
    // which approximates a fall of 3 dB per octave. Their states carry over between calls, so one
    // object must supply the whole of a continuous signal.
    float next()
    {
        const float white = distribution (generator);
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        return 0.05f * (b0 + b1 + b2 + white * 0.1848f);
    }

    // The fixed seed gives the same sequence in each run, so the measured levels do not wander.
    std::mt19937 generator {7};
    std::uniform_real_distribution<float> distribution {-1.0f, 1.0f};
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};

/** A prepared filter with its tap read by an analyser, as the pad reads it,
    on a clock of the audio's own time. */
struct SpectrumRig
{
    explicit SpectrumRig (double sampleRate = 48000.0)
        : rate (sampleRate)
    {
        // The processor is prepared before the reader attaches, so the tap is read at the rate
        // under test.
        processor.prepareToPlay (rate, 512);
        analyser.setAxis (axisWidth, 12.0f, 11.0f);
        tap().attachReader();
    }

    ~SpectrumRig() { tap().detachReader(); }

    AnalyserTap& tap() { return processor.getAnalyserTap(); }

    /** Processes seconds of a stereo signal in blocks of 512, updating the analyser after every block. */
    void feed (double seconds, const std::function<std::pair<float, float> (int64_t)>& signal)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        // Rounded up to whole blocks: 0.4 s at 48 kHz is 37.5 blocks, so 38 are played.
        const auto blocks = (int) std::ceil (seconds * rate / 512.0);
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 512; ++i)
            {
                // position is never reset, so a signal computed from it stays continuous across
                // several feeds.
                const auto [left, right] = signal (position++);
                buffer.setSample (0, i, left);
                buffer.setSample (1, i, right);
            }
            processor.processBlock (buffer, midi);
            // The clock moves by the block's exact duration before the update, which keeps the
            // levels' fall independent of how fast the test runs.
            now += 512.0 / rate;
            analyser.update (tap(), now);
        }
    }

    void feedSine (double hz, float amplitude, double seconds)
    {
        feed (seconds,
              [&] (int64_t n)
              {
                  const float v =
                      amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate);
                  return std::pair {v, v};
              });
    }

    /** The column of the highest level between two columns. */
    static int peakColumn (const std::vector<float>& levels, int from = 0, int to = axisWidth)
    {
        // The range excludes its end, and the first column wins among equal levels.
        return (int) (std::max_element (levels.begin() + from, levels.begin() + to) - levels.begin());
    }

    /** Mean level of the columns between two frequencies. */
    static double meanLevel (const std::vector<float>& levels, double lowHz, double highHz)
    {
        double sum = 0.0;
        int count = 0;
        // Only columns lying wholly within the limits count: 100 to 200 Hz spans 122.4 to 162.4,
        // so columns 123 to 162 are averaged. The band must hold at least one column, since the
        // count divides the sum.
        for (int x = (int) std::ceil (columnOf (lowHz)); x <= (int) columnOf (highHz); ++x, ++count)
            sum += levels[(size_t) x];
        return sum / count;
    }

    double rate;
    FilterProcessor processor;
    FrequencyAnalyser analyser;
    int64_t position = 0;
    double now = 0.0;
};

/** Stereo blocks of noise with every channel count and block length the host may send. */
void processNoise (FilterProcessor& processor, int channels, int blockSize, int blocks, unsigned seed = 1)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    // The generator restarts with each call, so two calls with the same seed and sizes send
    // identical noise, in the range -0.5 to 0.5.
    juce::Random random ((juce::int64) seed);
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        processor.processBlock (buffer, midi);
    }
}
} // namespace

//==============================================================================
TEST (AnalyserTap, NothingIsCopiedWhileNoReaderIsAttached)
{
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 8192);
    auto& tap = processor.getAnalyserTap();

    for (int blockSize : {1, 64, 512, 8192})
        processNoise (processor, 2, blockSize, 8);
    EXPECT_EQ (tap.getPushedFrames(), 0u);
    EXPECT_EQ (tap.getNumReady(), 0);

    tap.attachReader();
    processNoise (processor, 2, 8192, 1);
    // One block of 8192 and a hundred of a single sample add up to the 8292 frames expected.
    processNoise (processor, 2, 1, 100);
    EXPECT_EQ (tap.getPushedFrames(), 8292u) << "every sample once, also across the 4096-sample kernel blocks";

    tap.detachReader();
    processNoise (processor, 2, 512, 4);
    EXPECT_EQ (tap.getPushedFrames(), 8292u);
}

TEST (AnalyserTap, PushesTheMidSignalOfTheGainedInputAndOfTheOutput)
{
    for (const bool stereo : {true, false})
        for (const int blockSize : {1, 700, 8192})
        {
            FilterProcessor processor;
            if (!stereo)
            {
                const auto mono = juce::AudioChannelSet::mono();
                // The second input bus is the key and stays disabled; the layout is changed before
                // prepareToPlay.
                ASSERT_TRUE (processor.setBusesLayout ({{mono, juce::AudioChannelSet::disabled()}, {mono}}));
            }
            processor.prepareToPlay (48000.0, blockSize);
            // A dry mix outputs the input untouched; the input gain still feeds the filter.
            setPlain (processor, "EffectDryWet", 0.0f);
            setPlain (processor, "InputGain", -12.0f);
            processNoise (processor, stereo ? 2 : 1, 4096, 4); // the ramps settle

            // The reader attaches only after the settling noise, so neither gain ramp reaches the
            // compared samples.
            auto& tap = processor.getAnalyserTap();
            tap.attachReader();

            const int channels = stereo ? 2 : 1;
            juce::AudioBuffer<float> buffer (channels, blockSize);
            juce::AudioBuffer<float> played (channels, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (3);
            std::vector<float> expectedMid;
            // The block sizes give 9000, 9100 and 16384 frames, all within the FIFO's room, so
            // nothing is dropped and the indices of both lists match.
            for (int total = 0; total < 9000; total += blockSize)
            {
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (c, i, random.nextFloat() - 0.5f);
                // processBlock works in place and overwrites buffer, so the expected mid signal
                // has to come from a copy.
                played.makeCopyOf (buffer);
                processor.processBlock (buffer, midi);
                for (int i = 0; i < blockSize; ++i)
                    expectedMid.push_back (stereo ? 0.5f * (played.getSample (0, i) + played.getSample (1, i))
                                                  : played.getSample (0, i));
            }
            // Detaching stops new pushes but leaves what is already queued readable.
            tap.detachReader();

            std::vector<float> input (expectedMid.size()), output (expectedMid.size());
            ASSERT_EQ (tap.read (input.data(), output.data(), (int) input.size()), (int) input.size())
                << "stereo " << stereo << ", blocks of " << blockSize;
            for (size_t i = 0; i < expectedMid.size(); i += 37)
            {
                EXPECT_FLOAT_EQ (output[i], expectedMid[i]) << "what the host receives";
                // -12 dB is a factor of 10^(-12/20), about 0.2512. The output tap stays at full
                // level because the mix is dry.
                EXPECT_NEAR (input[i], expectedMid[i] * 0.25118864f, 1.0e-6f) << "after the input gain";
            }
        }
}

TEST (AnalyserTap, AFullFifoDropsTheNewestSamplesInsteadOfWaiting)
{
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 4096);
    setPlain (processor, "EffectDryWet", 0.0f);
    processNoise (processor, 2, 4096, 2);
    auto& tap = processor.getAnalyserTap();
    tap.attachReader();

    // A stalled reader: ten blocks of 4096 into room for 32767.
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    std::vector<float> firstSamples;
    for (int b = 0; b < 10; ++b)
    {
        // A ramp gives each frame its own value, so lost or reordered samples would show. Dividing
        // by a power of two is exact in float, which allows the plain equality check further down.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                buffer.setSample (c, i, (float) (b * 4096 + i) / 65536.0f);
        if (b == 0)
            firstSamples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + 4096);
        processor.processBlock (buffer, midi);
    }

    EXPECT_EQ (tap.getPushedFrames(), (uint64_t) AnalyserTap::capacity - 1);
    // Of the 40960 frames sent, 32767 fit and 8193 are counted as dropped; no frame goes missing
    // from both counts.
    EXPECT_EQ (tap.getPushedFrames() + tap.getDroppedFrames(), 40960u);
    EXPECT_EQ (tap.getNumReady(), AnalyserTap::capacity - 1);

    // The oldest samples are kept, in order; then the FIFO takes new ones again.
    std::vector<float> input (4096), output (4096);
    // Reading 4096 frames frees room for the 1024 that follow, so they are all accepted.
    ASSERT_EQ (tap.read (input.data(), output.data(), 4096), 4096);
    EXPECT_EQ (output, firstSamples);
    processNoise (processor, 2, 1024, 1);
    EXPECT_EQ (tap.getPushedFrames(), (uint64_t) AnalyserTap::capacity - 1 + 1024);
    tap.detachReader();
}

TEST (AnalyserTap, TheAudioPathAllocatesNothingWithOrWithoutAReader)
{
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 8192);
    auto& tap = processor.getAnalyserTap();

    // The last pass repeats the case without a reader after one has come and gone.
    for (const bool reading : {false, true, false})
    {
        if (reading)
            tap.attachReader();
        processNoise (processor, 2, 512, 2); // the first blocks may set things up

        juce::AudioBuffer<float> buffer (2, 8192);
        buffer.clear();
        juce::MidiBuffer midi;
        size_t allocations = 0;
        {
            // Only the processing lies inside the counting scope. The buffers are made before it
            // and the checks come after it, as both may allocate.
            AllocationCounter::Scope scope;
            for (int blockSize : {1, 512, 8192})
                for (int b = 0; b < 5; ++b)
                {
                    // The view refers to the existing samples instead of copying them. Five rounds
                    // of 1, 512 and 8192 make 43525 frames, more than the FIFO holds, so with a
                    // reader the full-FIFO path is counted too.
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, blockSize);
                    processor.processBlock (view, midi);
                }
            allocations = scope.count();
        }
        EXPECT_EQ (allocations, 0u) << (reading ? "reader attached" : "no reader");
        if (reading)
        {
            EXPECT_GT (tap.getNumReady(), 0);
            // Emptied before detaching, so the backlog of this pass is not left in the FIFO.
            tap.discard();
            tap.detachReader();
        }
    }
}

//==============================================================================
TEST (FrequencyAnalyser, FramesFollowTheRate)
{
    // Each length is a power of two lasting roughly 85 to 93 ms, e.g. 4096 / 48000 s, so the
    // frequency resolution in hertz stays nearly the same at all these rates.
    EXPECT_EQ (FrequencyAnalyser::frameLengthFor (22050.0), 2048);
    EXPECT_EQ (FrequencyAnalyser::frameLengthFor (44100.0), 4096);
    EXPECT_EQ (FrequencyAnalyser::frameLengthFor (48000.0), 4096);
    EXPECT_EQ (FrequencyAnalyser::frameLengthFor (96000.0), 8192);
    EXPECT_EQ (FrequencyAnalyser::frameLengthFor (192000.0), 16384);
}

TEST (FrequencyAnalyser, ASinePeaksAtTheColumnWhereThePadDrawsItsFrequency)
{
    const struct
    {
        double rate, hz;
    } cases[] = {{44100.0, 1000.0}, {48000.0, 1000.0}, {96000.0, 1000.0}, {48000.0, 40.0},
                 {48000.0, 50.0},   {44100.0, 40.0},   {44100.0, 50.0},   {48000.0, 8000.0}};

    // Peaks are kept by rate and frequency so the 40 Hz and 50 Hz cases can be compared after the
    // loop.
    std::map<std::pair<double, double>, int> peaks;
    for (const auto& c : cases)
    {
        SpectrumRig rig (c.rate);
        rig.feedSine (c.hz, 0.5f, 0.4);
        const auto& levels = rig.analyser.getInputLevels();
        const int peak = SpectrumRig::peakColumn (levels);
        peaks[{c.rate, c.hz}] = peak;

        // In the low octaves the tilt leans a tone's broad peak up by a few hertz.
        EXPECT_NEAR (peak, columnOf (c.hz), c.hz < 100.0 ? 3.0 : 1.0) << c.hz << " Hz at " << c.rate;

        // A 0.5 sine is -6 dB; the tilt adds 4.5 dB per octave from 1 kHz.
        const double expected = -6.02 + 4.5 * std::log2 (c.hz / 1000.0);
        EXPECT_NEAR (levels[(size_t) peak], expected, 1.5) << c.hz << " Hz at " << c.rate;
    }

    // 40 Hz and 50 Hz are a third of an octave apart: 13 columns here.
    for (double rate : {44100.0, 48000.0})
    {
        // The exact distance is 40 * log2 (1.25), about 12.9 columns; the limit of 10 leaves room
        // for the lean of the low peaks.
        const int apart = peaks[std::pair {rate, 50.0}] - peaks[std::pair {rate, 40.0}];
        EXPECT_GE (apart, 10) << rate;
    }
}

TEST (FrequencyAnalyser, SilenceAndDenormalTailsShowNothing)
{
    SpectrumRig rig (44100.0);
    rig.feed (0.3, [] (int64_t) { return std::pair {0.0f, 0.0f}; });
    EXPECT_FALSE (rig.analyser.hasSignal());

    // Values deep in the denormal range (flushed or not) stay under the floor.
    rig.feed (0.3, [] (int64_t n) { return std::pair {(n & 1) ? 1.0e-39f : -1.0e-39f, 1.0e-42f}; });
    EXPECT_FALSE (rig.analyser.hasSignal());
    // Without this check, an analyser that never ran would pass the test as well.
    EXPECT_GT (rig.analyser.getFramesAnalysed(), 20u) << "the frames were analysed, and showed nothing";
    for (float level : rig.analyser.getOutputLevels())
        ASSERT_LE (level, FrequencyAnalyser::floorDecibels);
}

TEST (FrequencyAnalyser, PinkNoiseThroughTheDefaultLowPassFallsAboveTheCutoffOnly)
{
    SpectrumRig rig (48000.0); // the defaults: a low-pass at 800 Hz
    PinkNoise pink;
    // A long feed lets the random peaks of many frames even out before bands are averaged.
    rig.feed (1.5,
              [&] (int64_t)
              {
                  const float v = pink.next();
                  return std::pair {v, v};
              });

    const auto& input = rig.analyser.getInputLevels();
    const auto& output = rig.analyser.getOutputLevels();

    // Pink noise falls 3 dB per octave per bin; the tilt lifts it 4.5: +1.5 per octave.
    const double inputSlope =
        (SpectrumRig::meanLevel (input, 6000.0, 12000.0) - SpectrumRig::meanLevel (input, 100.0, 200.0)) /
        std::log2 (6000.0 / 100.0);
    EXPECT_NEAR (inputSlope, 1.5, 1.0) << "the input reads nearly flat";

    // Under the cutoff the output follows the input; above it it falls 12 dB per octave more.
    EXPECT_NEAR (SpectrumRig::meanLevel (output, 100.0, 200.0), SpectrumRig::meanLevel (input, 100.0, 200.0), 1.5);
    const double outputSlope =
        (SpectrumRig::meanLevel (output, 6400.0, 12800.0) - SpectrumRig::meanLevel (output, 3200.0, 6400.0));
    // The same step measured on the input holds the noise's own slope and the tilt. Subtracting it
    // leaves the filter's slope alone.
    const double inputStep =
        (SpectrumRig::meanLevel (input, 6400.0, 12800.0) - SpectrumRig::meanLevel (input, 3200.0, 6400.0));
    EXPECT_NEAR (outputSlope - inputStep, -12.0, 2.0);
}

TEST (FrequencyAnalyser, LevelsRiseAtOnceAndFallTwentyFourDecibelsPerSecond)
{
    SpectrumRig rig (48000.0);
    // Ten blocks, 5120 samples, are played, enough to fill one frame of 4096 with the tone.
    rig.feedSine (1000.0, 0.5f, 0.1);
    const size_t x = (size_t) std::lround (columnOf (1000.0));
    const float peak = rig.analyser.getInputLevels()[x];
    EXPECT_NEAR (peak, -6.0f, 1.5f) << "a tenth of a second reaches the full level";

    // Once the tone has left the frames, only the clock moves the level.
    rig.feed (0.2, [] (int64_t) { return std::pair {0.0f, 0.0f}; });
    const float falling = rig.analyser.getInputLevels()[x];
    EXPECT_LT (falling, peak - 2.0f);
    // No audio has arrived, yet the update reports a change because time has passed: half a second
    // at 24 dB per second is 12 dB.
    EXPECT_TRUE (rig.analyser.update (rig.tap(), rig.now + 0.5));
    EXPECT_NEAR (rig.analyser.getInputLevels()[x], falling - 12.0f, 0.01f);
    // The clock is absolute, so this call adds only a quarter of a second, or 6 dB, to the
    // previous one.
    rig.analyser.update (rig.tap(), rig.now + 0.75);
    EXPECT_NEAR (rig.analyser.getInputLevels()[x], falling - 18.0f, 0.01f);
}

TEST (FrequencyAnalyser, AStalledTimerAnalysesOnlyTheNewestFrames)
{
    SpectrumRig rig (48000.0);
    // A first update before any audio gives the analyser a starting point for its clock and its
    // frame count.
    rig.analyser.update (rig.tap(), 0.0);
    const auto before = rig.analyser.getFramesAnalysed();

    // Twenty hops of 1024 arrive while the timer sleeps.
    processNoise (rig.processor, 2, 1024, 20);
    EXPECT_TRUE (rig.analyser.update (rig.tap(), 0.5));
    EXPECT_EQ (rig.analyser.getFramesAnalysed() - before, (uint64_t) FrequencyAnalyser::maxFramesPerUpdate);
    EXPECT_EQ (rig.tap().getNumReady(), 0) << "the rest was read and skipped";
}

TEST (FrequencyAnalyserThread, RepreparingAtOtherRatesWhileThePadReadsIsSafe)
{
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    auto& tap = processor.getAnalyserTap();
    tap.attachReader();

    // The host's own thread prepares and plays, as a host without a JUCE
    // event loop does, while the message thread reads the tap.
    const double rates[] = {48000.0, 96000.0, 22050.0, 192000.0, 44100.0};
    std::atomic<bool> done {false};
    std::thread host (
        [&]
        {
            for (int round = 0; round < 3; ++round)
                for (double rate : rates)
                {
                    processor.prepareToPlay (rate, 512);
                    processNoise (processor, 2, 512, 12, (unsigned) round);
                }
            // Set after the last block, and atomic because the reading loop polls it from the
            // other thread.
            done = true;
        });

    FrequencyAnalyser analyser;
    analyser.setAxis (axisWidth, 12.0f, 11.0f);
    double now = 0.0;
    while (!done)
    {
        analyser.update (tap, now += 0.016);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    // After the join only this thread touches the processor, so the checks below cannot race with
    // it.
    host.join();

    analyser.update (tap, now += 0.016);
    EXPECT_EQ (analyser.getSampleRate(), 44100.0) << "the reader follows the last preparation";
    // 6144 fresh frames exceed the 4096 of a frame at this rate, so a full frame of signal is
    // available whatever was queued before.
    processNoise (processor, 2, 512, 12);
    analyser.update (tap, now += 0.016);
    EXPECT_TRUE (analyser.hasSignal());
    tap.detachReader();
}

//==============================================================================
namespace
{
/** An editor on the (virtual) screen, fed by the test and ticked by hand. */
struct ShownEditor
{
    // The tick at the end runs the editor's periodic work once after it is shown, so the tap's
    // reader can be checked straight after construction. The processor is held by reference and
    // must outlive this object.
    explicit ShownEditor (FilterProcessor& p)
        : processor (p)
        , editor (p)
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.timerCallback();
    }

    ~ShownEditor() { editor.removeFromDesktop(); }

    FilterView& view()
    {
        // The pad is reached through the container of the Frequency parameter, which must be a
        // FilterContainer.
        auto* pad = dynamic_cast<FilterContainer*> (editor.getContainer (Index::Frequency));
        return pad->getView();
    }

    /** Blocks of a signal with a timer tick after each, then a picture of the pad. */
    juce::Image play (int blocks, const std::function<float()>& signal)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 512; ++i)
            {
                const float v = signal();
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor.processBlock (buffer, midi);
            // Ticking after each block keeps the tap drained, as a running timer would.
            editor.timerCallback();
        }
        // A scale of 1 makes one image pixel equal one unit of the view, so component coordinates
        // can index the picture directly.
        return view().createComponentSnapshot (view().getLocalBounds(), true, 1.0f);
    }

    juce::Image playSilence (int blocks)
    {
        return play (blocks, [] { return 0.0f; });
    }

    FilterProcessor& processor;
    FilterEditor editor;
};

/** A click on the switch, and the button's flash after it (a tenth of a second). */
void click (juce::Button& button)
{
    // triggerClick only posts a message; the click takes effect while the loop below runs.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
}

/** Pixels of two pictures that differ, outside an area. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> outside = {})
{
    // The pictures need equal sizes, as the first one sets the bounds. The default rectangle is
    // empty and excludes nothing.
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (!outside.contains (x, y) && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;
    return count;
}
} // namespace

TEST (SpectrumView, ThePadReadsOnlyWhileItShowsWithTheSwitchOn)
{
    TemporaryHome home {"orvale-ui-test-home"};
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& tap = processor.getAnalyserTap();

    {
        // The inner scope destroys this editor before a shown one is opened on the same processor.
        FilterEditor hidden (processor); // never on the screen
        hidden.timerCallback();
        EXPECT_FALSE (tap.hasReader());
        processNoise (processor, 2, 512, 4);
        EXPECT_EQ (tap.getPushedFrames(), 0u);
    }

    {
        ShownEditor shown (processor);
        EXPECT_TRUE (tap.hasReader());
        EXPECT_TRUE (shown.view().isSpectrumShown()) << "on by default";
        shown.play (4, [] { return 0.1f; });
        EXPECT_EQ (tap.getPushedFrames(), 2048u);

        // Each change of visibility is followed by a tick by hand before the reader is checked.
        shown.editor.setVisible (false);
        shown.editor.timerCallback();
        EXPECT_FALSE (tap.hasReader()) << "a hidden editor costs nothing";
        shown.editor.setVisible (true);
        shown.editor.timerCallback();
        EXPECT_TRUE (tap.hasReader());

        click (shown.view().getAnalyserSwitch());
        EXPECT_FALSE (shown.view().isSpectrumShown());
        EXPECT_FALSE (tap.hasReader()) << "switched off";
        click (shown.view().getAnalyserSwitch());
        EXPECT_TRUE (tap.hasReader());
    }
    EXPECT_FALSE (tap.hasReader()) << "a closed editor costs nothing";
    // The count runs on over the tap's life, so the closing check compares it with this value
    // rather than with zero.
    const auto pushed = tap.getPushedFrames();
    processNoise (processor, 2, 512, 4);
    EXPECT_EQ (tap.getPushedFrames(), pushed);
}

TEST (SpectrumView, TheSpectrumShowsBehindTheCurveWithASignalOnly)
{
    TemporaryHome home {"orvale-ui-test-home"};
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    ShownEditor shown (processor);
    auto& view = shown.view();
    // The switch itself looks different when on, so its area is left out of the first comparison.
    const auto switchArea = view.getAnalyserSwitch().getBounds();

    view.setSpectrumShown (false);
    const auto off = shown.playSilence (20);
    view.setSpectrumShown (true);
    const auto silent = shown.playSilence (20);
    EXPECT_EQ (differingPixels (off, silent, switchArea), 0) << "silence draws nothing; off draws the plain pad";
    EXPECT_GT (differingPixels (off, silent), 0) << "only the switch shows whether it is on";

    PinkNoise pink;
    // 120 blocks are about 1.3 s of audio, and doubling the noise raises it by 6 dB to stand clear
    // of the curve.
    const auto playing = shown.play (120, [&] { return 2.0f * pink.next(); });
    ASSERT_TRUE (view.getFrequencyAnalyser().hasSignal());

    // Above the cutoff the curve is low and the input spectrum stands above it
    // in its own colour over the pad's background.
    const int w = view.getWidth(), h = view.getHeight();
    // The test axis is scaled to the view's real width: 6000 Hz is column 358.6 of 440, about 81 %
    // across. The result also indexes the levels, which hold one entry per pixel column.
    const int x = (int) (w * columnOf (6000.0) / axisWidth);
    const float curveY = [&]
    {
        // Starts at the bottom edge, which stands if the path has no line point within half a
        // pixel of x.
        float y = (float) h;
        for (juce::Path::Iterator it (view.getResponsePath()); it.next();)
            if (it.elementType == juce::Path::Iterator::lineTo && std::abs (it.x1 - (float) x) < 0.5f)
                y = it.y1;
        return y;
    }();
    // 0 dB lies at the top and -90 dB at the bottom, so -45 dB is half way down; levels outside
    // that range are clamped to the edges.
    const auto yOf = [h] (float level) { return juce::jlimit (0.0f, (float) h, (float) h * -level / 90.0f); };
    const float inputY = yOf (view.getFrequencyAnalyser().getInputLevels()[(size_t) x]);
    const float outputY = yOf (view.getFrequencyAnalyser().getOutputLevels()[(size_t) x]);
    // Well inside the input's fill, above the output's and above the curve.
    const int probeY = (int) inputY + 12;
    ASSERT_LT (probeY + 8.0f, std::min ({curveY, outputY, (float) h})) << "the input stands above the rest there";
    // The silent picture supplies the exact background at the probe, so the expected colour is
    // that pixel with the spectrum's colour laid over it. The tolerance is 12 of 255 steps.
    const auto background = silent.getPixelAt (x, probeY);
    const auto expected = background.overlaidWith (FilterView::inputSpectrumColour());
    const auto seen = playing.getPixelAt (x, probeY);
    EXPECT_NEAR (seen.getRed(), expected.getRed(), 12);
    EXPECT_NEAR (seen.getGreen(), expected.getGreen(), 12);
    EXPECT_NEAR (seen.getBlue(), expected.getBlue(), 12);
    EXPECT_GT (seen.getBrightness(), background.getBrightness() + 0.03f);

    // Below the curve it shows through the response's fill near the bottom.
    const int lowX = (int) (w * columnOf (200.0) / axisWidth);
    EXPECT_NE (playing.getPixelAt (lowX, h - 4), silent.getPixelAt (lowX, h - 4));

    // Switched off with the signal still playing: the plain pad again, exactly.
    click (view.getAnalyserSwitch());
    const auto offAgain = shown.play (10, [&] { return 2.0f * pink.next(); });
    // No area is left out this time, since the switch is off in both pictures.
    EXPECT_EQ (differingPixels (off, offAgain), 0);
}

TEST (SpectrumView, TheSwitchIsTheUsersAndNeverPartOfTheStateOrAPreset)
{
    TemporaryHome home {"orvale-ui-test-home"};
    FilterProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Taken before any editor exists, so opening one and clicking the switch both fall between the
    // two states.
    juce::MemoryBlock stateBefore;
    processor.getStateInformation (stateBefore);
    {
        ShownEditor shown (processor);
        ASSERT_TRUE (shown.view().isSpectrumShown());
        click (shown.view().getAnalyserSwitch());
        EXPECT_FALSE (shown.view().isSpectrumShown());
    }
    juce::MemoryBlock stateAfter;
    processor.getStateInformation (stateAfter);
    EXPECT_EQ (stateAfter, stateBefore) << "the state chunk does not carry it";
    EXPECT_FALSE (SettingsFile::readSwitch (SettingsFile::spectrumKey, true));

    // Every editor, of this instance or another, opens as the user left it.
    FilterProcessor another;
    {
        ShownEditor shown (another);
        EXPECT_FALSE (shown.view().isSpectrumShown());
        EXPECT_FALSE (another.getAnalyserTap().hasReader());
        // Switches the spectrum on again from the second instance, which the last editor, on the
        // first processor, then has to pick up.
        click (shown.view().getAnalyserSwitch());
    }
    ShownEditor shown (processor);
    EXPECT_TRUE (shown.view().isSpectrumShown());
}

TEST (FrequencyAnalyser, NonFiniteAndHugeSamplesNeverPinTheColumns)
{
    // No number, no infinity and no sample however loud may hold a column up:
    // a few seconds of silence bring every column down again.
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    // Each case lists sample positions within one block of 512 and the values put there; the other
    // samples stay zero.
    const std::vector<std::pair<int, float>> cases[] = {
        {{300, inf}},
        {{300, -inf}},
        {{300, std::numeric_limits<float>::quiet_NaN()}},
        {{300, big}, {301, -big}, {302, big}},
        {{100, inf}, {200, big}},
        {{300, 1.0e15f}}, // finite all the way, but read three hundred decibels up
    };

    for (const auto& badSamples : cases)
    {
        SCOPED_TRACE (badSamples.front().second);
        SpectrumRig rig (48000.0);
        std::vector<float> block (512, 0.0f);
        for (const auto& [at, value] : badSamples)
            block[(size_t) at] = value;
        const float* channels[2] = {block.data(), block.data()};

        rig.analyser.update (rig.tap(), rig.now); // a reader that has started
        // The tap is called directly, so the values arrive exactly as given and never enter the
        // filter's own state. Each input call is paired with an output call of the same length.
        rig.tap().inputAfterGainTapped (channels, 2, block.size());
        rig.tap().outputWritten (channels, 2, (int) block.size());
        std::fill (block.begin(), block.end(), 0.0f);
        // 16 silent blocks are 8192 samples, two frames of 4096, so the bad samples pass right
        // through the analysis. The levels fall only about 4 dB in that time, so the next check
        // asks just for the permitted range.
        for (int i = 0; i < 16; ++i)
        {
            rig.tap().inputAfterGainTapped (channels, 2, block.size());
            rig.tap().outputWritten (channels, 2, (int) block.size());
            rig.now += 512.0 / rig.rate;
            rig.analyser.update (rig.tap(), rig.now);
        }

        for (const auto* levels : {&rig.analyser.getInputLevels(), &rig.analyser.getOutputLevels()})
        {
            for (float level : *levels)
                ASSERT_TRUE (level >= FrequencyAnalyser::floorDecibels && level <= FrequencyAnalyser::ceilingDecibels) << level;
        }

        // Seven seconds at 24 dB per second allow a fall of 168 dB.
        rig.feed (7.0, [] (int64_t) { return std::pair {0.0f, 0.0f}; });
        for (const auto* levels : {&rig.analyser.getInputLevels(), &rig.analyser.getOutputLevels()})
            for (float level : *levels)
                ASSERT_LE (level, FrequencyAnalyser::bottomDecibels) << "silence shows nothing again";
    }
}
