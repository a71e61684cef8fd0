#pragma once

#include "PackInfo.h"
#include "PresetData.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

class ParameterList;

/**
    Converts between preset documents (XML property lists) and parameter state trees.

    The parser only sees XML elements: opening files, the archive and writing the
    result are the library's business. Reading never fails: unknown keys,
    elements it does not understand and text that is no number are skipped or
    kept as they are (text that is no number applies as 0).
*/
class PresetParser
{
public:
    /** @param extraTextKeys keys whose "string" values are kept as extra texts of a preset */
    explicit PresetParser (juce::StringArray extraTextKeys = {});
    virtual ~PresetParser() = default;

    /**
        Reads the "dict" element of a preset document on top of a copy of the
        default state. Parameters the document does not mention keep their
        default values; numbers are stored as the text found and are only turned
        into numbers (and clamped) when the state is applied.
    */
    virtual PresetData parsePreset (juce::ValueTree defaultState, const juce::XmlElement& dict,
                                    const ParameterList& parameters);

    /**
        Builds the "plist" element of a preset document from a state tree: the tags
        (lower-cased) first, then one key/value pair per parameter node in the
        tree's order, numbers written with six significant digits.
        Write it with XmlElement::writeTo and the default text format.
    */
    virtual std::unique_ptr<juce::XmlElement> createPresetXml (juce::ValueTree state, const ParameterList& parameters,
                                                               juce::StringArray tags);

    /** Hook for products that store more than parameters; called between the tags and the parameters. */
    virtual void addCustomEntries (juce::XmlElement& dict);

    /** Reads the "dict" element of a pack information document. */
    virtual PackInfo parsePackInfo (const juce::XmlElement& dict);

    /**
        Formats a value as the files store numbers: as a 32-bit float with six
        significant digits in the general notation ("5273.77", "100", "1e-05"),
        always with a '.' whatever the process locale.
    */
    static juce::String formatNumber (double value);

    /** Parses an XML document from raw bytes (a preset file, an archive entry,
        a host state chunk, the settings file) with XmlReader: deep nesting,
        declarations and anything not well-formed are refused. Returns null on
        any failure. */
    static std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size);

    const juce::StringArray extraTextKeys;
};
