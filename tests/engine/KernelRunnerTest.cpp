#include "dsp/KernelRunner.h"
#include "dsp/OrvaleFilterDSPKernel.h"
#include "params/OrvaleFilterParameterList.h"

#include "AllocationCounter.h"
#include "DspTestSignals.h"
#include "AliasMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using P = OrvaleFilterParameterList;

namespace
{
constexpr double rate = 44100.0;

using Settings = std::vector<std::pair<int, float>>;

std::vector<float> noiseBursts (size_t n, unsigned seed, float amplitude)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> d (-amplitude, amplitude);
    std::vector<float> out (n);
    for (size_t i = 0; i < n; ++i)
        out[i] = (i / 1500) % 3 == 0 ? d (generator) : 0.1f * d (generator);
    return out;
}

/** Envelope, synced LFO with a stereo phase, resonance and drive: everything
    that works per control block moves. */
Settings movingSettings()
{
    return {{P::EnvelopeAmount, 60.0f}, {P::LfoAmount, 50.0f},      {P::LfoSyncMode, 1.0f},
            {P::LfoSyncRate, 2.0f},     {P::LfoStereoPhase, 90.0f}, {P::Resonance, 6.0f},
            {P::InputGain, 6.0f},       {P::EffectDryWet, 80.0f}};
}

/** A stereo kernel (and its runner) fed as a host feeds the processor: blocks
    of the given sizes (cycled), the transport playing at 120 bpm from bar 1,
    a stereo key on the second bus when one is given. */
struct Host
{
    OrvaleFilterDSPKernel kernel;
    KernelRunner runner {kernel};
    std::vector<float> left, right, keyLeft, keyRight;
    float* mainPointers[2] = {};
    float* keyPointers[2] = {};
    float* outPointers[2] = {};

    Host (const Settings& settings, bool highQuality, size_t length, bool keyed)
    {
        runner.setHighQuality (highQuality);
        kernel.prepare (2, rate);
        kernel.prepareBlocks();
        for (const auto& [index, value] : settings)
            kernel.setParameter ((uint64_t) index, value, 0);
        kernel.settleSmoothers();
        runner.prepare (rate);

        left = noiseBursts (length, 1, 0.5f);
        right = noiseBursts (length, 2, 0.5f);
        if (keyed)
        {
            keyLeft = noiseBursts (length, 3, 0.8f);
            keyRight = noiseBursts (length, 4, 0.8f);
            kernel.inputs.resize (2);
        }
    }

    void transportAt (size_t frame)
    {
        kernel.transportInfo.bpm = 120.0;
        kernel.transportInfo.isPlaying = true;
        kernel.transportInfo.ppqPosition = (double) frame / rate * 2.0;
    }

    void point (size_t frame)
    {
        mainPointers[0] = outPointers[0] = left.data() + frame;
        mainPointers[1] = outPointers[1] = right.data() + frame;
        kernel.inputs[0] = mainPointers;
        kernel.outputs[0] = outPointers;
        if (!keyLeft.empty())
        {
            keyPointers[0] = keyLeft.data() + frame;
            keyPointers[1] = keyRight.data() + frame;
            kernel.inputs[1] = keyPointers;
        }
    }

    /** Runs everything through the runner (or straight through the kernel). */
    void render (const std::vector<size_t>& blocks, bool direct = false,
                 const std::function<void (size_t)>& beforeBlock = {})
    {
        size_t k = 0;
        for (size_t frame = 0; frame < left.size(); ++k)
        {
            const size_t n = std::min (blocks[k % blocks.size()], left.size() - frame);
            if (beforeBlock)
                beforeBlock (frame);
            point (frame);
            transportAt (frame);
            if (direct)
                kernel.process (n);
            else
                runner.process (n);
            frame += n;
        }
    }

    std::vector<float> output() const
    {
        auto out = left;
        out.insert (out.end(), right.begin(), right.end());
        return out;
    }
};

std::vector<float> render (const Settings& settings, bool highQuality, const std::vector<size_t>& blocks,
                           size_t length, bool keyed, bool direct = false)
{
    Host host (settings, highQuality, length, keyed);
    host.render (blocks, direct);
    return host.output();
}

/** The largest difference between two renders (both channels, one after the
    other), a read shift samples later than b within each channel. */
float maxDifference (const std::vector<float>& a, const std::vector<float>& b, size_t shift = 0)
{
    const size_t length = a.size() / 2;
    float worst = 0.0f;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = shift; i < length; ++i)
            worst = std::max (worst, std::abs (a[c * length + i] - b[c * length + i - shift]));
    return worst;
}

const std::vector<std::vector<size_t>> hostBlockTable = {{1},    {32},   {64},  {256},
                                                         {1000}, {1024}, {4096}, {17, 500, 3, 1024, 255, 4096, 1, 64}};

std::string describe (const std::vector<size_t>& blocks)
{
    std::string text;
    for (auto b : blocks)
        text += std::to_string (b) + " ";
    return text;
}
} // namespace

TEST (KernelRunner, HighQualityOutputIsTheSameAtEveryHostBlockSize)
{
    constexpr size_t length = 3 * 4096;
    for (bool keyed : {false, true})
    {
        const auto reference = render (movingSettings(), true, {256}, length, keyed);
        for (const auto& blocks : hostBlockTable)
            EXPECT_LE (maxDifference (render (movingSettings(), true, blocks, length, keyed), reference), 1e-6f)
                << "blocks " << describe (blocks) << (keyed ? "with a key" : "");
    }

    // Without it the same settings do depend on the host's blocks: the table
    // above would catch a runner that passed the blocks through.
    EXPECT_GT (maxDifference (render (movingSettings(), false, {64}, length, false),
                              render (movingSettings(), false, {1024}, length, false)),
               1e-3f);
}

TEST (KernelRunner, HighQualityIsTheKernelOnA256SampleGridOneGridLate)
{
    constexpr size_t length = 3 * 4096;
    Host direct (movingSettings(), false, length, true);
    direct.kernel.setOversampledSaturation (true);
    direct.render ({256}, true);
    const auto expected = direct.output();

    const auto viaRunner = render (movingSettings(), true, {1000}, length, true);
    EXPECT_LE (maxDifference (viaRunner, expected, KernelRunner::gridSize), 1e-6f);
    for (size_t i = 0; i < KernelRunner::gridSize; ++i)
        ASSERT_EQ (viaRunner[i], 0.0f) << "sample " << i << " comes before the first grid block's output";
}

TEST (KernelRunner, TheExactModeLeavesTheKernelsOutputAlone)
{
    constexpr size_t length = 2 * 4096;
    for (const auto& blocks : hostBlockTable)
    {
        const auto viaRunner = render (movingSettings(), false, blocks, length, true);
        const auto direct = render (movingSettings(), false, blocks, length, true, true);
        for (size_t i = 0; i < direct.size(); ++i)
            ASSERT_EQ (DspTestSignals::bitsOf (viaRunner[i]), DspTestSignals::bitsOf (direct[i]))
                << "blocks " << describe (blocks) << ", sample " << i;
    }
}

TEST (KernelRunner, TheReportedLatencyIsExactForAnImpulse)
{
    // At 0 % the output is the dry signal: in high quality, the input exactly
    // the reported latency later, at any block size.
    for (size_t block : {1u, 100u, 512u})
    {
        Host host ({{P::EffectDryWet, 0.0f}}, true, 4096, false);
        std::fill (host.left.begin(), host.left.end(), 0.0f);
        std::fill (host.right.begin(), host.right.end(), 0.0f);
        host.left[300] = 0.5f;
        host.right[301] = -0.25f;
        host.render ({block});

        const auto latency = (size_t) host.runner.getLatency (true);
        EXPECT_EQ (latency, KernelRunner::gridSize + (size_t) host.kernel.getOversampledSaturationLatency());
        for (size_t i = 0; i < host.left.size(); ++i)
        {
            ASSERT_EQ (host.left[i], i == 300 + latency ? 0.5f : 0.0f) << "block " << block << ", sample " << i;
            ASSERT_EQ (host.right[i], i == 301 + latency ? -0.25f : 0.0f) << "block " << block << ", sample " << i;
        }
    }
    KernelRunner runner (*std::make_unique<OrvaleFilterDSPKernel>());
    EXPECT_EQ (runner.getLatency (false), 0);
}

TEST (KernelRunner, HighQualityKeepsTheResponseOfTheExactModeAtFullAndHalfMix)
{
    // An impulse at -40 dBFS (tanh nearly linear) through the open lowpass:
    // high quality may only delay it. At 50 % a dry path out of line with the
    // wet one would comb the response.
    struct Case
    {
        float mix;
        double toleranceDb;
    };
    for (const auto& c : {Case {100.0f, 0.1}, Case {50.0f, 0.2}})
    {
        std::vector<float> responses[2];
        for (bool hq : {false, true})
        {
            Host host ({{P::Frequency, 20000.0f}, {P::EffectDryWet, c.mix}}, hq, 8192, false);
            std::fill (host.left.begin(), host.left.end(), 0.0f);
            std::fill (host.right.begin(), host.right.end(), 0.0f);
            host.left[64] = 0.01f;
            host.render ({512});
            responses[hq ? 1 : 0] = host.left;
        }
        const auto exact = AliasMeasurement::magnitudes (responses[0], 0, 8192);
        const auto hq = AliasMeasurement::magnitudes (responses[1], 0, 8192);
        for (size_t k = 1; k < exact.size(); ++k)
        {
            const double hz = (double) k * rate / 8192.0;
            if (hz > 18000.0)
                break;
            EXPECT_NEAR (20.0 * std::log10 (hq[k] / exact[k]), 0.0, c.toleranceDb) << c.mix << " % at " << hz << " Hz";
        }
    }
}

TEST (KernelRunner, SwitchingWhilePlayingAllocatesNothing)
{
    Host host (movingSettings(), false, 48000, true);
    host.render ({512}); // the first blocks may set up what they need

    size_t block = 0;
    const std::vector<size_t> blocks {333, 64, 1024};
    const std::function<void (size_t)> toggle = [&] (size_t)
    {
        if (++block % 7 == 0)
            host.runner.setHighQuality (!host.runner.isHighQuality());
    };
    AllocationCounter::Scope scope;
    host.render (blocks, false, toggle);
    EXPECT_EQ (scope.count(), 0u);
    EXPECT_GE (block, 60u); // several switches each way, some inside a fade
}

TEST (KernelRunner, SwitchingWhilePlayingStepsNoMoreThanAParameterJump)
{
    // A 200 Hz sine at -6 dBFS through the defaults. The largest step between
    // neighbouring output samples while HQ goes on and off again must not
    // exceed the one of an output-gain jump of 6 dB (ramped as every parameter).
    constexpr size_t length = 44100;
    auto largestStep = [] (const std::vector<float>& y, size_t from)
    {
        float worst = 0.0f;
        for (size_t i = from + 1; i < y.size(); ++i)
            worst = std::max (worst, std::abs (y[i] - y[i - 1]));
        return worst;
    };

    auto run = [&] (const std::function<void (Host&, size_t)>& change)
    {
        Host host ({}, false, length, false);
        host.left = DspTestSignals::sine (200.0, rate, length, 0.5f);
        host.right = host.left;
        host.render ({512}, false, [&] (size_t frame) { change (host, frame); });
        return host.left;
    };

    const auto switched = run (
        [] (Host& host, size_t frame)
        {
            if (frame == 512 * 10)
                host.runner.setHighQuality (true);
            if (frame == 512 * 50)
                host.runner.setHighQuality (false);
        });
    const auto jumped = run (
        [] (Host& host, size_t frame)
        {
            if (frame == 512 * 10)
                host.kernel.setParameter (P::OutputGain, 6.0f, host.kernel.getRampSamples());
        });

    EXPECT_LE (largestStep (switched, 2048), largestStep (jumped, 2048));
    // Both modes play after the switches.
    auto levelFrom = [&] (size_t from)
    {
        const std::vector<float> part (switched.begin() + (long) from, switched.begin() + (long) from + 4410);
        return DspTestSignals::amplitudeAt (part, 0, 200.0, rate);
    };
    EXPECT_GT (levelFrom (512 * 40), 0.4);
    EXPECT_GT (levelFrom (512 * 70), 0.4);
}
