/*
 * Checks the conversion between frequencies in hertz and note numbers in both directions, with 440
 * Hz as note 69.
 */
#include "params/NoteConversion.h"

#include <gtest/gtest.h>

using namespace OrvaleDSP;

TEST (NoteConversion, KnownPitches)
{
    EXPECT_NEAR (noteFromFrequency (440.0f), 69.0f, 1.0e-3f);
    EXPECT_NEAR (noteFromFrequency (1000.0f), 83.2131f, 1.0e-3f);
    EXPECT_NEAR (frequencyFromNote (69.0f), 440.0f, 1.0e-2f);
    // Zero and negative frequencies have no logarithm, so both must give this fixed value.
    EXPECT_EQ (noteFromFrequency (0.0f), -1500.0f);
    EXPECT_EQ (noteFromFrequency (-5.0f), -1500.0f);
}

TEST (NoteConversion, RoundTripAcrossTheAudioRange)
{
    for (float hz : { 20.0f, 100.0f, 800.0f, 5000.0f, 20000.0f })
        EXPECT_NEAR (frequencyFromNote (noteFromFrequency (hz)) / hz, 1.0f, 1.0e-5f) << hz;
}
