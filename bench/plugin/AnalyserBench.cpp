// The audio thread's cost of the pad's spectrum: the processor's block with
// no editor reading (nothing is copied) and with one reading (the tap copies
// the input and the output into its FIFO), both against the bare kernel at
// its defaults, measured in the same run (scripts/bench --spectrum).

#include "dsp/OrvaleFilterDSPKernel.h"
#include "processor/FilterProcessor.h"
#include "processor/AnalyserTap.h"

#include "TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

constexpr int noiseBlocks = 64;

/** Noise for every case alike: each block copies the next of 64 prepared blocks (the copy is timed in every case). */
struct NoiseSource
{
    NoiseSource()
        : samples ((size_t) (noiseBlocks * blockSize * 2))
    {
        juce::Random random (1);
        for (auto& s : samples)
            s = 0.2f * (random.nextFloat() - 0.5f);
    }

    void fill (float* left, float* right)
    {
        const float* source = samples.data() + (size_t) (next * blockSize * 2);
        std::copy (source, source + blockSize, left);
        std::copy (source + blockSize, source + 2 * blockSize, right);
        next = (next + 1) % noiseBlocks;
    }

    std::vector<float> samples;
    int next = 0;
};

void Spectrum_BareKernel (benchmark::State& state)
{
    OrvaleFilterDSPKernel kernel;
    kernel.prepare (2, sampleRate);
    kernel.prepareBlocks();
    std::vector<float> left (blockSize), right (blockSize);
    NoiseSource noise;
    float* channels[2] = {left.data(), right.data()};
    kernel.inputs[0] = channels;
    kernel.outputs[0] = channels;

    for (auto _ : state)
    {
        noise.fill (left.data(), right.data());
        kernel.process (blockSize);
        benchmark::DoNotOptimize (left.data());
    }
}

/** The processor's block; with reading set, a second thread drains the tap
    every 16 ms as the editor's timer does (its time is not counted). */
void runProcessor (benchmark::State& state, bool reading)
{
    FilterProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto& tap = processor.getAnalyserTap();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    NoiseSource noise;

    std::atomic<bool> running {true};
    std::thread reader;
    if (reading)
    {
        tap.attachReader();
        reader = std::thread (
            [&]
            {
                std::vector<float> input (AnalyserTap::capacity), output (AnalyserTap::capacity);
                while (running)
                {
                    tap.read (input.data(), output.data(), AnalyserTap::capacity);
                    std::this_thread::sleep_for (std::chrono::milliseconds (16));
                }
            });
    }

    for (auto _ : state)
    {
        noise.fill (buffer.getWritePointer (0), buffer.getWritePointer (1));
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    running = false;
    if (reader.joinable())
        reader.join();
    if (reading)
    {
        state.counters["dropped"] = (double) tap.getDroppedFrames();
        tap.detachReader();
    }
}

void Spectrum_ProcessorEditorClosed (benchmark::State& state)
{
    runProcessor (state, false);
}

void Spectrum_ProcessorEditorOpen (benchmark::State& state)
{
    runProcessor (state, true);
}
} // namespace

BENCHMARK (Spectrum_BareKernel);
BENCHMARK (Spectrum_ProcessorEditorClosed);
BENCHMARK (Spectrum_ProcessorEditorOpen);

int main (int argc, char** argv)
{
    // The processor reads and writes per-user files: keep them out of the real home.
    const TemporaryHome home ("orvale-bench-home");

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
