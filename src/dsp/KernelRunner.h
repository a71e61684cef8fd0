#pragma once

#include "dsp/FilterDSPKernel.h"
#include "dsp/TransportInfo.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** Drives a filter kernel for the processor, in one of two modes.

    Exact (the default): each kernel block of a host block goes to the kernel
    as it comes, exactly as without this class.

    High quality: the kernel's saturation runs oversampled, and the kernel runs
    on a fixed grid of `gridSize`-sample blocks counted from the start (the
    first sample after prepare, or the switch), behind a FIFO. Its output is
    the kernel's at host blocks of `gridSize` samples, `gridSize` samples late,
    whatever sizes the host's blocks have: the envelope, the LFO and the
    meters see the same blocks in every host. The sidechain key travels through
    the FIFO with the input, and each grid block gets the transport of its
    first sample (the host's block position advanced by the offset at the
    host's tempo). The whole delay, grid plus oversampling, is getLatency(true).

    Switching modes while running fades the old mode out over 10 ms, starts
    the new one silent until its first real output (after its latency) and
    fades it in over 10 ms: a short dip, with no step in the signal. A prepare
    adopts the requested mode at once.

    prepare() allocates nothing after construction; process() never allocates,
    locks or waits. At most two channels per bus. */
class KernelRunner
{
public:
    /** The fixed block of the high-quality mode: the kernel's control-rate step. */
    static constexpr uint64_t gridSize = 256;
    static constexpr int maxChannels = 2;

    /** The kernel is not owned and must outlive the runner. */
    explicit KernelRunner (FilterDSPKernel& kernel);

    /** Call after the kernel's prepare and prepareBlocks: empties the FIFO and
        adopts the requested mode without a fade. Message thread, no block running. */
    void prepare (double sampleRate);

    /** Asks for the high-quality mode (or the exact one); the audio thread
        follows at its next block. Any thread. */
    void setHighQuality (bool on) noexcept { requested.store (on, std::memory_order_relaxed); }

    /** The mode last asked for. Any thread. */
    bool isHighQuality() const noexcept { return requested.load (std::memory_order_relaxed); }

    /** The delay the mode adds, in samples: 0 for the exact mode. */
    int getLatency (bool highQuality) const noexcept;

    /** Processes numSamples (at most 4096) through the kernel's inputs and
        outputs as the processor set them for this kernel block. offsetInHostBlock
        is where it starts in the host's block (whose transport the kernel
        holds). Audio thread. */
    void process (uint64_t numSamples, uint64_t offsetInHostBlock = 0) noexcept;

    /** The mode the audio thread runs now (it lags the request during a switch). */
    bool isRunningHighQuality() const noexcept { return running.load (std::memory_order_relaxed); }

private:
    enum class Phase
    {
        steady,
        fadingOut,
        muted,
        fadingIn
    };

    void runExact (uint64_t start, uint64_t length, uint64_t numSamples, uint64_t offsetInHostBlock) noexcept;
    void runGrid (uint64_t start, uint64_t length, uint64_t offsetInHostBlock) noexcept;
    void applyGain (uint64_t start, uint64_t length) noexcept;
    void switchMode (bool highQuality) noexcept;
    void clearGrid() noexcept;
    TransportInfo transportAt (uint64_t offset) const noexcept;

    FilterDSPKernel& kernel;
    std::atomic<bool> requested {false};
    std::atomic<bool> running {false};
    double sampleRate = 44100.0;
    uint64_t fadeLength = 441;

    Phase phase = Phase::steady;
    uint64_t phasePosition = 0;
    uint64_t mutedLength = 0;

    // The kernel block as the processor handed it over, and the host's transport.
    float** hostInputs = nullptr;
    float** hostKey = nullptr;
    float** hostOutputs = nullptr;
    TransportInfo hostTransport;

    // The grid's FIFO: input (and key) gathered for the next grid block, and
    // the output of the last one, read out while the next one fills.
    std::array<std::vector<float>, maxChannels> pendingInput;
    std::array<std::vector<float>, maxChannels> pendingKey;
    std::array<std::vector<float>, maxChannels> readyOutput;
    uint64_t filled = 0;
    TransportInfo gridTransport;
    bool gridKeyed = false;
    bool gridStereoKey = false;

    // Channel pointer arrays handed to the kernel instead of the host's.
    float* gridInputs[maxChannels] = {};
    float* gridKey[maxChannels] = {};
    float* gridOutputs[maxChannels] = {};
    float* offsetInputs[maxChannels] = {};
    float* offsetKey[maxChannels] = {};
    float* offsetOutputs[maxChannels] = {};
    float* noKey[maxChannels] = {};
};
