#include "dsp/OrvaleFilterDSPKernel.h"
#include "dsp/OversampledSaturation.h"
#include "dsp/OversamplingRuns.h"
#include "params/OrvaleFilterParameterList.h"

#include "DspTestSignals.h"
#include "AliasMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using OrvaleDSP::OversampledSaturation;
using P = OrvaleFilterParameterList;

namespace
{
/** Runs signal through one channel of the saturation in blocks of blockLength. */
std::vector<float> saturate (OversampledSaturation& saturation, std::vector<float> signal, int channel,
                             std::vector<float>* dry = nullptr, size_t blockLength = 37)
{
    for (size_t done = 0; done < signal.size(); done += blockLength)
    {
        const size_t n = std::min (blockLength, signal.size() - done);
        saturation.process (signal.data() + done, dry != nullptr ? dry->data() + done : nullptr, n, channel);
    }
    return signal;
}

/** A mono kernel at the given rate and settings, its saturation oversampled or
    plain, run over a 5 kHz sine at -6 dBFS in 256-sample blocks. */
std::vector<float> renderSine (double rate, float inputGainDb, bool oversampled, size_t length)
{
    OrvaleFilterDSPKernel kernel;
    kernel.prepare (1, rate);
    kernel.prepareBlocks();
    kernel.setParameter (P::Frequency, 20000.0f, 0);
    kernel.setParameter (P::InputGain, inputGainDb, 0);
    kernel.settleSmoothers();
    kernel.setOversampledSaturation (oversampled);

    auto signal = DspTestSignals::sine (5000.0, rate, length, 0.5f);
    for (size_t done = 0; done < length; done += 256)
    {
        float* channel[2] = {signal.data() + done, nullptr};
        kernel.inputs[0] = channel;
        kernel.outputs[0] = channel;
        kernel.process (std::min<size_t> (256, length - done));
    }
    return signal;
}
} // namespace

TEST (OversampledSaturation, AnImpulseComesOutExactlyTheLatencyLaterAndTheDryWithIt)
{
    OversampledSaturation saturation;
    const int latency = OversampledSaturation::getLatency();
    ASSERT_GT (latency, 0);

    // Small enough that tanh is linear to 1e-7: the output is the chain's
    // impulse response, symmetric about its centre (linear phase).
    std::vector<float> impulse (1024, 0.0f), dry (1024, 0.0f);
    impulse[100] = 1e-3f;
    dry[100] = 0.25f;
    for (int channel : {0, 1})
    {
        saturation.reset();
        auto dryCopy = dry;
        const auto out = saturate (saturation, impulse, channel, &dryCopy);
        const auto peak = (size_t) (std::max_element (out.begin(), out.end()) - out.begin());
        EXPECT_EQ (peak, 100u + (size_t) latency) << "channel " << channel;
        for (size_t k = 1; k < 60; ++k)
            EXPECT_NEAR (out[peak - k], out[peak + k], 1e-9) << "channel " << channel << ", offset " << k;
        EXPECT_NEAR (out[peak], 1e-3 * 0.97, 1e-3 * 0.03);

        for (size_t i = 0; i < dryCopy.size(); ++i)
            ASSERT_EQ (dryCopy[i], i == 100u + (size_t) latency ? 0.25f : 0.0f) << "dry sample " << i;
    }
}

TEST (OversampledSaturation, ThePassbandIsFlatWithinATenthOfADecibelTo18kHz)
{
    OversampledSaturation saturation;
    std::vector<float> impulse (4096, 0.0f);
    impulse[0] = 0.01f; // -40 dBFS: tanh is linear here
    const auto out = saturate (saturation, impulse, 0, nullptr, 256);
    const auto response = AliasMeasurement::magnitudes (out, 0, 4096);

    const double rate = 44100.0;
    for (size_t k = 1; k < response.size(); ++k)
    {
        const double hz = (double) k * rate / 4096.0;
        if (hz > 18000.0)
            break;
        EXPECT_NEAR (20.0 * std::log10 (response[k] / 0.01), 0.0, 0.1) << hz << " Hz";
    }
}

TEST (OversampledSaturation, ItsTanhIsWithinAFewFloatStepsOfTheLibrarysOddAndRising)
{
    // Every float step from -12 to 12 around zero, coarser further out, odd lengths for the tails.
    std::vector<float> x;
    for (float v = -12.0f; v <= 12.0f; v += 1.0f / 4096.0f)
        x.push_back (v);
    for (float v : {-1e30f, -30.0f, -9.0f, 9.0f, 30.0f, 1e30f, 1e-30f, -1e-30f, 0.0f})
        x.push_back (v);
    std::vector<float> y (x.size());
    OrvaleDSP::OversamplingRuns::tanh (y.data(), x.data(), x.size());

    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_NEAR (y[i], std::tanh ((double) x[i]), 3.5e-7) << "tanh (" << x[i] << ")";
        ASSERT_LE (std::abs (y[i]), 1.0f);
    }
    std::vector<float> negated (x.size()), yNegated (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        negated[i] = -x[i];
    OrvaleDSP::OversamplingRuns::tanh (yNegated.data(), negated.data(), x.size());
    for (size_t i = 0; i + 1 < x.size() - 9; ++i)
    {
        ASSERT_EQ (yNegated[i], -y[i]) << x[i];
        // Rising everywhere, to within its accuracy (the fit wiggles by
        // a few float steps where tanh is within 1e-6 of 1).
        ASSERT_LE (y[i], y[i + 1] + 4e-7f) << "between " << x[i] << " and " << x[i + 1];
    }
}

TEST (OversampledSaturation, ProcessingInBlocksOfAnySizeGivesTheSameOutput)
{
    const auto signal = DspTestSignals::sine (3000.0, 44100.0, 3000, 2.0f);
    OversampledSaturation whole, inBlocks;
    const auto a = saturate (whole, signal, 0, nullptr, 3000);
    const auto b = saturate (inBlocks, signal, 1, nullptr, 1);
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << "sample " << i;
}

struct AliasCase
{
    double rate;
    float inputGainDb;
    double limitDb;
};

class OversampledSaturationAliases : public ::testing::TestWithParam<AliasCase>
{
};

TEST_P (OversampledSaturationAliases, StayBelowTheGoalWherePlainTanhExceedsIt)
{
    // The measurement: a 5 kHz sine at -6 dBFS through the open lowpass, the
    // worst component that is not a harmonic of 5 kHz, re the fundamental.
    const auto& c = GetParam();
    constexpr size_t settle = 1024, analysed = 4096;
    const auto hq = renderSine (c.rate, c.inputGainDb, true, settle + analysed);
    const auto plain = renderSine (c.rate, c.inputGainDb, false, settle + analysed);

    const double hqDb = AliasMeasurement::worstAliasDb (hq, settle, analysed, c.rate, 5000.0);
    const double plainDb = AliasMeasurement::worstAliasDb (plain, settle, analysed, c.rate, 5000.0);
    EXPECT_LE (hqDb, c.limitDb);
    // The measurement does see aliases where they are.
    EXPECT_GT (plainDb, c.limitDb + 10.0);
}

INSTANTIATE_TEST_SUITE_P (DrivesAndRates, OversampledSaturationAliases,
                          ::testing::Values (AliasCase {44100.0, 0.0f, -100.0}, AliasCase {44100.0, 12.0f, -80.0},
                                             AliasCase {44100.0, 24.0f, -60.0}, AliasCase {48000.0, 0.0f, -100.0},
                                             AliasCase {48000.0, 12.0f, -80.0}, AliasCase {48000.0, 24.0f, -60.0}));
