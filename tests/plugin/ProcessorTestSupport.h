#pragma once

#include "dsp/FilterDSPKernel.h"
#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterBufferList.h"
#include "processor/EffectProcessor.h"

#include "TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace ProcessorTestSupport
{
/** Points HOME and the XDG folders at a fresh temporary folder once per test
    program (removed when the program ends), so no processor ever reads or
    writes the real user's files. */
inline void useTemporaryHome()
{
    static const TemporaryHome home ("orvale-processor-tests");
}

/** A kernel over the filter's parameter table that records what the processor hands it. */
class RecordingKernel : public FilterDSPKernel
{
public:
    struct Call
    {
        uint64_t numSamples;
        float* input[2];
        float* output[2];
        bool flushToZero;
        TransportInfo transport;
    };

    RecordingKernel()
        : FilterDSPKernel (std::make_unique<OrvaleFilterParameterList>())
    {
        buffers.ensureSize (parameterList->size());
        calls.reserve (64);
    }

    void process (uint64_t numSamples) override
    {
        parameterList->renderBlock (numSamples, buffers);
        Call call {};
        call.numSamples = numSamples;
        for (int c = 0; c < 2; ++c)
        {
            call.input[c] = inputs[0][c];
            call.output[c] = outputs[0][c];
        }
#if defined(__SSE__) || defined(__x86_64__)
        call.flushToZero = (_mm_getcsr() & 0x8040) == 0x8040;
#endif
        call.transport = transportInfo;
        calls.push_back (call);
    }

    void handleMidiMessage (const uint8_t* data, int numBytes, int64_t timestamp) override
    {
        midi.emplace_back (std::vector<uint8_t> (data, data + numBytes), timestamp);
    }

    void steppedParameterChanged (uint64_t index, float value) override
    {
        stepped.emplace_back (index, value);
    }
    void reset() override {}

    ParameterBufferList buffers;
    std::vector<Call> calls;
    std::vector<std::pair<std::vector<uint8_t>, int64_t>> midi;
    std::vector<std::pair<uint64_t, float>> stepped;
};

/** An effect processor around the recording kernel, with the filter's buses. */
class RecordingProcessor : public EffectProcessor
{
public:
    RecordingProcessor()
        : RecordingProcessor (std::make_unique<RecordingKernel>())
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    RecordingKernel& recorder;

private:
    explicit RecordingProcessor (std::unique_ptr<RecordingKernel> k)
        : EffectProcessor (std::move (k), "ftprs", "orvlfilter", nullptr, 0, "Default",
                           std::make_unique<PresetParser>(),
                           BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        , recorder (static_cast<RecordingKernel&> (*kernel))
    {
    }
};

/** The state chunk a processor gives its host. */
inline juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Hands a chunk to the processor as a host restoring a project does. */
inline void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

/** The XML text of a chunk: after the 8-byte header, without the final zero byte. */
inline std::string xmlTextOf (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    return std::string (bytes + 8, bytes + block.getSize() - 1);
}
} // namespace ProcessorTestSupport
