#include "dsp/BiquadCoefficients.h"
#include "dsp/BiquadFilter.h"
#include "dsp/KernelRunner.h"
#include "dsp/Lfo.h"
#include "dsp/OrvaleFilterDSPKernel.h"
#include "params/OrvaleFilterParameterList.h"

#include <benchmark/benchmark.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <cmath>
#include <limits>
#include <random>
#include <vector>

/*  The engine's cost on 512 stereo frames at 48 kHz: one block, except for the
    block size sweep, which covers 4096 frames and is scaled by its name.

    Baseline_StereoBiquad is the floor of this work: one plain biquad section
    per channel with fixed coefficients, written the obvious way. Every Kernel_*
    case is read as a ratio to it, measured in the same run (scripts/bench
    prints the table), so the figures compare across machines. */

using P = OrvaleFilterParameterList;

namespace
{
/** The processor flushes denormals while it processes; so does the benchmark. */
struct FlushDenormals
{
    FlushDenormals()
    {
#if defined(__SSE__)
        _mm_setcsr (_mm_getcsr() | 0x8040);
#endif
    }
} flushDenormals;

constexpr double rate = 48000.0;
constexpr size_t blockSize = 512;

std::vector<float> noise (size_t n, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> d (-amplitude, amplitude);
    std::vector<float> v (n);
    for (auto& x : v)
        x = d (generator);
    return v;
}

void addRealtimeCounter (benchmark::State& state, size_t framesPerIteration = blockSize)
{
    // Fraction of the real-time budget (10.67 ms per 512 frames at 48 kHz) the work takes.
    state.counters["realtime_fraction"] =
        benchmark::Counter ((double) state.iterations() * (double) framesPerIteration / rate,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Transposed direct form II, float state, fixed 800 Hz Butterworth lowpass
    coefficients, one channel after the other. */
void Baseline_StereoBiquad (benchmark::State& state)
{
    BiquadCoefficients c;
    c.sampleRate = (float) rate;
    c.computeCoefficients (800.0f, -3.0f, 0.0f, BiquadType::Lowpass);
    const float b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;

    auto left = noise (blockSize, 1), right = noise (blockSize, 2);
    std::vector<float> outLeft (blockSize), outRight (blockSize);
    const float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    float z1[2] = {}, z2[2] = {};

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            for (size_t i = 0; i < blockSize; ++i)
            {
                const float x = ins[ch][i];
                const float y = b0 * x + z1[ch];
                z1[ch] = b1 * x - a1 * y + z2[ch];
                z2[ch] = b2 * x - a2 * y;
                outs[ch][i] = y;
            }
        }
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
        benchmark::ClobberMemory();
    }
    addRealtimeCounter (state);
}
BENCHMARK (Baseline_StereoBiquad);

using Settings = std::vector<std::pair<int, float>>;

/** A prepared stereo kernel at the given settings (no ramps), fed from its own
    input buffers into separate outputs, as the processor drives it. */
struct KernelRig
{
    OrvaleFilterDSPKernel kernel;
    std::vector<float> inLeft = noise (blockSize, 1), inRight = noise (blockSize, 2);
    std::vector<float> outLeft = std::vector<float> (blockSize), outRight = std::vector<float> (blockSize);
    float* ins[2] = {inLeft.data(), inRight.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};

    explicit KernelRig (const Settings& settings)
    {
        kernel.prepare (2, rate);
        kernel.prepareBlocks();
        for (const auto& [index, value] : settings)
            kernel.setParameter ((uint64_t) index, value, 0);
        kernel.settleSmoothers();
        kernel.inputs[0] = ins;
        kernel.outputs[0] = outs;
    }

    void process (size_t frames = blockSize)
    {
        kernel.process (frames);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::ClobberMemory();
    }

    /** The host's transport playing at 120 bpm in 4/4, as the synced LFO
        needs it; advance() moves it on by one block. */
    void play()
    {
        kernel.transportInfo.bpm = 120.0;
        kernel.transportInfo.isPlaying = true;
        kernel.transportInfo.ppqPosition = 0.0;
    }

    void advance (size_t frames)
    {
        // A 16-bar loop keeps the positions in the range of a real song.
        auto& ppq = kernel.transportInfo.ppqPosition;
        ppq += (double) frames / rate * (kernel.transportInfo.bpm / 60.0);
        if (ppq >= 64.0)
            ppq -= 64.0;
    }
};

void runKernel (benchmark::State& state, const Settings& settings)
{
    KernelRig rig (settings);
    for (auto _ : state)
        rig.process();
    addRealtimeCounter (state);
}

/** The kernel driven through the processor's runner: the exact mode passes
    blocks straight through; HQ runs the kernel on its 256-sample grid behind
    a FIFO with the saturation at eight times the rate. */
struct RunnerRig : KernelRig
{
    KernelRunner runner {kernel};

    RunnerRig (const Settings& settings, bool highQuality)
        : KernelRig (settings)
    {
        runner.setHighQuality (highQuality);
        runner.prepare (rate);
    }

    void process()
    {
        runner.process (blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::ClobberMemory();
    }
};

void runHighQuality (benchmark::State& state, const Settings& settings)
{
    RunnerRig rig (settings, true);
    for (auto _ : state)
        rig.process();
    addRealtimeCounter (state);
}

/** Envelope and LFO moving the cutoff every sample, resonance, 80 % wet. */
Settings fullModulation (bool doubleFilter)
{
    return {{P::EnvelopeAmount, 60.0f}, {P::LfoAmount, 50.0f},   {P::LfoSyncMode, 0.0f},
            {P::LfoRate, 3.0f},         {P::LfoStereoPhase, 90}, {P::Resonance, 6.0f},
            {P::InputGain, 3.0f},       {P::EffectDryWet, 80},   {P::DoubleFilter, doubleFilter ? 1.0f : 0.0f}};
}

/** A fresh instance: no modulation, 100 % wet, meters running. */
void Kernel_Default (benchmark::State& state)
{
    runKernel (state, {});
}
BENCHMARK (Kernel_Default);

/** The defaults with a NaN in every block: the guard's clean-up path. */
void Kernel_DefaultNaNEveryBlock (benchmark::State& state)
{
    KernelRig rig ({});
    rig.inLeft[100] = std::numeric_limits<float>::quiet_NaN();
    for (auto _ : state)
        rig.process();
    addRealtimeCounter (state);
}
BENCHMARK (Kernel_DefaultNaNEveryBlock);

void Kernel_FullModulation (benchmark::State& state)
{
    runKernel (state, fullModulation (false));
}
BENCHMARK (Kernel_FullModulation);

/** HQ at a fresh instance's settings. */
void Kernel_HqDefault (benchmark::State& state)
{
    runHighQuality (state, {});
}
BENCHMARK (Kernel_HqDefault);

/** HQ with the envelope and LFO moving the cutoff, resonance, 80 % wet. */
void Kernel_HqFullModulation (benchmark::State& state)
{
    runHighQuality (state, fullModulation (false));
}
BENCHMARK (Kernel_HqFullModulation);

void Kernel_FullModulationDouble (benchmark::State& state)
{
    runKernel (state, fullModulation (true));
}
BENCHMARK (Kernel_FullModulationDouble);

/** Full modulation with the envelope following a stereo sidechain key instead
    of the input: the same follower on another buffer, so it should cost what
    Kernel_FullModulation costs. */
void Kernel_FullModulationKeyed (benchmark::State& state)
{
    KernelRig rig (fullModulation (false));
    std::vector<float> keyLeft = noise (blockSize, 3), keyRight = noise (blockSize, 4);
    float* keys[2] = {keyLeft.data(), keyRight.data()};
    rig.kernel.inputs.resize (2);
    rig.kernel.inputs[1] = keys;
    for (auto _ : state)
        rig.process();
    addRealtimeCounter (state);
}
BENCHMARK (Kernel_FullModulationKeyed);

/** The same with a mono key feeding both channels' envelopes. */
void Kernel_FullModulationMonoKey (benchmark::State& state)
{
    KernelRig rig (fullModulation (false));
    std::vector<float> key = noise (blockSize, 3);
    float* keys[2] = {key.data(), nullptr};
    rig.kernel.inputs.resize (2);
    rig.kernel.inputs[1] = keys;
    for (auto _ : state)
        rig.process();
    addRealtimeCounter (state);
}
BENCHMARK (Kernel_FullModulationMonoKey);

/** Full modulation with the LFO synced to the playing transport (its default
    mode) instead of running free. */
void Kernel_FullModulationSynced (benchmark::State& state)
{
    auto settings = fullModulation (false);
    settings.push_back ({P::LfoSyncMode, 1.0f});
    KernelRig rig (settings);
    rig.play();
    for (auto _ : state)
    {
        rig.process();
        rig.advance (blockSize);
    }
    addRealtimeCounter (state);
}
BENCHMARK (Kernel_FullModulationSynced);

/** LfoAmount 50 and otherwise the defaults (the LFO synced at 4 bars), with
    the transport playing. */
void Kernel_SyncedLfo (benchmark::State& state, int shape)
{
    KernelRig rig ({{P::LfoAmount, 50.0f}, {P::LfoWaveform, (float) shape}});
    rig.play();
    for (auto _ : state)
    {
        rig.process();
        rig.advance (blockSize);
    }
    addRealtimeCounter (state);
}

/** The same shapes running free at the default 1 Hz: what the synced ones are
    measured against. */
void Kernel_FreeLfo (benchmark::State& state, int shape)
{
    runKernel (state, {{P::LfoAmount, 50.0f}, {P::LfoWaveform, (float) shape}, {P::LfoSyncMode, 0.0f}});
}

#define ORVALE_LFO_SHAPE_CASES(name, shape)                                                                            \
    BENCHMARK_CAPTURE (Kernel_SyncedLfo, name, shape);                                                                 \
    BENCHMARK_CAPTURE (Kernel_FreeLfo, name, shape)

ORVALE_LFO_SHAPE_CASES (sine, LfoShape::Sine);
ORVALE_LFO_SHAPE_CASES (triangle, LfoShape::Triangle);
ORVALE_LFO_SHAPE_CASES (saw, LfoShape::Saw);
ORVALE_LFO_SHAPE_CASES (inverse_saw, LfoShape::InverseSaw);
ORVALE_LFO_SHAPE_CASES (square, LfoShape::Square);
ORVALE_LFO_SHAPE_CASES (random, LfoShape::Random);

/** The synced sine at amount 50 over the same 4096 frames in host blocks of
    64, 512 and 1024 (scripts/bench scales it to 512 frames by the name). */
void Kernel_SyncedLfoBlockSize (benchmark::State& state)
{
    const auto block = (size_t) state.range (0);
    const auto frames = (size_t) state.range (1);
    KernelRig rig ({{P::LfoAmount, 50.0f}});
    std::vector<float> inLeft = noise (frames, 1), inRight = noise (frames, 2);
    std::vector<float> outLeft (frames), outRight (frames);
    rig.play();
    for (auto _ : state)
    {
        for (size_t offset = 0; offset < frames; offset += block)
        {
            float* ins[2] = {inLeft.data() + offset, inRight.data() + offset};
            float* outs[2] = {outLeft.data() + offset, outRight.data() + offset};
            rig.kernel.inputs[0] = ins;
            rig.kernel.outputs[0] = outs;
            rig.process (block);
            rig.advance (block);
        }
    }
    benchmark::DoNotOptimize (outRight.data());
    addRealtimeCounter (state, frames);
}
BENCHMARK (Kernel_SyncedLfoBlockSize)
    ->ArgNames ({"block", "frames"})
    ->Args ({64, 4096})
    ->Args ({512, 4096})
    ->Args ({1024, 4096});

/** Default settings, 0 % wet: the output is the input. */
void Kernel_DryOnly (benchmark::State& state)
{
    runKernel (state, {{P::EffectDryWet, 0.0f}});
}
BENCHMARK (Kernel_DryOnly);

/** Default settings with a settled partial mix (both gains applied). */
void Kernel_SettledMix (benchmark::State& state)
{
    runKernel (state, {{P::EffectDryWet, 70.0f}});
}
BENCHMARK (Kernel_SettledMix);

/** A loud burst every 32 blocks and silence in between, through a resonant
    filter at the default mix: the tails pass through the denormal range. */
void Kernel_SilenceAfterBurst (benchmark::State& state)
{
    KernelRig rig ({{P::Resonance, 18.0f}, {P::Frequency, 200.0f}});
    const auto burstLeft = noise (blockSize, 5, 1.0f), burstRight = noise (blockSize, 6, 1.0f);
    const std::vector<float> silence (blockSize, 0.0f);

    size_t block = 0;
    for (auto _ : state)
    {
        const bool burst = block++ % 32 == 0;
        // The kernel copies its input before it writes; rewriting it here is
        // a small, equal cost for every block.
        std::copy_n ((burst ? burstLeft : silence).data(), blockSize, rig.inLeft.data());
        std::copy_n ((burst ? burstRight : silence).data(), blockSize, rig.inRight.data());
        rig.process();
    }
    addRealtimeCounter (state);
}
BENCHMARK (Kernel_SilenceAfterBurst);

/** One biquad section on a 512-sample block with the cutoff changing every
    sample, so the coefficients are recomputed every 8 samples. */
void BiquadModulatedBlock (benchmark::State& state)
{
    BiquadFilter filter;
    filter.setType (BiquadType::Lowpass);
    filter.controlInterval = 8;
    filter.prepare (1, rate);

    std::vector<float> cutoff (blockSize), resonance (blockSize, 3.0f);
    for (size_t i = 0; i < blockSize; ++i)
        cutoff[i] = 400.0f * std::exp (0.004f * (float) i);
    BiquadFilterParameters parameters;
    parameters.frequencyRun = cutoff.data();
    parameters.resonanceRun = resonance.data();

    auto signal = noise (blockSize, 3);
    for (auto _ : state)
    {
        filter.process (signal.data(), blockSize, 0, parameters);
        benchmark::DoNotOptimize (signal.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BiquadModulatedBlock);

/** One biquad section with settled inputs: one comparison per step. */
void BiquadSettledBlock (benchmark::State& state)
{
    BiquadFilter filter;
    filter.setType (BiquadType::Lowpass);
    filter.controlInterval = 8;
    filter.prepare (1, rate);

    std::vector<float> cutoff (blockSize, 800.0f), resonance (blockSize, 3.0f);
    BiquadFilterParameters parameters;
    parameters.frequencyRun = cutoff.data();
    parameters.resonanceRun = resonance.data();

    auto signal = noise (blockSize, 4);
    for (auto _ : state)
    {
        filter.process (signal.data(), blockSize, 0, parameters);
        benchmark::DoNotOptimize (signal.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BiquadSettledBlock);
} // namespace
