/*
 * Writes each preset twice: in full with its state into presets.ttl, and as a short entry in the
 * manifest that points there. Both forms start with presetHead, so the URI and label agree.
 * writeBundle checks the manifest first, then writes the preset file and last the manifest.
 */
#include "Lv2PresetWriter.h"

#include "TurtleText.h"

namespace
{
const juce::String presetsFileName ("presets.ttl");
/** Starts what this writer appends to the manifest, so a second run replaces it. */
const juce::String manifestMarker ("# Factory presets\n");

// The URI comes from the archive's spelling, as it always has (sessions store it);
// the label is the name the browser shows.
juce::String presetHead (const juce::String& pluginUri, const FactoryPresetState& preset)
{
    juce::String text;
    text << "<" << Lv2PresetWriter::presetUri (pluginUri, preset.name) << ">\n"
         << "\ta pset:Preset ;\n"
         << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
         << "\trdfs:label " << TurtleText::quoted (preset.label) << " ;\n";
    // The text ends in " ;", so the caller must add a last property and the closing " .".
    return text;
}
} // namespace

juce::String Lv2PresetWriter::presetUri (const juce::String& pluginUri, const juce::String& name)
{
    juce::String slug;
    // A separator is written only once another letter or digit follows, so none leads or trails:
    // "Wha-ha (2)!" becomes "wha-ha-2". Letters outside a to z count as separators.
    bool pendingSeparator = false;
    for (const auto character : name.toLowerCase())
    {
        if ((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9'))
        {
            if (pendingSeparator && slug.isNotEmpty())
                slug << "-";
            slug << juce::String::charToString (character);
            pendingSeparator = false;
        }
        else
        {
            pendingSeparator = true;
        }
    }
    return pluginUri + ":preset-" + slug;
}

juce::String Lv2PresetWriter::presetsFile (const juce::String& pluginUri,
                                           const std::vector<FactoryPresetState>& presets)
{
    juce::String text ("@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                       "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                       "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                       "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n");
    // The state is in MemoryBlock's own text form, with the byte count and a dot before the data,
    // which fromBase64Encoding reads back.
    for (const auto& preset : presets)
        text << "\n"
             << presetHead (pluginUri, preset) << "\tstate:state [\n"
             << "\t\t<" << pluginUri << ":StateString> " << TurtleText::quoted (preset.state.toBase64Encoding())
             << "\n\t] .\n";
    return text;
}

juce::String Lv2PresetWriter::manifestEntries (const juce::String& pluginUri,
                                               const std::vector<FactoryPresetState>& presets)
{
    juce::String text (manifestMarker);
    for (const auto& preset : presets)
        text << "\n" << presetHead (pluginUri, preset) << "\trdfs:seeAlso <" << presetsFileName << "> .\n";
    return text;
}

bool Lv2PresetWriter::writeBundle (const juce::File& bundle, const juce::String& pluginUri,
                                   const std::vector<FactoryPresetState>& presets, juce::String& error)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl");
    auto manifestText = manifest.loadFileAsString();
    // A manifest that cannot be read loads as empty text and stops here, before anything is
    // written.
    if (!manifestText.contains ("<" + pluginUri + ">"))
    {
        error = manifest.getFullPathName() + " does not describe " + pluginUri;
        return false;
    }

    // The helper's manifest declares the prefixes used here (lv2, pset, rdfs).
    const auto marker = manifestText.indexOf (manifestMarker);
    // Drops all text after the marker, so the preset entries must stay last.
    if (marker >= 0)
        manifestText = manifestText.substring (0, marker);
    // Trimming first keeps blank lines from piling up over repeated runs.
    manifestText = manifestText.trimEnd() + "\n\n" + manifestEntries (pluginUri, presets);

    const auto presetsTtl = bundle.getChildFile (presetsFileName);
    // The manifest is written only after presets.ttl succeeds, so new entries do not point to a
    // file that failed.
    if (!presetsTtl.replaceWithText (presetsFile (pluginUri, presets), false, false, "\n") ||
        !manifest.replaceWithText (manifestText, false, false, "\n"))
    {
        error = "cannot write the presets into " + bundle.getFullPathName();
        return false;
    }
    return true;
}
