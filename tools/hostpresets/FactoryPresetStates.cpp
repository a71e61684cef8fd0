/*
 * Turns the embedded archive into host state chunks. archiveNames() lists the presets, and
 * capture() applies each one to the same processor and reads its state back before the next one
 * replaces it. A failure part way discards the states gathered so far.
 */
#include "FactoryPresetStates.h"

#include "presets/PresetLibrary.h"
#include "processor/PluginProcessor.h"

#include <OrvaleBinaryData.h>

#include <algorithm>

juce::StringArray FactoryPresetStates::archiveNames()
{
    const juce::String extension (".ftprs");
    // The false makes the stream read the embedded bytes in place instead of copying them.
    juce::MemoryInputStream archiveStream (OrvaleBinaryData::FactoryPresets_zip,
                                           (size_t) OrvaleBinaryData::FactoryPresets_zipSize, false);
    juce::ZipFile archive (archiveStream);

    juce::StringArray names;
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        // Drops any folder: "Bank/Low pass.ftprs" gives "Low pass.ftprs", and a name without a
        // slash stays whole.
        const auto fileName = archive.getEntry (i)->filename.fromLastOccurrenceOf ("/", false, false);
        if (fileName.endsWithIgnoreCase (extension))
            names.add (fileName.dropLastCharacters (extension.length()));
    }

    // The library sorts its upper-case names by code point.
    std::sort (names.begin(), names.end(),
               [] (const juce::String& a, const juce::String& b)
               { return a.toUpperCase().compare (b.toUpperCase()) < 0; });
    return names;
}

std::vector<FactoryPresetState> FactoryPresetStates::capture (PluginProcessor& processor, juce::String& error)
{
    std::vector<FactoryPresetState> states;
    for (const auto& name : archiveNames())
    {
        if (!processor.getPresetLibrary().selectPresetByName (name, true))
        {
            error = "the plug-in's library has no preset \"" + name + "\"";
            return {};
        }
        // The library names its presets in upper case, as the browser lists them.
        FactoryPresetState preset {name, name.toUpperCase(), {}};
        processor.getStateInformation (preset.state);
        states.push_back (std::move (preset));
    }

    // An archive without presets is reported too, so an empty result comes with a reason.
    if (states.empty())
        error = "the factory archive holds no presets";
    return states;
}
