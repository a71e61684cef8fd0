// Writes what hosts need to offer the factory presets in their own preset menus and
// to label the LV2's controls, from the plug-in's own code, at build time:
//
//   orvale-host-presets --lv2 <LV2 bundle> --homepage <URL>
//       completes the helper's LV2 description and adds the factory presets to it;
//   orvale-host-presets --vst3 <folder>
//       writes one ".vstpreset" file per factory preset into the folder.
//
// The output depends only on the plug-in's code and its factory archive, so two
// builds of the same sources give the same files.

#include "FactoryPresetStates.h"
#include "Lv2Description.h"
#include "Lv2PresetWriter.h"
#include "VstPresetWriter.h"

#include "PlugInTool.h"

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int failWith (const juce::String& message)
{
    std::cerr << "orvale-host-presets: " << message << std::endl;
    return 1;
}

int run (const juce::StringArray& args)
{
    const auto option = [&] (const char* name) -> juce::String
    {
        const auto index = args.indexOf (name);
        return index >= 0 ? args[index + 1] : juce::String();
    };
    const auto lv2Bundle = option ("--lv2");
    const auto homepage = option ("--homepage");
    const auto vst3Folder = option ("--vst3");
    if ((lv2Bundle.isEmpty() && vst3Folder.isEmpty()) || (lv2Bundle.isNotEmpty() && homepage.isEmpty()))
        return failWith ("usage: orvale-host-presets [--lv2 <bundle> --homepage <URL>] [--vst3 <folder>]");

    std::unique_ptr<juce::AudioProcessor> instance (createPluginFilter());
    auto* processor = dynamic_cast<PluginProcessor*> (instance.get());
    if (processor == nullptr)
        return failWith ("the plug-in made no processor of its own kind");

    juce::String error;
    const auto presets = FactoryPresetStates::capture (*processor, error);
    if (presets.empty())
        return failWith (error);

    if (lv2Bundle.isNotEmpty())
    {
        const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (lv2Bundle));
        const Lv2Description description (*processor, processor->getParameterList(), homepage);
        if (!description.writeBundle (bundle, error) ||
            !Lv2PresetWriter::writeBundle (bundle, JucePlugin_LV2URI, presets, error))
            return failWith (error);
    }

    if (vst3Folder.isNotEmpty())
    {
        const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (vst3Folder));
        if (!VstPresetWriter::writeFolder (folder, presets, error))
            return failWith (error);
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return runPlugInTool ("orvale-host-presets", argc, argv, run);
}
