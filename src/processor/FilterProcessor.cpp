#include "processor/FilterProcessor.h"

#include "dsp/OrvaleFilterDSPKernel.h"
#include "ui/editor/FilterEditor.h"

#include <OrvaleBinaryData.h>

juce::AudioProcessor::BusesProperties FilterProcessor::filterBuses()
{
    const juce::String output ("Output");
    const juce::String input ("Input");
    const juce::String sidechain ("Sidechain");

    auto buses = BusesProperties()
                     .withInput (input, juce::AudioChannelSet::stereo(), true)
                     .withOutput (output, juce::AudioChannelSet::stereo(), true);

    // The key bus comes after the main buses and stays disabled until a host
    // asks for it, so sessions that never use it see the plug-in unchanged.
    // The LV2 wrapper enables every bus and publishes fixed ports, and it reads
    // an input port whether or not the host connected it: there the key would
    // change the plug-in's ports and crash hosts that leave it unconnected.
    if (juce::PluginHostType::getPluginLoadedAs() != juce::AudioProcessor::wrapperType_LV2)
        buses = buses.withInput (sidechain, juce::AudioChannelSet::stereo(), false);

    return buses;
}

bool FilterProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (!EffectProcessor::isBusesLayoutSupported (layouts))
        return false;

    // The main buses obey the rule above; the key may be off, mono or stereo.
    for (int bus = 1; bus < layouts.inputBuses.size(); ++bus)
    {
        const auto& key = layouts.inputBuses.getReference (bus);
        if (!key.isDisabled() && key != juce::AudioChannelSet::mono() && key != juce::AudioChannelSet::stereo())
            return false;
    }

    return layouts.outputBuses.size() <= 1;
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
