/*
 * Runs a filter kernel in place on the host's buffer, through channel pointer arrays that the
 * constructor wires into the kernel once. For each kernel block, processBlock() re-aims those
 * arrays with pointAt(), lets the runner process, then gives the result to the analyser tap. The
 * high quality setting lives in the runner and decides the latency reported to the host, which the
 * bypass path reproduces with its own delay line.
 */
#include "processor/EffectProcessor.h"

#include <algorithm>

namespace
{
constexpr int channelsPerBus = 2;

std::vector<std::unique_ptr<float* []>> makePointerArrays (int busCount)
{
    std::vector<std::unique_ptr<float*[]>> arrays;

    // The empty parentheses zero the array, so each channel pointer is null until pointAt() fills
    // it.
    for (int i = 0; i < busCount; ++i)
        arrays.emplace_back (new float*[channelsPerBus]());

    return arrays;
}
} // namespace

// The base class takes ownership of the kernel, and filterKernel is only a typed reference to it.
// The cast is unchecked but holds because the parameter is already a FilterDSPKernel. The runner
// is built from this reference, so filterKernel must stay declared before it.
EffectProcessor::EffectProcessor (std::unique_ptr<FilterDSPKernel> kernelToUse, const juce::String& extension,
                                  const juce::String& code, const void* archiveData, size_t archiveSize,
                                  const juce::String& initialPreset, std::unique_ptr<PresetParser> parser,
                                  const BusesProperties& buses)
    : PluginProcessor (std::move (kernelToUse), extension, code, archiveData, archiveSize, initialPreset,
                       std::move (parser), buses)
    , filterKernel (static_cast<FilterDSPKernel&> (*kernel))
{
    inputChannelPointers = makePointerArrays (getBusCount (true));
    outputChannelPointers = makePointerArrays (getBusCount (false));

    // The kernel's lists get one slot per bus now; every block only fills them in.
    filterKernel.inputs.assign (inputChannelPointers.size(), nullptr);
    // The kernel keeps the addresses of these arrays, not of the samples. Rewriting the entries is
    // therefore enough to redirect it, but replacing an array would leave it with a dangling
    // pointer.
    filterKernel.outputs.assign (outputChannelPointers.size(), nullptr);

    for (size_t j = 0; j < inputChannelPointers.size(); ++j)
        filterKernel.inputs[j] = inputChannelPointers[j].get();

    for (size_t j = 0; j < outputChannelPointers.size(); ++j)
        filterKernel.outputs[j] = outputChannelPointers[j].get();

    filterKernel.inputTap = &analyserTap;

    // Sized for the high quality latency whatever the current mode, so switching modes never
    // allocates on the audio thread. At least one sample is kept even when that latency is zero.
    bypassDelay.setSize (channelsPerBus, std::max (1, runner.getLatency (true)));
    bypassDelay.clear();
}

void EffectProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    PluginProcessor::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
    runner.prepare (sampleRate);
    setLatencySamples (runner.getLatency (runner.isHighQuality()));
    analyserTap.prepare (sampleRate);
}

void EffectProcessor::setHighQuality (bool on)
{
    runner.setHighQuality (on);
    // The same figure before and after the first prepare: the delay does not depend on the rate.
    setLatencySamples (runner.getLatency (on));
}

void EffectProcessor::addToState (juce::ValueTree& state)
{
    PluginProcessor::addToState (state);
    // The attribute is removed when the mode is off, so a value already in the tree cannot turn it
    // back on at the next restore.
    if (isHighQuality())
        state.setProperty (highQualityAttribute, true, nullptr);
    else
        state.removeProperty (highQualityAttribute, nullptr);
}

void EffectProcessor::readFromState (const juce::XmlElement& xml)
{
    // The base class restores first, because the attribute removed below arrives in the live tree
    // with that step.
    PluginProcessor::readFromState (xml);
    setHighQuality (xml.getBoolAttribute (highQualityAttribute, false));
    // The live tree took the attribute with the rest of the chunk; the setting
    // lives in the runner, so presets and snapshots of the tree never carry it.
    valueTreeState.state.removeProperty (highQualityAttribute, nullptr);
}

EffectProcessor::~EffectProcessor() = default;

void EffectProcessor::pointAt (std::vector<std::unique_ptr<float*[]>>& pointers, bool isInput,
                               juce::AudioBuffer<float>& buffer, int offset)
{
    const int busCount = std::min (getBusCount (isInput), static_cast<int> (pointers.size()));

    for (int j = 0; j < busCount; ++j)
    {
        const int channels = std::min (getChannelCountOfBus (isInput, j), channelsPerBus);

        // Both slots are written on every call, so no pointer into an earlier host buffer
        // survives. A mono bus gets its channel in slot 0 and null in slot 1.
        for (int k = 0; k < channelsPerBus; ++k)
        {
            const int channel = getChannelIndexInProcessBlockBuffer (isInput, j, k);
            const bool present = k < channels && channel < buffer.getNumChannels();
            // j and k count up from zero, so they keep their values as indices.
            pointers[static_cast<size_t> (j)][static_cast<size_t> (k)] =
                present ? buffer.getWritePointer (channel) + offset : nullptr;
        }
    }
}

void EffectProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    runCommonBlockSteps (midiMessages);

    const int numSamples = buffer.getNumSamples();
    const int inputChannels = getTotalNumInputChannels();
    const int outputChannels = getTotalNumOutputChannels();

    // Output channels without a matching input may hold leftover data from the host. With mono in
    // and stereo out, channel 1 is silenced here.
    for (int channel = inputChannels; channel < std::min (outputChannels, buffer.getNumChannels()); ++channel)
        buffer.clear (channel, 0, numSamples);

    // A block before the first prepare, or a buffer with fewer channels than
    // the kernel was prepared for, passes through untouched instead of running
    // an unprepared kernel or handing it missing channels.
    if (numSamples <= 0 || !filterKernel.isInitialised() || buffer.getNumChannels() < filterKernel.getNumChannels())
        return;

    // A host block of 10000 samples runs as 4096, 4096 and 1808, at offsets 0, 4096 and 8192.
    for (int offset = 0; offset < numSamples; offset += maximumKernelBlock)
    {
        const int length = std::min (maximumKernelBlock, numSamples - offset);
        pointAt (inputChannelPointers, true, buffer, offset);
        pointAt (outputChannelPointers, false, buffer, offset);

        for (int bus = 0; bus < getBusCount (false); ++bus)
            runner.process (static_cast<uint64_t> (length), static_cast<uint64_t> (offset));

        // Processing is in place, so these pointers hold the output only after the runner has
        // finished. The length must equal that of the input the tap kept, or the tap pushes
        // nothing.
        if (!outputChannelPointers.empty())
            analyserTap.outputWritten (outputChannelPointers[0].get(),
                                       std::min (filterKernel.getNumChannels(), channelsPerBus), length);
    }
}

void EffectProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();
    const int mainChannels = getMainBusNumInputChannels();

    for (int channel = mainChannels; channel < std::min (getTotalNumOutputChannels(), buffer.getNumChannels()); ++channel)
        buffer.clear (channel, 0, numSamples);

    const int latency = getLatencySamples();
    if (latency != bypassDelayLength)
    {
        // A new delay starts from silence.
        bypassDelay.clear();
        bypassDelayLength = std::min (latency, bypassDelay.getNumSamples());
        bypassPosition = 0;
    }
    // Without latency the input is already in place as the output. Returning also keeps the loop
    // below from running with a length of zero, where the position would never wrap.
    if (bypassDelayLength <= 0)
        return;

    const int channels = std::min ({mainChannels, buffer.getNumChannels(), bypassDelay.getNumChannels()});
    int position = bypassPosition;
    for (int channel = 0; channel < channels; ++channel)
    {
        float* samples = buffer.getWritePointer (channel);
        float* line = bypassDelay.getWritePointer (channel);
        // Each channel starts from the same stored position, so the channels stay in step; the
        // position is saved once, after the last of them.
        position = bypassPosition;
        for (int i = 0; i < numSamples; ++i)
        {
            // Reading the old sample before overwriting it delays by exactly the line's length.
            // With a length of 3 and a silent line, the input 1, 2, 3, 4 comes out as 0, 0, 0, 1.
            const float delayed = line[position];
            line[position] = samples[i];
            samples[i] = delayed;
            if (++position == bypassDelayLength)
                position = 0;
        }
    }
    bypassPosition = position;
}
