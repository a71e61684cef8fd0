/*
 * Pairs each block's mid input with its mid output and hands the pairs to a reader on another
 * thread. inputAfterGainTapped() fills a scratch buffer, outputWritten() must follow for the same
 * block and stores both signals, and read() takes them out together. One FIFO indexes both sample
 * arrays, which keeps them aligned frame by frame.
 */
#include "processor/AnalyserTap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace
{
/** Writes (left + right) / 2 of n samples, or the one channel there is, or silence. */
void writeMid (float* destination, const float* const* channels, int numChannels, int offset, int n) noexcept
{
    const float* left = numChannels > 0 ? channels[0] : nullptr;
    const float* right = numChannels > 1 ? channels[1] : nullptr;

    if (left != nullptr && right != nullptr)
    {
        juce::FloatVectorOperations::add (destination, left + offset, right + offset, n);
        juce::FloatVectorOperations::multiply (destination, 0.5f, n);
    }
    else if (left != nullptr || right != nullptr)
    {
        // A lone channel is copied at full level; halving it would show a mono source 6 dB too
        // low.
        juce::FloatVectorOperations::copy (destination, (left != nullptr ? left : right) + offset, n);
    }
    else
    {
        juce::FloatVectorOperations::clear (destination, n);
    }
}
} // namespace

AnalyserTap::AnalyserTap()
    : inputFrames ((size_t) capacity, 0.0f)
    , outputFrames ((size_t) capacity, 0.0f)
    , inputScratch ((size_t) maximumBlock, 0.0f)
{
}

void AnalyserTap::prepare (double rate) noexcept
{
    // The rate is stored before the generation moves, so a reader that sees the new generation
    // also sees its rate.
    if (rate > 0.0)
        sampleRate.store (rate, std::memory_order_release);
    generation.fetch_add (1, std::memory_order_acq_rel);
}

void AnalyserTap::inputAfterGainTapped (const float* const* channels, int numChannels, uint64_t numSamples) noexcept
{
    // Reset before the checks, so a block refused here leaves no older input for outputWritten()
    // to pair up.
    scratchLength = 0;

    if (!hasReader() || numSamples > (uint64_t) maximumBlock)
        return;

    const int n = (int) numSamples;
    writeMid (inputScratch.data(), channels, numChannels, 0, n);
    scratchLength = n;
}

void AnalyserTap::outputWritten (const float* const* channels, int numChannels, int numSamples) noexcept
{
    const int kept = scratchLength;
    scratchLength = 0;

    if (!hasReader() || numSamples <= 0 || kept != numSamples)
        return;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // Room may wrap round the end: from position 32000, 1024 frames split into 768 there and 256
    // at 0. A nearly full FIFO grants less than was asked.
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    int from = 0;
    for (const auto& [start, size] : {std::pair {start1, size1}, std::pair {start2, size2}})
    {
        if (size > 0)
        {
            juce::FloatVectorOperations::copy (inputFrames.data() + start, inputScratch.data() + from, size);
            writeMid (outputFrames.data() + start, channels, numChannels, from, size);
        }
        from += size;
    }

    // Publishes the frames to the reader, so both arrays must be filled first.
    fifo.finishedWrite (from);
    pushedFrames.fetch_add ((uint64_t) from, std::memory_order_relaxed);
    if (from < numSamples)
        droppedFrames.fetch_add ((uint64_t) (numSamples - from), std::memory_order_relaxed);
}

void AnalyserTap::attachReader() noexcept
{
    readers.fetch_add (1, std::memory_order_relaxed);
}

void AnalyserTap::detachReader() noexcept
{
    readers.fetch_sub (1, std::memory_order_relaxed);
}

int AnalyserTap::read (float* input, float* output, int maxFrames) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (std::max (0, maxFrames), start1, size1, start2, size2);

    int to = 0;
    for (const auto& [start, size] : {std::pair {start1, size1}, std::pair {start2, size2}})
    {
        std::copy_n (inputFrames.data() + start, size, input + to);
        std::copy_n (outputFrames.data() + start, size, output + to);
        to += size;
    }

    fifo.finishedRead (to);
    return to;
}

void AnalyserTap::discard() noexcept
{
    // Moves only the read position, so the reader side alone may call this.
    fifo.finishedRead (fifo.getNumReady());
}
