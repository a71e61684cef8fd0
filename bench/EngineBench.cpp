#include "dsp/BiquadFilter.h"
#include "dsp/OrvaleFilterDSPKernel.h"
#include "params/OrvaleFilterParameterList.h"

#include <benchmark/benchmark.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <cmath>
#include <random>
#include <vector>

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

std::vector<float> noise (size_t n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = d (generator);
    return v;
}

void configureKernel (OrvaleFilterDSPKernel& kernel, bool doubleFilter)
{
    kernel.prepare (2, rate);
    kernel.prepareBlocks();
    auto set = [&] (int index, float value) { kernel.setParameter ((uint64_t) index, value, 0); };
    set (P::EnvelopeAmount, 60.0f);
    set (P::LfoAmount, 50.0f);
    set (P::LfoSyncMode, 0.0f);
    set (P::LfoRate, 3.0f);
    set (P::LfoStereoPhase, 90.0f);
    set (P::Resonance, 6.0f);
    set (P::InputGain, 3.0f);
    set (P::EffectDryWet, 80.0f);
    set (P::DoubleFilter, doubleFilter ? 1.0f : 0.0f);
}

/** The whole kernel on a 512-sample stereo block at 48 kHz with the envelope
    and LFO modulating the cutoff (coefficients recomputed every 8 samples). */
void KernelStereoBlock (benchmark::State& state)
{
    OrvaleFilterDSPKernel kernel;
    configureKernel (kernel, state.range (0) != 0);

    // The same input every block, into separate output buffers.
    auto inLeft = noise (blockSize, 1), inRight = noise (blockSize, 2);
    std::vector<float> outLeft (blockSize), outRight (blockSize);
    float* ins[2] = {inLeft.data(), inRight.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    kernel.inputs[0] = ins;
    kernel.outputs[0] = outs;

    for (auto _ : state)
    {
        kernel.process (blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::ClobberMemory();
    }

    // Fraction of the block's real-time budget (10.67 ms at 48 kHz) one block takes.
    state.counters["realtime_fraction"] =
        benchmark::Counter ((double) state.iterations() * (double) blockSize / rate,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (KernelStereoBlock)->Arg (0)->Arg (1)->ArgName ("double");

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

/** One biquad section with settled inputs: one comparison per segment. */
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
