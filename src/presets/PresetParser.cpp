/*
 * Converts presets between property-list XML and the parameter state tree. Reading walks the
 * dict's children in order, pairing each value with the key last seen, and writes the results into
 * a copy of the default state. Writing goes the other way, emitting a key and a value element for
 * each node of the state. Both directions look parameters up by id to decide whether a value
 * travels as a number, a choice name or a display text, so a change to one side needs the matching
 * change in the other. A smaller reader takes a pack's details from a dict by the same
 * key-then-value walk.
 */
#include "PresetParser.h"

#include "NumberText.h"
#include "XmlReader.h"

#include "params/Parameter.h"
#include "params/ParameterKind.h"
#include "params/ParameterList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Linear search in which the first match wins. On null, parsePreset skips the string value, while
// createPresetXml writes the value as a plain number.
const Parameter* findParameter (const ParameterList& parameters, const juce::String& id)
{
    for (auto* parameter : parameters.automatableParameters)
        if (parameter != nullptr && id == juce::String::fromUTF8 (parameter->id.c_str()))
            return parameter;

    return nullptr;
}

juce::ValueTree findNode (juce::ValueTree& tree, const juce::String& id)
{
    // A ValueTree is a handle to shared data, so setting a property on the returned node changes
    // the tree it was found in. The node is invalid when no child has the id.
    return tree.getChildWithProperty ("id", id);
}

juce::String toText (const std::string& text)
{
    // Decoded explicitly as UTF-8 because juce::String's plain char constructor expects ASCII;
    // names with other characters would otherwise not compare equal to the text in a preset.
    return juce::String::fromUTF8 (text.c_str());
}

std::unique_ptr<juce::XmlElement> textElement (const juce::String& tag, const juce::String& text)
{
    auto element = std::make_unique<juce::XmlElement> (tag);
    element->addTextElement (text);
    return element;
}
} // namespace

PresetParser::PresetParser (juce::StringArray keys)
    : extraTextKeys (std::move (keys))
{
}

PresetData PresetParser::parsePreset (juce::ValueTree defaultState, const juce::XmlElement& dict,
                                      const ParameterList& parameters)
{
    PresetData data;
    // A deep copy keeps the caller's defaults untouched, and parameters the preset doesn't mention
    // keep their default value.
    data.tree = defaultState.createCopy();
    juce::String currentKey;

    for (auto* element : dict.getChildIterator())
    {
        if (element->hasTagName ("key"))
        {
            currentKey = element->getAllSubText();
        }
        else if (element->hasTagName ("real") || element->hasTagName ("integer"))
        {
            auto node = findNode (data.tree, currentKey);

            // Stored as text, not as a number, which is why createPresetXml accepts both. No undo
            // manager is passed, so reading a preset adds no undo step.
            if (node.isValid())
                node.setProperty ("value", element->getAllSubText(), nullptr);
        }
        else if (element->hasTagName ("string"))
        {
            const auto text = element->getAllSubText();

            if (text.isEmpty())
                continue;

            // Independent of the parameter lookup below: a listed key is kept even when no
            // parameter has that id.
            if (extraTextKeys.contains (currentKey))
                data.extraTexts[currentKey] = text;

            const auto* parameter = findParameter (parameters, currentKey);
            auto node = findNode (data.tree, currentKey);

            if (parameter == nullptr || !node.isValid())
                continue;

            // A choice is saved by name and held by index, so the name of the third entry becomes
            // "2". An unknown name leaves the default in place.
            if (parameter->choiceEntries != nullptr && !parameter->choiceEntries->empty())
            {
                const auto& entries = *parameter->choiceEntries;

                for (size_t i = 0; i < entries.size(); ++i)
                {
                    if (toText (entries[i].name) == text)
                    {
                        node.setProperty ("value", juce::String ((int) i), nullptr);
                        break;
                    }
                }
            }
            else if ((parameter->flags & ParameterFlags::storedAsText) != 0)
            {
                // Unlike a choice, a text that matches no value ends as "0", not as the default.
                juce::String found ("0");

                // Inverts valueToText by trying whole values: with a range of 1 to 3 it formats 1,
                // 2 and 3 and keeps the first whose text matches.
                for (auto value = (int) parameter->minimum; (float) value <= parameter->maximum; ++value)
                {
                    if (toText (parameter->valueToText ((float) value)) == text)
                    {
                        found = juce::String (value);
                        break;
                    }
                }

                node.setProperty ("value", found, nullptr);
            }
        }
        else if (element->hasTagName ("array") && currentKey == "Categories")
        {
            for (auto* tag : element->getChildIterator())
            {
                const auto text = tag->getAllSubText();

                if (text.isNotEmpty())
                    data.tags.add (text);
            }
        }
    }

    return data;
}

std::unique_ptr<juce::XmlElement> PresetParser::createPresetXml (juce::ValueTree state, const ParameterList& parameters,
                                                                 juce::StringArray tags)
{
    auto plist = std::make_unique<juce::XmlElement> ("plist");
    plist->setAttribute ("version", "1.0");
    auto* dict = plist->createNewChildElement ("dict");

    // Without tags the key is left out entirely, which parsePreset reads back as an empty tag
    // list.
    if (!tags.isEmpty())
    {
        dict->addChildElement (textElement ("key", "Categories").release());
        auto* array = dict->createNewChildElement ("array");

        for (const auto& tag : tags)
            array->addChildElement (textElement ("string", tag.toLowerCase()).release());
    }

    addCustomEntries (*dict);

    for (const auto& node : state)
    {
        const auto id = node.getProperty ("id").toString();
        const auto& stored = node.getProperty ("value");
        const auto value = stored.isString() ? NumberText::read (stored.toString()) : (double) stored;
        dict->addChildElement (textElement ("key", id).release());

        const auto* parameter = findParameter (parameters, id);
        const auto hasChoices =
            parameter != nullptr && parameter->choiceEntries != nullptr && !parameter->choiceEntries->empty();

        if (hasChoices)
        {
            const auto& entries = *parameter->choiceEntries;
            // Truncates, then clamps into the list: with four entries, 1.9 gives entry 1 and 7
            // gives entry 3. hasChoices guarantees at least one entry, so the upper limit is never
            // negative.
            const auto index = juce::jlimit (0, (int) entries.size() - 1, (int) value);
            dict->addChildElement (textElement ("string", toText (entries[(size_t) index].name)).release());
        }
        else if (parameter != nullptr && (parameter->flags & ParameterFlags::storedAsText) != 0)
        {
            // Cut to a whole number first, since parsePreset compares only against the texts of
            // whole values; 2.7 is written as the text of 2.
            dict->addChildElement (
                textElement ("string", toText (parameter->valueToText ((float) (int) value))).release());
        }
        else
        {
            dict->addChildElement (textElement ("real", formatNumber (value)).release());
        }
    }

    return plist;
}

void PresetParser::addCustomEntries (juce::XmlElement&) {}

PackInfo PresetParser::parsePackInfo (const juce::XmlElement& dict)
{
    PackInfo info;
    juce::String currentKey;

    for (auto* element : dict.getChildIterator())
    {
        if (element->hasTagName ("key"))
        {
            currentKey = element->getAllSubText();

            // The key's presence alone marks a pack; its value is not looked at.
            if (currentKey == "OrvalePack")
                info.isPack = true;
        }
        else if (element->hasTagName ("string"))
        {
            const auto text = element->getAllSubText();

            if (currentKey == "PackName")
                info.name = text;
            else if (currentKey == "PackDescription")
                info.description = text;
            else if (currentKey == "WebURL")
                info.webUrl = juce::URL (text);
        }
    }

    return info;
}

juce::String PresetParser::formatNumber (double value)
{
    // std::to_chars never looks at the process locale, unlike printf, so a host
    // that switched to a comma locale still gets files other instances can read.
    char buffer[48] = {};
    // Rounds to float and six significant digits, so 0.1234567 becomes "0.123457" and 1234567
    // becomes "1.23457e+06".
    const auto result =
        std::to_chars (buffer, buffer + sizeof (buffer) - 1, (double) (float) value, std::chars_format::general, 6);

    if (result.ec != std::errc())
        return "0";

    // std::to_chars writes no terminating zero, so the length comes from the end pointer it
    // returns.
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

std::unique_ptr<juce::XmlElement> PresetParser::parseXmlBytes (const void* data, size_t size)
{
    return XmlReader::parse (static_cast<const char*> (data), size);
}
