#pragma once

#include "dsp/FilterDSPKernel.h"
#include "dsp/KernelRunner.h"
#include "processor/PluginProcessor.h"
#include "processor/AnalyserTap.h"

#include <memory>
#include <vector>

/** The processor of an audio effect: it runs the kernel in place on the
    host's buffer. Each bus carries at most two channels (mono or stereo).

    Host blocks longer than the kernel's 4096-sample limit are handed over as
    kernel blocks of at most 4096 samples, each with channel pointers into the
    host buffer at the kernel block's offset. The pointer arrays are created
    once, so a block never allocates.

    While the editor's pad shows its spectrum, each kernel block's input after
    the input gain and its output also go to the analyser tap (a copy into a
    lock-free FIFO); otherwise the tap copies nothing. */
class EffectProcessor : public PluginProcessor
{
public:
    /** The longest block the kernel processes in one call. */
    static constexpr int maximumKernelBlock = 4096;

    EffectProcessor (std::unique_ptr<FilterDSPKernel> kernel, const juce::String& presetExtension,
                     const juce::String& productCode, const void* factoryPresetArchiveData,
                     size_t factoryPresetArchiveSize, const juce::String& initialPresetName,
                     std::unique_ptr<PresetParser> presetParser, const BusesProperties& buses);

    ~EffectProcessor() override;

    /** The processor's preparation, then the analyser tap learns the rate. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using PluginProcessor::processBlock;

    /** The host's bypass: the input passes untouched, delayed by the latency the
        host was told of (none unless HQ is on), so bypassing keeps the track in
        time. Audio thread; allocates nothing. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using PluginProcessor::processBlockBypassed;

    /** The filter's input and output for the pad's spectrum; copies only while a reader is attached. */
    AnalyserTap& getAnalyserTap() noexcept { return analyserTap; }

    /** The HQ mode (see KernelRunner): oversampled saturation and the same
        output at any host block size, at the cost of getLatencySamples()
        samples of delay, which the host is told of at once. A setting of the
        instance, off by default: kept in the host's state, never in a preset or
        the undo history, and not a host parameter. Message thread (or the
        thread a host restores states on). */
    void setHighQuality (bool on);
    bool isHighQuality() const noexcept { return runner.isHighQuality(); }

    /** Writes "HighQuality" into the state's root while HQ is on (a chunk with HQ off is as before). */
    void addToState (juce::ValueTree& state) override;
    /** HQ follows the restored chunk's "HighQuality"; a chunk without it turns HQ off. */
    void readFromState (const juce::XmlElement& xml) override;

    /** The attribute of the state's root element that holds the HQ setting. */
    static constexpr const char* highQualityAttribute = "HighQuality";

    /** Per input bus, the channel pointers of the kernel block being processed. */
    std::vector<std::unique_ptr<float*[]>> inputChannelPointers;
    /** Per output bus, the channel pointers of the kernel block being processed. */
    std::vector<std::unique_ptr<float*[]>> outputChannelPointers;

private:
    void pointAt (std::vector<std::unique_ptr<float*[]>>& pointers, bool isInput, juce::AudioBuffer<float>& buffer,
                  int offset);

    FilterDSPKernel& filterKernel;
    KernelRunner runner {filterKernel};
    /** The bypassed input's delay line, one row per main channel, as long as the HQ latency. */
    juce::AudioBuffer<float> bypassDelay;
    int bypassDelayLength = 0;
    int bypassPosition = 0;
    AnalyserTap analyserTap;
};
