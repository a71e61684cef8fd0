/*
 * Mixes each block's input and output down to mono and hands the pairs to a reader through a FIFO.
 * inputAfterGainTapped() parks the input in a scratch buffer, and a following outputWritten() with
 * the same sample count joins it to the output and pushes both. The two calls must therefore come
 * in that order for each block. On the other side, read() drains the pairs and discard() drops
 * them.
 */
#include "processor/SpectrumTap.h"

#include <algorithm>

namespace
{
/** (left + right) / 2 of sample i, or the one channel there is. */
inline float midSample (const float* const* channels, int numChannels, int i) noexcept
{
    const float* left = numChannels > 0 ? channels[0] : nullptr;
    const float* right = numChannels > 1 ? channels[1] : nullptr;

    if (left != nullptr && right != nullptr)
        return 0.5f * (left[i] + right[i]);
    if (left != nullptr)
        return left[i];
    return right != nullptr ? right[i] : 0.0f;
}
} // namespace

SpectrumTap::SpectrumTap()
    : inputFrames ((size_t) capacity, 0.0f)
    , outputFrames ((size_t) capacity, 0.0f)
    , inputScratch ((size_t) maximumPiece, 0.0f)
{
}

void SpectrumTap::prepare (double rate) noexcept
{
    // The rate is stored before the generation is raised, so a thread that acquires the new
    // generation also sees the new rate. A rate of zero or less keeps the old one, but the
    // generation still moves.
    if (rate > 0.0)
        sampleRate.store (rate, std::memory_order_release);
    generation.fetch_add (1, std::memory_order_acq_rel);
}

void SpectrumTap::inputAfterGainTapped (const float* const* channels, int numChannels, uint64_t numSamples) noexcept
{
    // Cleared before any early return, so outputWritten() can't pair this block's output with an
    // older input of equal length.
    scratchLength = 0;

    // The size is compared in 64 bits before the cast to int; a huge count can't wrap into a small
    // one.
    if (!hasReader() || numSamples > (uint64_t) maximumPiece)
        return;

    const int n = (int) numSamples;
    for (int i = 0; i < n; ++i)
        inputScratch[(size_t) i] = midSample (channels, numChannels, i);

    scratchLength = n;
}

void SpectrumTap::outputWritten (const float* const* channels, int numChannels, int numSamples) noexcept
{
    // Taken and cleared at once, so each stored input is used at most once.
    const int kept = scratchLength;
    scratchLength = 0;

    if (!hasReader() || numSamples <= 0 || kept != numSamples)
        return;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The FIFO may grant less than asked, in two ranges when the space wraps round the end. With
    // 300 free frames and 512 samples, from ends at 300 and 212 count as dropped.
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    int from = 0;
    for (const auto& [start, size] : {std::pair {start1, size1}, std::pair {start2, size2}})
    {
        for (int i = 0; i < size; ++i)
        {
            inputFrames[(size_t) (start + i)] = inputScratch[(size_t) (from + i)];
            outputFrames[(size_t) (start + i)] = midSample (channels, numChannels, from + i);
        }
        from += size;
    }

    // Published only after both arrays are filled, so the reader never gets half-written pairs.
    fifo.finishedWrite (from);
    pushedFrames.fetch_add ((uint64_t) from, std::memory_order_relaxed);
    if (from < numSamples)
        droppedFrames.fetch_add ((uint64_t) (numSamples - from), std::memory_order_relaxed);
}

void SpectrumTap::attachReader() noexcept
{
    readers.fetch_add (1, std::memory_order_relaxed);
}

void SpectrumTap::detachReader() noexcept
{
    readers.fetch_sub (1, std::memory_order_relaxed);
}

int SpectrumTap::read (float* input, float* output, int maxFrames) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // A negative maxFrames counts as zero; the result is smaller than maxFrames when fewer frames
    // are ready.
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

void SpectrumTap::discard() noexcept
{
    // Moves the read position, so it belongs on the reading side, like read().
    fifo.finishedRead (fifo.getNumReady());
}
