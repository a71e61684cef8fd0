#include "FuzzTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>

namespace
{
struct FuzzedFilter
{
    FuzzedFilter()
    {
        processor.reset (createPluginFilter());
        processor->setPlayConfigDetails (2, 2, 48000.0, 256);
        processor->prepareToPlay (48000.0, 256);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioProcessor> processor;
};
} // namespace

/**
    Feeds arbitrary bytes to the plug-in as a host state chunk, then runs one block of
    audio: no input may crash the restore, and whatever it restores must keep the output
    finite. One instance serves every input, so sequences of states are covered too.
*/
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzedFilter filter;
    filter.processor->setStateInformation (data, (int) juce::jmin (size, (std::size_t) 1 << 20));

    juce::AudioBuffer<float> block (2, 256);
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const float value = 0.5f * std::sin (0.07f * (float) i);
        block.setSample (0, i, value);
        block.setSample (1, i, -value);
    }
    juce::MidiBuffer midi;
    filter.processor->processBlock (block, midi);

    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
            if (!std::isfinite (block.getSample (c, i)))
                __builtin_trap();
    return 0;
}
