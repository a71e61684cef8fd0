#include "HostedFilter.h"
#include "dsp/OrvaleFilterDSPKernel.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

/*  What the VST 3 wrapper adds to the kernel: the built bundle loaded through
    JUCE's VST 3 hosting as a DAW loads it, one 512-sample stereo block per
    iteration at the default settings, against the bare kernel at the same
    settings in the same run. The hosted figure includes the host side of the
    VST 3 call as well, so it is an upper bound on the wrapper's own cost.
    scripts/bench --wrapper prints the ratio. */

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

std::vector<float> noise (size_t n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = d (generator);
    return v;
}

void Wrapper_DefaultHostedBundle (benchmark::State& state)
{
    HostedFilter hosted (rate, blockSize, 2);
    if (!hosted.isLoaded())
    {
        state.SkipWithError (hosted.getError().toRawUTF8());
        return;
    }
    hosted.settle();

    const auto left = noise (blockSize, 1), right = noise (blockSize, 2);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        // The host hands over fresh input every block; so does the kernel case.
        buffer.copyFrom (0, 0, left.data(), blockSize);
        buffer.copyFrom (1, 0, right.data(), blockSize);
        hosted.instance().processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (Wrapper_DefaultHostedBundle);

void Wrapper_DefaultBareKernel (benchmark::State& state)
{
    // The processor flushes denormals while it processes; the kernel alone
    // runs with the same mode.
    juce::ScopedNoDenormals noDenormals;
    OrvaleFilterDSPKernel kernel;
    kernel.prepare (2, rate);
    kernel.prepareBlocks();

    const auto left = noise (blockSize, 1), right = noise (blockSize, 2);
    juce::AudioBuffer<float> buffer (2, blockSize);
    float* pointers[2] = {buffer.getWritePointer (0), buffer.getWritePointer (1)};
    kernel.inputs[0] = pointers;
    kernel.outputs[0] = pointers;
    for (auto _ : state)
    {
        buffer.copyFrom (0, 0, left.data(), blockSize);
        buffer.copyFrom (1, 0, right.data(), blockSize);
        kernel.process (blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (Wrapper_DefaultBareKernel);

} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    const auto home = HostedFilter::useTemporaryHome ("orvale-wrapper-bench");
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        juce::DeletedAtShutdown::deleteAll();
    }
    home.deleteRecursively();
    return 0;
}
