#pragma once

#include "dsp/TransportInfo.h"
#include "params/ParameterList.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

/** The audio engine's single entry point, as the processor sees it.

    It owns the parameter list, takes parameter values from any thread, holds
    the host transport, publishes monitor values for the editor and proposes
    random parameter values. A concrete kernel supplies the processing.

    Threads: prepare runs on the message thread while no block is processed;
    process on the audio thread; setParameter on whatever thread changes a
    parameter, possibly during process. Values set from another thread take
    effect at the next block. monitorValues and monitorFlags are atomics that
    the audio thread writes and the editor may read at any time after the
    first prepare (before it they are empty). */
class DSPKernel
{
public:
    /** An (index, value) pair chosen by randomise. */
    using ChosenValue = std::pair<int, float>;

    /** Takes ownership of the parameter list. */
    explicit DSPKernel (std::unique_ptr<ParameterList> parameterList);
    virtual ~DSPKernel();

    DSPKernel (const DSPKernel&) = delete;
    DSPKernel& operator= (const DSPKernel&) = delete;

    /** Lets a kernel adjust one randomly chosen value (for example to keep the
        resonance musical); chosenValues holds the pairs chosen before it. The
        base returns value. */
    virtual float randomiseValue (const std::vector<ChosenValue>& chosenValues, int index, float value);

    /** Prepares the kernel's blocks after prepare; the base does nothing. */
    virtual void prepareBlocks() {}

    /** Processes numSamples (at most 4096) samples; the base does nothing. Audio thread. */
    virtual void process (uint64_t numSamples) { (void) numSamples; }

    /** One MIDI message delivered with the block; the base ignores it. Audio thread. */
    virtual void handleMidiMessage (const uint8_t* data, int numBytes, int64_t timestamp)
    {
        (void) data;
        (void) numBytes;
        (void) timestamp;
    }

    /** Called for every change of a stepped parameter with the unclamped value
        (for a sync rate: its length in bars). Runs on the thread that changed
        the parameter, so it must only store values the audio thread reads as atomics. */
    virtual void steppedParameterChanged (uint64_t index, float value) = 0;

    /** Clears the running state of the kernel's blocks. */
    virtual void reset() = 0;

    /** Enters a plain value for a parameter: stepped ones apply at once,
        smoothed ones ramp over max(rampLength, rampSamples) samples from the
        next block. Unknown indices, meter entries and NaN are ignored. Any thread. */
    virtual void setParameter (uint64_t index, float value, uint64_t rampLength);

    /** Sets the channel count and sample rate and the 20 ms ramp length; on the
        first call also creates the monitor values and settles every parameter
        at its default. Message thread, while no block is processed. */
    void prepare (int numChannels, double sampleRate);

    /** Ends every ramp at once at its latest target, so the next block starts
        there without a glide. Message thread, while no block is processed. */
    void settleSmoothers();

    /** Proposes a random value for every automatable parameter except the
        list's exclusions, each inside its range. Applies nothing. Message thread. */
    std::vector<std::pair<Parameter*, float>> randomise();

    /** A uniformly distributed random number in [0, 1] from the standard generator. */
    static float randomUnit() noexcept;

    ParameterList& getParameterList() noexcept { return *parameterList; }
    const ParameterList& getParameterList() const noexcept { return *parameterList; }

    /** The ramp length in samples; 0 before the first prepare. Any thread. */
    uint64_t getRampSamples() const noexcept { return rampSamples.load (std::memory_order_relaxed); }

    bool isInitialised() const noexcept { return initialised.load(); }
    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Tempo and transport, written by the processor before each block. */
    TransportInfo transportInfo;

    /** Live values by parameter index; null where the parameter publishes none.
        The audio thread stores, the editor loads. */
    std::vector<std::unique_ptr<std::atomic<float>[]>> monitorValues;

    /** One flag per parameter index, published with the monitor values. */
    std::vector<std::unique_ptr<std::atomic<bool>>> monitorFlags;

protected:
    std::unique_ptr<ParameterList> parameterList;
    int numChannels = 2;
    std::atomic<uint64_t> rampSamples {0};
    std::atomic<bool> initialised {false};
    double sampleRate = 0.0;
};
