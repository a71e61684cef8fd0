/*
 * Rewrites the helper's Turtle by searching its text, not by parsing it, so the code depends on
 * the exact tabs, spaces and line breaks found there. writeBundle loads both files and passes them
 * to completeDsp and completeUi. completeDsp takes the automatable parameters one by one, cuts out
 * each block and lets parameterBlock build a new one from the old values, the label table and the
 * live parameter. An empty string means failure along this path, and dsp.ttl then stays unwritten.
 */
#include "Lv2Description.h"

#include "TurtleText.h"
#include "params/ParameterKind.h"
#include "params/ParameterList.h"

namespace
{
/** How a host should name a parameter and, for a choice, each of its values (empty
    when the plug-in's own texts serve, as for the sync rates, or it is a number). */
struct ParameterLabels
{
    const char* id;
    const char* label;
    std::vector<const char*> choices;
};

// An automatable parameter without an entry here makes the whole description fail. Choices stand
// in the order of their values, beginning at the start of the parameter's range.
const std::vector<ParameterLabels> parameterLabels {
    {"InputGain", "Input Gain", {}},
    {"Sensibility", "Envelope Sensitivity", {}},
    {"Frequency", "Frequency", {}},
    {"Resonance", "Resonance", {}},
    {"FilterType", "Filter Type", {"Low pass", "High pass", "Band pass", "Notch"}},
    {"EnvelopeAmount", "Envelope Amount", {}},
    {"EnvelopeAttack", "Envelope Attack", {}},
    {"EnvelopeRelease", "Envelope Release", {}},
    {"LfoSyncMode", "LFO Sync", {"Free", "Tempo sync"}},
    {"LfoSyncRate", "LFO Sync Rate", {}},
    {"LfoWaveform", "LFO Shape", {"Sine", "Triangle", "Saw", "Inverted saw", "Square", "Random"}},
    {"LfoAmount", "LFO Amount", {}},
    {"LfoRate", "LFO Rate", {}},
    {"LfoStereoPhase", "LFO Stereo Phase", {}},
    {"LfoOffset", "LFO Offset", {}},
    {"DoubleFilter", "Double Filter", {}},
    {"OutputGain", "Output Gain", {}},
    {"EffectDryWet", "Dry/Wet", {}},
};

/** The LV2 unit of a parameter kind; empty for kinds without one. A rate is
    stored in hertz, whatever its text shows. */
juce::String unitOf (int kind)
{
    // Integer and on/off parameters get scale points instead, so parameterBlock does not ask for
    // their unit.
    switch (kind)
    {
        case ParameterKind::decibel:
            return "units:db";
        case ParameterKind::frequency:
        case ParameterKind::rate:
            return "units:hz";
        case ParameterKind::time:
            return "units:ms";
        case ParameterKind::seconds:
            return "units:s";
        case ParameterKind::percent:
            return "units:pc";
        case ParameterKind::degrees:
            return "units:degree";
        default:
            return {};
    }
}

/** The value of the helper's line "\t<predicate> <value> ;" inside `block`. */
juce::String helperValue (const juce::String& block, const juce::String& predicate)
{
    // The line "\tlv2:default 0.5 ;" gives "0.5". The tab before and the space after the predicate
    // rule out longer names and the doubly indented lines of scale points. The value ends at its
    // next space, so it must be a single token.
    for (const auto& line : juce::StringArray::fromLines (block))
        if (line.startsWith ("\t" + predicate + " "))
            return line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false).trim();
    return {};
}

// Marks the start of what completeDsp appends, so that a later run can cut it off before appending
// it again.
const juce::String declarationsMarker ("# Properties of the plug-in's state\n");

// Skips parameters that are not ranged, since parameterBlock needs a range to list the values;
// null when no id matches.
juce::RangedAudioParameter* findHostParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* candidate : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate))
            if (ranged->getParameterID() == id)
                return ranged;
    return nullptr;
}
} // namespace

Lv2Description::Lv2Description (juce::AudioProcessor& processorToDescribe, const ParameterList& list,
                                juce::String makerHomepage)
    : processor (processorToDescribe)
    , parameterList (list)
    , homepage (std::move (makerHomepage))
{
}

juce::String Lv2Description::parameterBlock (const juce::RangedAudioParameter& parameter, int kind,
                                             const juce::String& helperBlock, juce::String& error) const
{
    const auto id = parameter.getParameterID();
    const auto labels = std::find_if (parameterLabels.begin(), parameterLabels.end(),
                                      [&] (const ParameterLabels& entry) { return id == entry.id; });
    if (labels == parameterLabels.end())
    {
        error = "no LV2 label for the parameter " + id;
        return {};
    }

    const auto range = helperValue (helperBlock, "rdfs:range");
    const auto defaultValue = helperValue (helperBlock, "lv2:default");
    const auto minimum = helperValue (helperBlock, "lv2:minimum");
    const auto maximum = helperValue (helperBlock, "lv2:maximum");
    // An empty value would leave a predicate without an object, which is not valid Turtle.
    if (range.isEmpty() || defaultValue.isEmpty() || minimum.isEmpty() || maximum.isEmpty())
    {
        error = "the helper's description of " + id + " lacks its range";
        return {};
    }

    // The last line has no " ;" or " ." yet: the branches below either add more properties or
    // close the block.
    juce::String block;
    block << "plug:" << id << "\n"
          << "\ta lv2:Parameter ;\n"
          << "\trdfs:label " << TurtleText::quoted (labels->label) << " ;\n"
          << "\trdfs:range " << range << " ;\n"
          << "\tlv2:default " << defaultValue << " ;\n"
          << "\tlv2:minimum " << minimum << " ;\n"
          << "\tlv2:maximum " << maximum;

    const auto isChoice = kind == ParameterKind::integer || kind == ParameterKind::onOff;
    if (!isChoice)
    {
        if (const auto unit = unitOf (kind); unit.isNotEmpty())
            block << " ;\n\tunits:unit " << unit;
        return block + " .\n";
    }

    const auto& normalisable = parameter.getNormalisableRange();
    const auto first = juce::roundToInt (normalisable.start);
    const auto last = juce::roundToInt (normalisable.end);
    // With a range of 0 to 3 the count is 3 - 0 + 1 = 4, so four labels must be there. This check
    // also keeps the index in the loop below within the list.
    if (!labels->choices.empty() && (int) labels->choices.size() != last - first + 1)
    {
        error = "the LV2 labels of " + id + " do not match its " + juce::String (last - first + 1) + " values";
        return {};
    }

    block << " ;\n\tlv2:scalePoint ";
    for (int value = first; value <= last; ++value)
    {
        // getText expects a normalised value, hence the conversion. Labels count from the start of
        // the range: if that is 1, value 1 takes label 0.
        const auto text = labels->choices.empty() ? parameter.getText (parameter.convertTo0to1 ((float) value), 1024)
                                                  : juce::String (labels->choices[(size_t) (value - first)]);
        block << (value != first ? " , " : "") << "[\n"
              << "\t\trdfs:label " << TurtleText::quoted (text) << " ;\n"
              << "\t\trdf:value " << value << "\n"
              << "\t]";
    }
    return block + " .\n";
}

juce::String Lv2Description::completeDsp (const juce::String& helperText, juce::String& error) const
{
    auto text = helperText;
    const auto declarations = text.indexOf (declarationsMarker);
    // Everything from the marker to the end goes, so the declarations must stay the last part of
    // the file.
    if (declarations >= 0)
        text = text.substring (0, declarations).trimEnd() + "\n";

    for (auto* described : parameterList.automatableParameters)
    {
        const juce::String id (described->id);
        auto* parameter = findHostParameter (processor, id);

        // The line breaks on both sides match only a line holding the id alone, not a mention in a
        // list or a longer id that begins the same way.
        const auto head = "\nplug:" + id + "\n";
        const auto start = text.indexOf (head);
        // A block ends at the first " .\n". Labels cannot contain that sequence, because
        // TurtleText::quoted escapes line breaks, so blocks from an earlier run are also found
        // whole.
        const auto end = start < 0 ? -1 : text.indexOf (start, " .\n");
        if (parameter == nullptr || end < 0)
        {
            error = "the helper's description has no parameter " + id;
            return {};
        }

        const auto block = parameterBlock (*parameter, described->kind, text.substring (start + 1, end + 3), error);
        if (block.isEmpty())
            return {};
        // The + 1 keeps the line break that head begins with, and the + 3 steps over " .\n", which
        // the new block brings itself.
        text = text.substring (0, start + 1) + block + text.substring (end + 3);
    }

    // Maintainer and release are properties of a project.
    text = text.replace ("\ta lv2:Plugin ;\n\tdoap:name", "\ta lv2:Plugin , doap:Project ;\n\tdoap:name")
               .replace ("foaf:homepage <> ;", "foaf:homepage <" + homepage + "> ;")
               .replace ("\t\tfoaf:mbox <> ;\n", "");

    // The two properties the wrapper's state holds: its presets' program number and
    // the plug-in's own state chunk in base 64.
    text << "\n"
         << declarationsMarker << "\n"
         << "plug:Program\n"
         << "\ta rdf:Property ;\n"
         << "\trdfs:label \"Program\" ;\n"
         << "\trdfs:comment \"The number of one of the plug-in's programs.\" ;\n"
         << "\trdfs:range xsd:int .\n\n"
         << "plug:StateString\n"
         << "\ta rdf:Property ;\n"
         << "\trdfs:label \"State\" ;\n"
         << "\trdfs:comment \"The plug-in's whole state, base-64 encoded.\" ;\n"
         << "\trdfs:range xsd:string .\n";
    return text;
}

// Both searches need the exact layout; text without it, such as the result of an earlier run,
// comes back unchanged.
juce::String Lv2Description::completeUi (const juce::String& text)
{
    // "noUserResize" is a feature, not extension data, and the options interface is
    // extension data, not a feature.
    return text.replace ("\t\tui:noUserResize ,\n\t\tui:resize ;", "\t\tui:resize ;")
        .replace ("\t\topts:interface ,\n\t\topts:options ;", "\t\topts:options ;");
}

bool Lv2Description::writeBundle (const juce::File& bundle, juce::String& error) const
{
    const auto dsp = bundle.getChildFile ("dsp.ttl");
    const auto ui = bundle.getChildFile ("ui.ttl");
    // A missing dsp.ttl loads as empty text, so the first parameter looked up in it reports the
    // failure.
    const auto dspText = completeDsp (dsp.loadFileAsString(), error);
    if (dspText.isEmpty())
        return false;

    // Both files are written as UTF-8 without a byte order mark and with "\n" line ends, which the
    // searches above rely on in a later run. A bundle without ui.ttl is accepted.
    if (!dsp.replaceWithText (dspText, false, false, "\n") ||
        (ui.existsAsFile() && !ui.replaceWithText (completeUi (ui.loadFileAsString()), false, false, "\n")))
    {
        error = "cannot write the description in " + bundle.getFullPathName();
        return false;
    }
    return true;
}
