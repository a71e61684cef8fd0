#pragma once

#include "dsp/SignalTapDelegate.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

/** Hands the filter's input and output from the audio thread to the pad's
    spectrum display.

    The input is the signal going into the filters (after the input gain), the
    output is what the host receives (after the output gain and the dry/wet
    mix). Stereo is reduced to its mid signal, (left + right) / 2, so a centred
    source reads at its own level in either channel count; what lives only in
    the side signal (left = -right) is not shown.

    The audio thread only copies: the kernel shows the tap the gained input of
    every block it processes (kept in a scratch buffer), the processor then
    hands it the block's output, and the pair goes into a single-producer,
    single-consumer FIFO. Nothing is copied while no reader is attached, and a
    full FIFO drops the newest samples (counted) instead of waiting.

    Every buffer is allocated at construction, sized for the longest kernel block
    and for the highest rate, so a re-prepare never reallocates behind a
    reader: prepare() only publishes the new rate and moves a generation
    counter on, which tells the reader to drop what it holds.

    The reader is the editor's timer on the message thread; several readers
    take turns on that one thread. */
class AnalyserTap : public SignalTapDelegate
{
public:
    /** FIFO size in frames: about 0.7 s at 48 kHz, 0.17 s at 192 kHz. */
    static constexpr int capacity = 1 << 15;
    /** The longest block the kernel processes in one call. */
    static constexpr int maximumBlock = 4096;

    AnalyserTap();

    /** Publishes the rate of the blocks that follow. Called by prepareToPlay,
        while no block is processed; safe while a reader reads. */
    void prepare (double sampleRate) noexcept;

    //==============================================================================
    /** Audio thread: keeps the mid signal of the gained input while a reader is attached. */
    void inputAfterGainTapped (const float* const* channels, int numChannels, uint64_t numSamples) noexcept override;

    /** Audio thread: pushes the kernel block's output beside the input kept for it.
        Null channel pointers are skipped. Pushes nothing without a reader or
        when the kernel showed no input of that length. */
    void outputWritten (const float* const* channels, int numChannels, int numSamples) noexcept;

    //==============================================================================
    /** Reader: starts or stops wanting samples. Counted, so every attach needs its detach. */
    void attachReader() noexcept;
    void detachReader() noexcept;
    /** Whether any reader is attached, i.e. whether the audio thread copies. */
    bool hasReader() const noexcept { return readers.load (std::memory_order_relaxed) > 0; }

    /** Reader: frames waiting in the FIFO. */
    int getNumReady() const noexcept { return fifo.getNumReady(); }
    /** Reader: moves up to maxFrames pairs out of the FIFO; returns how many. */
    int read (float* input, float* output, int maxFrames) noexcept;
    /** Reader: drops everything waiting. */
    void discard() noexcept;

    /** The rate of the samples pushed since the last prepare (44100 before the first). */
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_acquire); }
    /** Moves on with every prepare; a reader that sees it change drops what it holds. */
    uint32_t getGeneration() const noexcept { return generation.load (std::memory_order_acquire); }

    /** Frames pushed and frames dropped for want of room, since construction. */
    uint64_t getPushedFrames() const noexcept { return pushedFrames.load (std::memory_order_relaxed); }
    uint64_t getDroppedFrames() const noexcept { return droppedFrames.load (std::memory_order_relaxed); }

private:
    juce::AbstractFifo fifo {capacity};
    std::vector<float> inputFrames;
    std::vector<float> outputFrames;
    std::vector<float> inputScratch;
    int scratchLength = 0; // audio thread only

    std::atomic<int> readers {0};
    std::atomic<double> sampleRate {44100.0};
    std::atomic<uint32_t> generation {0};
    std::atomic<uint64_t> pushedFrames {0};
    std::atomic<uint64_t> droppedFrames {0};

    JUCE_DECLARE_NON_COPYABLE (AnalyserTap)
};
