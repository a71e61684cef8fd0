/*
 * Feeds PeakMeter blocks of samples and checks the reading, which is 100 plus the peak in
 * decibels. Samples gather per channel over several process calls. The call that fills the window
 * updates the reading, which then holds while the next window gathers.
 */
#include "dsp/PeakMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (PeakMeter, FirstReadingComesOnceMoreThan960SamplesAreIn)
{
    PeakMeter meter;
    std::vector<float> block (256, 0.5f);
    block[100] = -0.5f;

    for (int call = 1; call <= 3; ++call)
    {
        meter.process (block.data(), block.size(), 0, {});
        EXPECT_EQ (meter.getMeterValue (0), 0.0f) << "no reading yet after call " << call;
    }
    meter.process (block.data(), block.size(), 0, {});
    // Three blocks make 768 samples, the fourth makes 1024; a peak of 0.5 is -6.0206 dB, hence
    // 93.9794.
    EXPECT_NEAR (meter.getMeterValue (0), 93.9794f, 1.0e-4f);
    EXPECT_EQ (meter.getMeterValue (1), 0.0f) << "channels are metered separately";
}

TEST (PeakMeter, ReadingHoldsBetweenWindowsAndSilenceReadsZero)
{
    PeakMeter meter;
    std::vector<float> loud (256, 1.0f), silence (256, 0.0f);
    for (int i = 0; i < 4; ++i)
        meter.process (loud.data(), 256, 1, {});
    EXPECT_NEAR (meter.getMeterValue (1), 100.0f, 1.0e-5f);

    for (int i = 0; i < 3; ++i)
    {
        meter.process (silence.data(), 256, 1, {});
        EXPECT_NEAR (meter.getMeterValue (1), 100.0f, 1.0e-5f) << "the reading holds until the window is full";
    }
    meter.process (silence.data(), 256, 1, {});
    // Silence has no finite decibel value, so the reading is exactly 0.
    EXPECT_EQ (meter.getMeterValue (1), 0.0f);
}

TEST (PeakMeter, ReadingCoversEverySampleOfTheWindow)
{
    PeakMeter meter;
    std::vector<float> quiet (200, 0.01f);
    quiet[3] = 0.1f;
    for (int i = 0; i < 5; ++i)
    {
        meter.process (quiet.data(), 200, 0, {});
        // Only the first call carries 0.1; if its samples were lost, the reading would be 60.
        quiet[3] = 0.01f;
    }
    EXPECT_NEAR (meter.getMeterValue (0), 80.0f, 1.0e-4f) << "the peak of the first call counts";
}

TEST (PeakMeter, OversizedCallsNeverOverrunTheCollection)
{
    PeakMeter meter;
    std::vector<float> block (4096, 0.25f);
    meter.process (block.data(), 900, 0, {});
    meter.process (block.data(), 4096, 0, {});
    EXPECT_NEAR (meter.getMeterValue (0), 100.0f + 20.0f * std::log10 (0.25f), 1.0e-4f);
}
