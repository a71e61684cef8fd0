#pragma once

#include "dsp/BiquadFilter.h"
#include "dsp/ProcessBlock.h"

#include <atomic>
#include <cstdint>

/** Shapes of the Lfo. */
struct LfoShape
{
    enum : int
    {
        Sine = 0,
        Triangle = 1,
        /** Rising ramp. */
        Saw = 2,
        /** Falling ramp. */
        InverseSaw = 3,
        Square = 4,
        /** A random value held for half a period. */
        Random = 5
    };
};

/** Per-sample runs the Lfo reads for one call; each may be null except the rate
    in free mode. */
struct LfoInputs
{
    /** Free rate in Hz. */
    const float* rate = nullptr;
    /** Shift of the shape along the period in % (tempo-synced mode only). */
    const float* offset = nullptr;
    /** Phase difference between the channels in cycles, -0.5 ... 0.5. */
    const float* stereoPhase = nullptr;
    /** Depth in %; null means full depth. */
    const float* amount = nullptr;
};

/** The low-frequency oscillator that moves the filter cutoff.

    It runs free at a rate in Hz, or locked to the host's song position at a
    musical fraction of a bar while the transport plays (when the transport is
    stopped a synced LFO runs free at the synced period). The second channel is
    offset against the first by the stereo phase. The output, in -1 ... 1 times
    the amount, goes through a fixed 100 Hz Butterworth lowpass so that the hard
    edges of square, ramps and random steps do not click.

    Two channels at most. Within one period of processing, channel 0 must be
    rendered before channel 1: in free mode channel 1 reuses channel 0's phase.
*/
class Lfo : public ProcessBlock
{
public:
    Lfo();

    /** Stores the layout, restarts the phase and prepares the smoothing filter. */
    void prepare (int numChannels, double sampleRate) override;

    /** Restarts the free phase at 0. */
    void reset() override;

    /** Writes numSamples (at most blockCapacity) of output for one channel.

        Work nobody hears is skipped without changing the output: at an amount
        of exactly 0 the shape is not made (the smoothing still rings out), and
        the free random timer runs only while the random shape is selected;
        when that shape is chosen again it starts from a fresh value.
        Returns true when the output is all zeros (and so need not be added). */
    bool render (float* output, uint64_t numSamples, uint64_t channel, const LfoInputs& inputs) noexcept;

    /** render() for channels 0 ... numOutputs - 1 (at most two) in order, with
        their smoothing run side by side: the same output as calling render()
        for each channel. silent[c] receives render()'s result for channel c. */
    void renderChannels (float* const* outputs, int numOutputs, uint64_t numSamples, const LfoInputs& inputs,
                         bool* silent) noexcept;

    /** The smoothing that startChannels() left to do: the smoothing filter
        over both outputs, with settled parameters. */
    struct PendingSmoothing
    {
        BiquadFilter* filter = nullptr;
        float* const* outputs = nullptr;
        const BiquadFilterParameters* parameters = nullptr;
        uint64_t numSamples = 0;
    };

    /** renderChannels() in two calls, so that the smoothing can run alongside
        other work: startChannels() makes the shapes (the LFO's state moves on
        as in renderChannels()), and when it returns true the smoothing of both
        outputs is still to be done, exactly as pendingSmoothing() describes;
        finishChannels() then sets silent[] and, unless told that the pending
        smoothing has been done, smooths. No other LFO call may come between. */
    bool startChannels (float* const* outputs, int numOutputs, uint64_t numSamples, const LfoInputs& inputs) noexcept;
    PendingSmoothing pendingSmoothing() noexcept;
    void finishChannels (bool* silent, bool smoothingDone) noexcept;

    /** Any thread. LfoShape values 1 ... 5 are kept, anything else gives Sine. */
    void setWaveform (int shape) noexcept;
    /** Any thread. 1 locks the LFO to the song position, anything else runs free. */
    void setSyncMode (int mode) noexcept { syncMode.store (mode, std::memory_order_relaxed); }
    /** Any thread. The synced period in bars (numerator / denominator of the rate). */
    void setSyncRate (float bars) noexcept { syncRate.store (bars, std::memory_order_relaxed); }

    int getWaveform() const noexcept { return waveform.load (std::memory_order_relaxed); }
    int getSyncMode() const noexcept { return syncMode.load (std::memory_order_relaxed); }
    float getSyncRate() const noexcept { return syncRate.load (std::memory_order_relaxed); }

    /** Seeds the generators of the random shape (free and synced). Not for the
        audio thread. */
    void seedRandom (uint32_t seed) noexcept;

    /** Host position in quarter notes plus the time-signature numerator (the
        owner adds it, the LFO takes it off again). Set before each call. */
    double songPosition = 0.0;
    bool isPlaying = false;
    float bpm = 120.0f;
    int timeSignatureNumerator = 4;

    /** Quarter notes in one whole sync unit (a bar of 4/4). */
    float beatsPerUnit = 4.0f;
    /** Run the 100 Hz smoothing lowpass on the output. */
    bool smoothOutput = true;
    /** Lowest free rate in Hz. */
    float minRateHz = 0.01f;

    /** Song positions (in quarter notes) of a smaller magnitude are used as
        they come; larger ones are first reduced by whole periods in double. */
    static constexpr double exactPositionLimit = 64.0;

    /** Where a synced run starts, in quarter notes, as a float: position is
        the song position without the numerator (songPosition - numerator),
        period the LFO's period in quarter notes. Beyond exactPositionLimit the
        result is the position modulo the period, so that an hour into a song
        the LFO keeps its place as exactly as at its start. */
    static float startPosition (double position, double songPosition, int numerator, float period) noexcept;

private:
    void renderSynced (uint64_t numSamples, uint64_t channel, const LfoInputs& inputs, int shape,
                       float stereo) noexcept;
    void renderFree (uint64_t numSamples, uint64_t channel, const LfoInputs& inputs, int shape, float stereo,
                     bool makeShape) noexcept;
    /** What renderShape() left in the output: all zeros, and whether the
        smoothing filter still has to run over it. */
    struct ShapeResult
    {
        bool silent = false;
        bool needsSmoothing = false;
    };

    /** The shape times the amount, before smoothing. */
    ShapeResult renderShape (float* output, uint64_t numSamples, uint64_t channel, const LfoInputs& inputs) noexcept;
    void smooth (float* output, uint64_t numSamples, uint64_t channel) noexcept;
    static BiquadFilterParameters smoothingParameters() noexcept;
    void advanceFreeRandom (uint64_t numSamples, float periodMs, bool hasStereo, float stereo) noexcept;
    static float nextRandomValue (uint32_t& state) noexcept;
    bool isSilent (const LfoInputs& inputs, uint64_t numSamples) const noexcept;

    /** What startChannels() left for finishChannels(). */
    struct PendingChannels
    {
        float* outputs[2] = {};
        int numOutputs = 0;
        uint64_t numSamples = 0;
        ShapeResult made[2];
    };
    PendingChannels pending;
    BiquadFilterParameters sideBySide[2] = {smoothingParameters(), smoothingParameters()};

    float phase = 0.0f;
    float phaseBuffer[blockCapacity];
    float amplitude[blockCapacity];
    float scratch[blockCapacity];

    float elapsedMs = 99999.0f;
    float freeRandom[2] = {0.0f, 0.0f};
    /** The free random timer did not run (another shape was selected). */
    bool freeRandomIdle = false;
    bool armed[2] = {false, false};
    float held[2] = {0.0f, 0.0f};
    // One generator per mode: the synced values depend on nothing but the
    // synced draws, whatever the free timer did (or skipped) before.
    uint32_t freeRandomState = 0x9e3779b9u;
    uint32_t syncedRandomState = 0x9e3779b9u;

    std::atomic<int> waveform {LfoShape::Sine};
    std::atomic<int> syncMode {0};
    std::atomic<float> syncRate {1.0f};

    BiquadFilter smoothingFilter;
};
