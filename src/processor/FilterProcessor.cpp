#include "processor/FilterProcessor.h"

#include "dsp/OrvaleFilterDSPKernel.h"
#include "ui/editor/FilterEditor.h"

#include <OrvaleBinaryData.h>

juce::AudioProcessor::BusesProperties FilterProcessor::filterBuses()
{
    const juce::String output ("Output");
    const juce::String input ("Input");

    return BusesProperties()
        .withInput (input, juce::AudioChannelSet::stereo(), true)
        .withOutput (output, juce::AudioChannelSet::stereo(), true);
}

FilterProcessor::FilterProcessor()
    : EffectProcessor (std::make_unique<OrvaleFilterDSPKernel>(), "ftprs", "orvlfilter",
                       OrvaleBinaryData::FactoryPresets_zip,
                       static_cast<size_t> (OrvaleBinaryData::FactoryPresets_zipSize), "Default",
                       std::make_unique<PresetParser> (juce::StringArray()), filterBuses())
{
}

FilterProcessor::~FilterProcessor() = default;

juce::AudioProcessorEditor* FilterProcessor::createEditor()
{
    return new FilterEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FilterProcessor();
}
