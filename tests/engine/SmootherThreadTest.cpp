#include "dsp/OrvaleFilterDSPKernel.h"
#include "params/NoteConversion.h"
#include "params/OrvaleFilterParameterList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

/* One thread storms parameter changes while another renders blocks, as the
   editor and the host's automation do against the audio thread. Run under
   ThreadSanitizer this also proves the hand-over free of data races. */
TEST (SmootherThread, ParameterStormWhileRenderingStaysInRangeAndEndsAtTheLastTarget)
{
    using L = OrvaleFilterParameterList;
    OrvaleFilterDSPKernel kernel;
    kernel.prepare (2, 48000.0);
    kernel.prepareBlocks();

    std::vector<float> left (256, 0.1f), right (256, -0.1f);
    float* channels[2] = {left.data(), right.data()};
    kernel.inputs[0] = channels;
    kernel.outputs[0] = channels;

    const float lowNote = OrvaleDSP::noteFromFrequency (20.0f);
    const float highNote = OrvaleDSP::noteFromFrequency (20000.0f);
    std::atomic<bool> stormDone {false};
    constexpr float lastFrequency = 1000.0f;
    constexpr float lastResonance = 6.0f;

    std::thread storm (
        [&]
        {
            std::mt19937 random (1234);
            std::uniform_real_distribution<float> wide (-50000.0f, 50000.0f);

            for (int i = 0; i < 20000; ++i)
            {
                kernel.setParameter (L::Frequency, wide (random), 64);
                kernel.setParameter (L::Resonance, wide (random), 0);
                kernel.setParameter (L::FilterType, wide (random), 0);
                kernel.setParameter (L::LfoSyncRate, wide (random), 0);
            }

            kernel.setParameter (L::Frequency, lastFrequency, 64);
            kernel.setParameter (L::Resonance, lastResonance, 64);
            stormDone.store (true);
        });

    // The smoothers' own buffers hold each block's smoothed run.
    const auto& list = kernel.getParameterList();
    const float* frequency = list.getRangedParameter (L::Frequency)->valueHolder->smoother->getBuffer();
    const float* resonance = list.getRangedParameter (L::Resonance)->valueHolder->smoother->getBuffer();
    bool inRange = true;
    int blocks = 0;

    while (!stormDone.load() || blocks < 4)
    {
        kernel.process (256);

        for (int i = 0; i < 256; ++i)
        {
            inRange = inRange && frequency[i] >= lowNote && frequency[i] <= highNote;
            inRange = inRange && resonance[i] >= -24.0f && resonance[i] <= 24.0f;
        }

        ++blocks;
    }

    storm.join();

    // The ramp is at least 20 ms (960 samples at 48 kHz); render past its end.
    for (int i = 0; i < 8; ++i)
        kernel.process (256);

    EXPECT_TRUE (inRange);
    EXPECT_NEAR (frequency[255], OrvaleDSP::noteFromFrequency (lastFrequency), 1.0e-4f);
    EXPECT_FLOAT_EQ (resonance[255], lastResonance);

    const auto* filterType = list.getRangedParameter (L::FilterType);
    const float storedType = filterType->valueHolder->value.load();
    EXPECT_GE (storedType, 0.0f);
    EXPECT_LE (storedType, 3.0f);
}
