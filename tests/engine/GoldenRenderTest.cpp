/*
 * Runs a table of cases through the filter kernel and flattens each run into one vector of floats,
 * which is either written to disk or measured against the stored one. The input is synthesised per
 * case and processed in place, so the buffers that held the input end up holding the output. A
 * render keeps a fixed order: prepare, seeding, prepareBlocks, settings, settling, then the
 * blocks, with parameter and transport changes entered only between blocks. A second test renders
 * one case twice to show that no state carries over from one render to the next.
 */
#include "dsp/OrvaleFilterDSPKernel.h"
#include "params/OrvaleFilterParameterList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

/*  The whole kernel against renders recorded from a known-good engine.

    Each case renders a few thousand frames through a freshly prepared kernel
    (fixed random seed, odd block sizes, automation and transport as listed)
    and compares every output sample, plus the monitor values after every block,
    with tests/engine/golden/<case>.f32. Any optimisation of the engine must
    keep these renders: static settings within 1e-6, a moving cutoff within
    1e-5 (room for vector maths standing in for scalar maths).

    The files are re-made only deliberately, after a change that is meant to
    alter the sound:
        ORVALE_WRITE_GOLDEN=1 build-engine/engine_tests --gtest_filter='GoldenRender*'
    File layout: float32, native (little-endian) order; the output channel by
    channel, then per block the six monitor values of monitoredValues. */

using P = OrvaleFilterParameterList;

namespace
{
// A parameter value in force from the start: render enters these in list order, before the first
// block.
struct Setting
{
    int index;
    float value;
};

/** A parameter change entered before the first block that starts at or after
    frame, with the given ramp (0 gives the kernel's default 20 ms). */
struct Automation
{
    size_t frame;
    int index;
    float value;
    uint64_t ramp;
};

/** From the first block that starts at or after frame on, the host reports a
    new tempo (when bpm > 0) and, when jump is set, a song position that starts
    again at ppq (a loop point); otherwise the position runs on from where it was. */
struct TransportChange
{
    size_t frame;
    // Zero keeps the tempo already in force, which is how a pure loop point is written.
    double bpm;
    bool jump;
    // Read only when jump is set; the entries without a jump carry 0.0 here.
    double ppq;
};

// One row of the table. Rows are filled by position, so the order of these fields is part of every
// row: a field inserted in the middle shifts the values after it. Fields left off the end take
// their defaults, and a missing automation list is empty.
struct GoldenCase
{
    // Also the stem of the golden file's name, so it must be unique, and renaming a case means
    // renaming its file.
    const char* name;
    double rate;
    int channels;
    size_t frames;
    // Must hold at least one size and no zero: the list length is a divisor in render, and a block
    // of zero frames would never advance the offset.
    std::vector<size_t> blockSizes; // used in turn
    std::vector<Setting> settings;
    std::vector<Automation> automation;
    bool playing = false;
    double bpm = 120.0;
    double startPpq = 0.0;
    // Equal to movingTolerance but written out separately, so changing that constant leaves the
    // rows that rely on this default at 1e-5.
    float tolerance = 1.0e-5f;
    /** Silence from this frame on (a burst before it). */
    size_t silenceFrom = SIZE_MAX;
    // Like automation, must be sorted by frame, because render walks it with a cursor that stops
    // at the first entry still in the future.
    std::vector<TransportChange> transport = {};
};

constexpr float staticTolerance = 1.0e-6f;
// Rows that set silenceFrom or transport have to name a tolerance too, since it comes before them
// in the field order.
constexpr float movingTolerance = 1.0e-5f;

// One round is 2637 frames. A render of 2048 frames therefore uses the first six sizes, which end
// at frame 1937, and cuts the 700 down to the remaining 111.
const std::vector<size_t> oddBlocks {512, 37, 256, 1000, 3, 129, 700};

/** The monitor values kept per block: both meters per channel, and the
    published cutoff and resonance. */
struct MonitorSlot
{
    // First subscript into the kernel's monitorValues, and slot is the second.
    int index;
    int slot;
};
// The order here is the order within each block's group in the golden files. Adding, removing or
// moving an entry makes all existing files unusable for comparison.
const MonitorSlot monitoredValues[] {{P::EnvelopeMeter, 0}, {P::EnvelopeMeter, 1}, {P::LfoMeter, 0},
                                     {P::LfoMeter, 1},      {P::Frequency, 0},     {P::Resonance, 0}};

// Builds the table on the first call and hands out a reference to that one static vector, so
// references to its rows stay valid for the rest of the program. The position of a row matters as
// well: the repeatability test picks its case by index.
const std::vector<GoldenCase>& goldenCases()
{
    // Synced sources need the transport playing; free ones run with it stopped.
    static const std::vector<GoldenCase> cases {
        {"lowpass-static-48k",
         48000.0,
         2,
         2048,
         oddBlocks,
         {{P::LfoSyncMode, 0}, {P::Frequency, 1200}, {P::Resonance, 6}},
         {},
         false,
         120.0,
         0.0,
         staticTolerance},
        {"highpass-double-static-44k",
         44100.0,
         2,
         2048,
         {441, 64, 1},
         {{P::LfoSyncMode, 0},
          {P::FilterType, 1},
          {P::DoubleFilter, 1},
          {P::Frequency, 300},
          {P::Resonance, 3},
          {P::EffectDryWet, 80},
          {P::InputGain, 6},
          {P::OutputGain, -3}},
         {},
         false,
         120.0,
         0.0,
         staticTolerance},
        {"bandpass-envelope-free-sine-96k",
         96000.0,
         2,
         2048,
         {1024, 333},
         {{P::LfoSyncMode, 0},
          {P::FilterType, 2},
          {P::Frequency, 900},
          {P::Resonance, 9},
          {P::EnvelopeAmount, 70},
          {P::EnvelopeAttack, 2},
          {P::EnvelopeRelease, 80},
          {P::Sensibility, 6},
          {P::LfoAmount, 40},
          {P::LfoRate, 20},
          {P::LfoStereoPhase, 90}}},
        {"notch-double-free-triangle",
         48000.0,
         2,
         2048,
         oddBlocks,
         {{P::LfoSyncMode, 0},
          {P::FilterType, 3},
          {P::DoubleFilter, 1},
          {P::Frequency, 2000},
          {P::Resonance, -6},
          {P::EnvelopeAmount, -50},
          {P::EnvelopeAttack, 0},
          {P::LfoWaveform, 1},
          {P::LfoAmount, 80},
          {P::LfoRate, 15},
          {P::LfoStereoPhase, -60}}},
        {"lowpass-double-free-saw-half-mix",
         48000.0,
         2,
         2048,
         {256, 100},
         {{P::LfoSyncMode, 0},
          {P::DoubleFilter, 1},
          {P::Frequency, 600},
          {P::Resonance, 12},
          {P::LfoWaveform, 2},
          {P::LfoAmount, 60},
          {P::LfoRate, 12},
          {P::LfoStereoPhase, 180},
          {P::EffectDryWet, 50}}},
        {"highpass-free-inverse-saw",
         44100.0,
         2,
         2048,
         oddBlocks,
         {{P::LfoSyncMode, 0},
          {P::FilterType, 1},
          {P::Frequency, 400},
          {P::LfoWaveform, 3},
          {P::LfoAmount, 50},
          {P::LfoRate, 17},
          {P::LfoStereoPhase, -180},
          {P::EffectDryWet, 30}}},
        {"bandpass-double-free-square",
         48000.0,
         2,
         2048,
         {512},
         {{P::LfoSyncMode, 0},
          {P::FilterType, 2},
          {P::DoubleFilter, 1},
          {P::Frequency, 1500},
          {P::Resonance, 4},
          {P::LfoWaveform, 4},
          {P::LfoAmount, 70},
          {P::LfoRate, 10},
          {P::LfoStereoPhase, 0}}},
        {"notch-free-random-stereo",
         48000.0,
         2,
         2048,
         oddBlocks,
         {{P::LfoSyncMode, 0},
          {P::FilterType, 3},
          {P::Frequency, 700},
          {P::LfoWaveform, 5},
          {P::LfoAmount, 90},
          {P::LfoRate, 20},
          {P::LfoStereoPhase, 45}}},
        {"lowpass-free-random-negative-phase",
         96000.0,
         2,
         2048,
         {1000},
         {{P::LfoSyncMode, 0},
          {P::Frequency, 500},
          {P::Resonance, 10},
          {P::LfoWaveform, 5},
          {P::LfoAmount, 100},
          {P::LfoRate, 20},
          {P::LfoStereoPhase, -120}}},
        {"synced-sine-offset",
         48000.0,
         2,
         2048,
         oddBlocks,
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 14},
          {P::LfoAmount, 60},
          {P::LfoOffset, 25},
          {P::LfoStereoPhase, 90},
          {P::Frequency, 1000},
          {P::Resonance, 6}},
         {},
         true,
         180.0,
         3.5},
        {"synced-triangle-double",
         44100.0,
         2,
         2048,
         {512, 77},
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 12},
          {P::LfoWaveform, 1},
          {P::LfoAmount, 80},
          {P::LfoStereoPhase, -90},
          {P::DoubleFilter, 1},
          {P::Frequency, 800}},
         {},
         true,
         200.0,
         0.0},
        {"synced-saw-preroll",
         48000.0,
         2,
         2048,
         {300},
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 14},
          {P::LfoWaveform, 2},
          {P::LfoAmount, 50},
          {P::LfoStereoPhase, 30},
          {P::FilterType, 1},
          {P::Frequency, 500}},
         {},
         true,
         170.0,
         -0.1},
        {"synced-inverse-saw-bandpass",
         96000.0,
         2,
         2048,
         oddBlocks,
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 14},
          {P::LfoWaveform, 3},
          {P::LfoAmount, 40},
          {P::LfoOffset, 60},
          {P::FilterType, 2},
          {P::Resonance, 8},
          {P::Frequency, 1200}},
         {},
         true,
         190.0,
         7.0},
        {"synced-square-notch",
         48000.0,
         2,
         2048,
         {128},
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 14},
          {P::LfoWaveform, 4},
          {P::LfoAmount, 70},
          {P::LfoStereoPhase, -45},
          {P::FilterType, 3},
          {P::Frequency, 1500}},
         {},
         true,
         180.0,
         1.0},
        {"synced-random-stereo",
         48000.0,
         2,
         3072,
         oddBlocks,
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 14},
          {P::LfoWaveform, 5},
          {P::LfoAmount, 90},
          {P::LfoStereoPhase, 120},
          {P::Frequency, 900},
          {P::Resonance, 6}},
         {},
         true,
         180.0,
         0.0},
        {"synced-stopped-runs-free",
         48000.0,
         2,
         2048,
         {512},
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 14},
          {P::LfoWaveform, 0},
          {P::LfoAmount, 70},
          {P::LfoStereoPhase, 90},
          {P::Frequency, 800}},
         {},
         false,
         180.0,
         0.0},
        {"automation-ramps-and-switches",
         48000.0,
         2,
         4096,
         oddBlocks,
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 14},
          {P::LfoWaveform, 0},
          {P::LfoAmount, 30},
          {P::EnvelopeAmount, 40},
          {P::EnvelopeAttack, 1}},
         {{300, P::Frequency, 3000, 2000},
          {600, P::Resonance, 15, 0},
          {700, P::InputGain, 12, 900},
          {900, P::EffectDryWet, 0, 0},
          {1300, P::EffectDryWet, 100, 300},
          {1600, P::FilterType, 1, 0},
          {1800, P::LfoWaveform, 5, 0},
          {2000, P::DoubleFilter, 1, 0},
          {2200, P::OutputGain, -12, 700},
          {2400, P::EffectDryWet, 65, 0},
          {2600, P::LfoStereoPhase, -90, 1500},
          {2900, P::FilterType, 2, 0},
          {3100, P::LfoWaveform, 2, 0},
          {3300, P::Sensibility, 18, 600},
          {3500, P::LfoSyncMode, 0, 0}},
         true,
         180.0,
         0.0},
        {"mono-odd-blocks-44k",
         44100.0,
         1,
         3000,
         {1, 2, 255, 257, 511, 1023},
         {{P::LfoSyncMode, 0},
          {P::FilterType, 2},
          {P::LfoWaveform, 4},
          {P::LfoAmount, 50},
          {P::LfoRate, 13},
          {P::EnvelopeAmount, 30},
          {P::Frequency, 1000}}},
        {"silence-after-burst",
         48000.0,
         2,
         3072,
         {512},
         {{P::LfoSyncMode, 0}, {P::Resonance, 20}, {P::DoubleFilter, 1}, {P::Frequency, 200}},
         {},
         false,
         120.0,
         0.0,
         staticTolerance,
         512},
        {"dry-only",
         48000.0,
         2,
         1024,
         oddBlocks,
         {{P::LfoSyncMode, 0}, {P::EffectDryWet, 0}, {P::LfoAmount, 100}, {P::EnvelopeAmount, 100}, {P::Resonance, 24}},
         {},
         false,
         120.0,
         0.0,
         staticTolerance},
        // Synced shapes across a tempo change and a loop (the position jumps
        // back between two blocks).
        {"synced-sine-tempo-change-and-loop",
         48000.0,
         2,
         4096,
         oddBlocks,
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 11},
          {P::LfoAmount, 70},
          {P::LfoOffset, 15},
          {P::LfoStereoPhase, 60},
          {P::Frequency, 900},
          {P::Resonance, 6}},
         {},
         true,
         128.0,
         30.2,
         movingTolerance,
         SIZE_MAX,
         {{1400, 93.0, false, 0.0}, {2500, 0.0, true, 16.0}}},
        {"synced-random-loop-negative-phase",
         48000.0,
         2,
         4096,
         {256, 100, 37},
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 13},
          {P::LfoWaveform, 5},
          {P::LfoAmount, 90},
          {P::LfoStereoPhase, -100},
          {P::Frequency, 1100},
          {P::Resonance, 9}},
         {},
         true,
         140.0,
         9.3,
         movingTolerance,
         SIZE_MAX,
         {{1800, 0.0, true, 8.0}, {3000, 150.0, false, 0.0}}},
        {"synced-triangle-loop-96k",
         96000.0,
         2,
         4096,
         oddBlocks,
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 9},
          {P::LfoWaveform, 1},
          {P::LfoAmount, 80},
          {P::LfoOffset, 40},
          {P::LfoStereoPhase, 150},
          {P::FilterType, 2},
          {P::Frequency, 1300},
          {P::Resonance, 5}},
         {},
         true,
         110.0,
         62.9,
         movingTolerance,
         SIZE_MAX,
         {{2000, 0.0, true, 60.0}, {3000, 133.0, false, 0.0}}},
        {"synced-saw-loop-44k",
         44100.0,
         2,
         4096,
         {512, 77},
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 12},
          {P::LfoWaveform, 2},
          {P::LfoAmount, 50},
          {P::LfoStereoPhase, 45},
          {P::DoubleFilter, 1},
          {P::Frequency, 700}},
         {},
         true,
         97.0,
         11.0,
         movingTolerance,
         SIZE_MAX,
         {{1500, 0.0, true, 10.5}, {2800, 61.0, false, 0.0}}},
        {"synced-inverse-saw-loop-to-preroll",
         48000.0,
         2,
         4096,
         oddBlocks,
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 10},
          {P::LfoWaveform, 3},
          {P::LfoAmount, 60},
          {P::LfoOffset, 70},
          {P::LfoStereoPhase, -30},
          {P::FilterType, 1},
          {P::Frequency, 600}},
         {},
         true,
         175.0,
         1.2,
         movingTolerance,
         SIZE_MAX,
         {{2100, 0.0, true, -0.4}}},
        {"mono-synced-square-loop",
         44100.0,
         1,
         4096,
         {1, 2, 255, 257, 511, 1023},
         {{P::LfoSyncMode, 1},
          {P::LfoSyncRate, 12},
          {P::LfoWaveform, 4},
          {P::LfoAmount, 60},
          {P::EnvelopeAmount, 30},
          {P::Frequency, 1000}},
         {},
         true,
         160.0,
         3.7,
         movingTolerance,
         SIZE_MAX,
         {{1000, 75.0, false, 0.0}, {2200, 0.0, true, 0.0}}},
    };
    // No copy is made, so both tests read the same rows.
    return cases;
}

/** A small portable generator, so the input is the same on every platform. */
struct InputGenerator
{
    // The seed at first, then the last state produced; each call to next depends on it alone.
    uint32_t state;
    float next() noexcept
    {
        // Relies on unsigned arithmetic wrapping at 2^32, which is defined behaviour and the same
        // on every platform.
        state = state * 1664525u + 1013904223u;
        // Drops the low eight bits, the weakest ones in a generator of this kind. The 24 bits left
        // fit a float exactly, and 0 to 0xffffff maps onto -1 to 1 with both ends included.
        return (float) (state >> 8) / (float) 0xffffff * 2.0f - 1.0f;
    }
};

/** Noise with swelling bursts over a sine: the envelope has something to
    follow and the filter something to shape. */
std::vector<std::vector<float>> makeInput (const GoldenCase& c)
{
    std::vector<std::vector<float>> input ((size_t) c.channels, std::vector<float> (c.frames));
    for (int ch = 0; ch < c.channels; ++ch)
    {
        // A seed per channel, 12345 and then 13122, gives the two channels different noise, so
        // swapped or shared channel state shows up in the output.
        InputGenerator generator {12345u + (uint32_t) ch * 777u};
        // 110 Hz on the first channel and 220 Hz on the second.
        const double hz = 110.0 * (ch + 1);
        for (size_t i = 0; i < c.frames; ++i)
        {
            // Moves between 0 and 1 seven times a second and starts at 0.5. A case of 2048 frames
            // at 48 kHz lasts about 43 ms, so it sees roughly a third of one swell.
            const float swell = 0.5f + 0.5f * (float) std::sin (2.0 * M_PI * 7.0 * (double) i / c.rate);
            const float tone = 0.3f * (float) std::sin (2.0 * M_PI * hz * (double) i / c.rate);
            // Noise peaks at 0.8 and the tone at 0.3, so the sum can reach 1.1, slightly over full
            // scale. From silenceFrom on the samples are exactly zero, tone included.
            input[(size_t) ch][i] = i < c.silenceFrom ? 0.8f * swell * generator.next() + tone : 0.0f;
        }
    }
    return input;
}

/** The output channel by channel, then the monitor values after each block. */
std::vector<float> render (const GoldenCase& c)
{
    // A new kernel for each render, so filter, envelope and oscillator state cannot carry over
    // between cases.
    OrvaleFilterDSPKernel kernel;
    kernel.prepare (c.channels, c.rate);
    // The standard generator is shared by the whole process. Seeding it in every render keeps a
    // case independent of those run before it and of any test filter. The sequence that follows a
    // seed differs between C libraries.
    std::srand (20240611u); // the random shape's seed comes from the standard generator
    kernel.prepareBlocks();

    for (const auto& s : c.settings)
        kernel.setParameter ((uint64_t) s.index, s.value, 0);
    // The settings above were entered with ramp 0, the default 20 ms. At 48 kHz that is 960
    // frames, nearly half of a 2048-frame render, so settling comes after them and before the
    // first block.
    kernel.settleSmoothers();

    // Holds the input now and the output once the loop has passed over it.
    auto audio = makeInput (c);
    std::vector<float> monitors;
    // Cursor into the automation list; it only moves forward, so each change is entered at most
    // once.
    size_t nextEvent = 0, block = 0;

    kernel.transportInfo.isPlaying = c.playing;

    // The song position runs on from the last change (or the start) at the
    // tempo in force.
    double bpm = c.bpm, anchorPpq = c.startPpq;
    size_t anchorFrame = 0, nextChange = 0;
    // Captures by reference, so it follows the anchor and tempo as they change. The subtraction is
    // unsigned: frame must not lie before anchorFrame.
    auto ppqAt = [&] (size_t frame) { return anchorPpq + (double) (frame - anchorFrame) / c.rate * bpm / 60.0; };

    for (size_t offset = 0; offset < c.frames; ++block)
    {
        // The last block is cut so that exactly c.frames frames are processed.
        const size_t n = std::min (c.blockSizes[block % c.blockSizes.size()], c.frames - offset);
        // Enters all changes that have come due, in list order. With oddBlocks the starts near
        // there are 805 and 1805, so changes listed at 900, 1300, 1600 and 1800 all go in together
        // at 1805; where two concern the same parameter, the later one is entered last.
        for (; nextEvent < c.automation.size() && c.automation[nextEvent].frame <= offset; ++nextEvent)
        {
            const auto& e = c.automation[nextEvent];
            kernel.setParameter ((uint64_t) e.index, e.value, e.ramp);
        }
        for (; nextChange < c.transport.size() && c.transport[nextChange].frame <= offset; ++nextChange)
        {
            const auto& t = c.transport[nextChange];
            // Must run before the anchor frame and tempo change, since ppqAt still needs the old
            // ones. With oddBlocks at 48 kHz, a start of 30.2 at 128 bpm and a change listed at
            // 1400, the block at 1805 gives 30.2 + 1805 / 48000 * 128 / 60 = 30.28, and the new
            // tempo counts from there. Moving anchorFrame first would drop the elapsed part and
            // throw the position back to 30.2.
            anchorPpq = t.jump ? t.ppq : ppqAt (offset);
            anchorFrame = offset;
            if (t.bpm > 0.0)
                bpm = t.bpm;
        }

        kernel.transportInfo.bpm = bpm;
        // The position of the block's first frame, given anew for every block. It may be negative
        // before the song starts: from -0.1 at 170 bpm and 48 kHz, the block at frame 1800 is the
        // first past zero, at 0.00625.
        kernel.transportInfo.ppqPosition = ppqAt (offset);
        // Input and output share these pointers, so the kernel runs in place. The array lives only
        // for this pass of the loop and has to be set again for the next block. A mono case has no
        // second buffer, hence the null.
        float* pointers[2] = {audio[0].data() + offset, c.channels > 1 ? audio[1].data() + offset : nullptr};
        kernel.inputs[0] = pointers;
        kernel.outputs[0] = pointers;
        kernel.process (n);

        // Read after process, so the values belong to the block just rendered. Six are stored for
        // mono cases too, which keeps the group size independent of the channel count.
        for (const auto& m : monitoredValues)
            monitors.push_back (m.slot < (m.index == P::EnvelopeMeter || m.index == P::LfoMeter ? 2 : 1)
                                    ? kernel.monitorValues[(size_t) m.index][m.slot].load()
                                    : 0.0f);
        offset += n;
    }

    std::vector<float> result;
    for (const auto& channel : audio)
        result.insert (result.end(), channel.begin(), channel.end());
    // For two channels of 2048 frames in seven blocks this makes 4096 samples and 42 monitor
    // values, 4138 floats in all. The block sizes thus affect the file length as well as the
    // sound.
    result.insert (result.end(), monitors.begin(), monitors.end());
    return result;
}

std::string goldenPath (const GoldenCase& c)
{
    // ORVALE_GOLDEN_DIR has to be defined by the build as a string.
    return std::string (ORVALE_GOLDEN_DIR) + "/" + c.name + ".f32";
}

std::vector<float> readGolden (const std::string& path)
{
    // Opening at the end lets tellg give the file size; the seek back to 0 must come before the
    // read.
    std::ifstream file (path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened gives an empty vector, which the size check in the test then
    // reports.
    if (!file)
        return {};
    // Whole floats only: the integer division drops any odd bytes at the end.
    std::vector<float> values ((size_t) file.tellg() / sizeof (float));
    file.seekg (0);
    file.read (reinterpret_cast<char*> (values.data()), (std::streamsize) (values.size() * sizeof (float)));
    return values;
}

bool writeMode()
{
    const char* flag = std::getenv ("ORVALE_WRITE_GOLDEN");
    // Only the exact text 1 turns writing on. The null check comes first because a string must not
    // be built from a null pointer.
    return flag != nullptr && std::string (flag) == "1";
}
} // namespace

TEST (GoldenRender, KernelMatchesTheRecordedRenders)
{
    for (const auto& c : goldenCases())
    {
        SCOPED_TRACE (c.name);
        // Rendered the same way for both modes, so what gets written is what a later run compares.
        const auto rendered = render (c);
        const auto path = goldenPath (c);

        if (writeMode())
        {
            std::ofstream file (path, std::ios::binary | std::ios::trunc);
            file.write (reinterpret_cast<const char*> (rendered.data()),
                        (std::streamsize) (rendered.size() * sizeof (float)));
            ASSERT_TRUE (file.good()) << "could not write " << path;
            // Nothing is compared in write mode; a passing run only means the files were written.
            continue;
        }

        const auto golden = readGolden (path);
        // Guards the indexing of golden below. Being an ASSERT it ends the test at once, so later
        // cases are not run, whereas a tolerance failure lets the loop go on.
        ASSERT_EQ (golden.size(), rendered.size()) << "missing or foreign file " << path;

        // Where the audio ends and the monitor values begin in the flat vector.
        const size_t audioCount = (size_t) c.channels * c.frames;
        size_t worstIndex = 0;
        float worst = 0.0f;
        for (size_t i = 0; i < rendered.size(); ++i)
        {
            // Monitor values are in notes and dB: compare them relative to their size.
            const float scale = i < audioCount ? 1.0f : std::max (1.0f, std::fabs (golden[i]));
            // Samples are judged by absolute error. A monitor value of 80 may be off by 80 times
            // the tolerance, 8e-4 at 1e-5, while one below 1 in size is judged like a sample.
            const float error = std::fabs (rendered[i] - golden[i]) / scale;
            // Written as a negation so that a NaN error, for which every comparison is false, also
            // enters.
            if (!(error <= worst))
            {
                // Stored as infinity because a NaN kept here would make each later error look like
                // a new worst. Infinity exceeds any tolerance, so the case fails.
                worst = std::isnan (error) ? HUGE_VALF : error;
                worstIndex = i;
            }
        }
        // The printed number is a flat index. With 2048 frames, sample 3000 is frame 952 of the
        // second channel; monitor value 15 is the fourth entry of monitoredValues in the third
        // block, since 15 = 2 * 6 + 3.
        EXPECT_LE (worst, c.tolerance) << (worstIndex < audioCount ? "sample " : "monitor value ")
                                       << (worstIndex < audioCount ? worstIndex : worstIndex - audioCount) << ": "
                                       << rendered[worstIndex] << " instead of " << golden[worstIndex];
    }
}

TEST (GoldenRender, RendersAreRepeatable)
{
    // The comparison above means something only if a render depends on nothing
    // but its case: run one with every moving part twice.
    const auto& c = goldenCases()[16];
    // The case is chosen by position, so a row inserted before it would silently select another
    // one; the name check catches that.
    ASSERT_EQ (std::string (c.name), "automation-ramps-and-switches");
    // Exact equality with no tolerance, and a NaN anywhere would fail it because NaN never equals
    // itself. Both renders run in one process, so this also covers the reseeding inside render.
    EXPECT_EQ (render (c), render (c));
}
