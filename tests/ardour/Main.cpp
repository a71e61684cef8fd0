// Checks what a headless Ardour run of load_preset.lua left behind against the
// plug-in's own code (run-ardour-test calls it after each run):
//
//   orvale-ardour-check --preset LABEL --session FILE.ardour [--log LOG] [--render OUT.wav --input IN.wav]
//
//   --preset   the factory preset chosen, as the browser names it ("WHA-HA")
//   --session  the session Ardour saved after the preset: the plug-in's state in it
//              (the VST 3's chunk, or the LV2's state folder) must be the preset's,
//              with the preset named as current and unmodified
//   --log      the run's output: every "VALUE <parameter>=<value>" line, the value
//              Ardour shows for a parameter of the VST 3, must be the preset's
//   --render   the export: as long as the input, finite, audible, and not the input
//
// Exits 0 when everything holds, 1 with the reasons on stderr otherwise.

#include "PlugInTool.h"

#include "presets/PresetLibrary.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

namespace
{
juce::StringArray problems;

void fail (const juce::String& problem)
{
    problems.add (problem);
}

struct Expected
{
    /** Each parameter's normalised value, by its id and by its name. */
    std::map<juce::String, float> values;
    std::unique_ptr<juce::XmlElement> state;
};

/** The preset applied by a fresh instance of the plug-in, as its browser applies it. */
std::optional<Expected> expectedFor (const juce::String& label)
{
    std::unique_ptr<juce::AudioProcessor> instance (createPluginFilter());
    auto* processor = dynamic_cast<PluginProcessor*> (instance.get());
    if (processor == nullptr || !processor->getPresetLibrary().selectPresetByName (label, true))
        return std::nullopt;

    Expected expected;
    for (auto* parameter : processor->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            expected.values[withId->paramID] = withId->getValue();
            expected.values[withId->getName (256)] = withId->getValue();
        }
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);
    expected.state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    return expected;
}

/** The plug-in's state in a chunk that holds the framework's binary XML somewhere
    (the VST 3 chunk Ardour keeps wraps it in a preset-file layout). */
std::unique_ptr<juce::XmlElement> stateInChunk (const juce::MemoryBlock& chunk)
{
    const auto* bytes = static_cast<const char*> (chunk.getData());
    for (size_t i = 0; i + 4 <= chunk.getSize(); ++i)
        if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            return juce::AudioProcessor::getXmlFromBinary (bytes + i, (int) (chunk.getSize() - i));
    return nullptr;
}

/** The plug-in's state as Ardour saved it with the session. */
std::unique_ptr<juce::XmlElement> savedState (const juce::File& sessionFile)
{
    const auto session = juce::parseXML (sessionFile);
    if (session == nullptr)
        return nullptr;

    juce::XmlElement* processor = nullptr;
    std::function<void (juce::XmlElement&)> find = [&] (juce::XmlElement& element)
    {
        for (auto* child : element.getChildIterator())
        {
            if (processor != nullptr)
                return;
            if (child->hasTagName ("Processor") &&
                (child->getStringAttribute ("type") == "vst3" || child->getStringAttribute ("type") == "lv2"))
                processor = child;
            else
                find (*child);
        }
    };
    find (*session);
    if (processor == nullptr)
        return nullptr;

    if (auto* vst3 = processor->getChildByName ("vst3"))
    {
        auto* chunkElement = vst3->getChildByName ("chunk");
        juce::MemoryOutputStream chunk;
        if (chunkElement == nullptr || !juce::Base64::convertFromBase64 (chunk, chunkElement->getAllSubText().trim()))
            return nullptr;
        return stateInChunk (chunk.getMemoryBlock());
    }

    // The LV2's state is the wrapper's "StateString" in a folder of its own.
    auto* lv2 = processor->getChildByName ("lv2");
    if (lv2 == nullptr)
        return nullptr;
    const auto stateFile = sessionFile.getParentDirectory()
                               .getChildFile ("plugins")
                               .getChildFile (processor->getStringAttribute ("id"))
                               .getChildFile (lv2->getStringAttribute ("state-dir"))
                               .getChildFile ("state.ttl");
    const auto text = stateFile.loadFileAsString();
    const auto property = text.indexOf (":StateString>");
    const auto open = property < 0 ? -1 : text.indexOfChar (property, '"');
    const auto close = open < 0 ? -1 : text.indexOfChar (open + 1, '"');
    juce::MemoryBlock chunk;
    if (close <= open || !chunk.fromBase64Encoding (text.substring (open + 1, close)))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

void checkState (const juce::XmlElement& saved, const juce::XmlElement& expected, const juce::String& label)
{
    if (saved.getStringAttribute ("PresetName") != label)
        fail ("the plug-in's current preset is \"" + saved.getStringAttribute ("PresetName") + "\"");
    if (saved.getStringAttribute ("HasPresetBeenModified") != "0")
        fail ("the plug-in calls its preset modified");
    int compared = 0;
    for (auto* param : expected.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        auto* got = saved.getChildByAttribute ("id", id);
        if (got == nullptr)
            fail ("the saved state has no " + id);
        else if (got->getStringAttribute ("value") != param->getStringAttribute ("value"))
            fail (id + " is " + got->getStringAttribute ("value") + " in the saved state, " +
                  param->getStringAttribute ("value") + " in the preset");
        ++compared;
    }
    if (compared == 0)
        fail ("the preset's state holds no parameters");
}

/** The values Ardour showed, from the run's "VALUE name=value" lines. */
void checkShownValues (const juce::File& log, const Expected& expected)
{
    int compared = 0;
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    for (const auto& line : lines)
    {
        if (!line.startsWith ("VALUE "))
            continue;
        const auto name = line.substring (6).upToFirstOccurrenceOf ("=", false, false);
        const auto value = line.fromFirstOccurrenceOf ("=", false, false);
        const auto found = expected.values.find (name);
        if (found == expected.values.end())
            continue; // the host's own controls (bypass)
        ++compared;
        if (std::abs (value.getDoubleValue() - (double) found->second) > 1.0e-6)
            fail ("Ardour shows " + name + " = " + value + ", the preset has " + juce::String (found->second, 7));
    }
    if (compared != 18)
        fail ("Ardour showed " + juce::String (compared) + " of the plug-in's 18 parameters");
}

std::unique_ptr<juce::AudioBuffer<float>> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return nullptr;
    auto audio = std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (audio.get(), 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}

void checkRender (const juce::File& render, const juce::File& input)
{
    const auto out = readWav (render);
    const auto in = readWav (input);
    if (out == nullptr || in == nullptr)
    {
        fail ("cannot read " + (out == nullptr ? render : input).getFullPathName());
        return;
    }
    if (out->getNumChannels() != 2 || out->getNumSamples() != in->getNumSamples())
    {
        fail ("the export has " + juce::String (out->getNumChannels()) + " channels and " +
              juce::String (out->getNumSamples()) + " frames, the input " + juce::String (in->getNumSamples()));
        return;
    }
    double difference = 0.0, energy = 0.0;
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out->getNumSamples(); ++i)
        {
            const auto sample = out->getSample (c, i);
            if (!std::isfinite (sample))
            {
                fail ("the export holds a sample that is not a number");
                return;
            }
            peak = std::max (peak, std::abs (sample));
            const auto dry = in->getSample (c, i);
            difference += (double) (sample - dry) * (sample - dry);
            energy += (double) dry * dry;
        }
    if (peak < 0.01f)
        fail ("the export is silent (peak " + juce::String (peak) + ")");
    // Every factory preset audibly changes this signal.
    if (difference < 0.01 * energy)
        fail ("the export is the input, unfiltered");
}

int run (const juce::StringArray& args)
{
    const auto option = [&] (const char* name) -> juce::String
    {
        const auto index = args.indexOf (name);
        return index >= 0 ? args[index + 1] : juce::String();
    };
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto label = option ("--preset");
    const auto session = option ("--session");
    if (label.isEmpty() || session.isEmpty())
    {
        std::cerr << "usage: orvale-ardour-check --preset LABEL --session FILE.ardour [--log LOG] "
                     "[--render OUT.wav --input IN.wav]"
                  << std::endl;
        return 2;
    }

    const auto expected = expectedFor (label);
    if (!expected.has_value() || expected->state == nullptr)
    {
        std::cerr << "orvale-ardour-check: the plug-in has no factory preset \"" << label << "\"" << std::endl;
        return 2;
    }

    if (const auto saved = savedState (cwd.getChildFile (session)))
        checkState (*saved, *expected->state, label);
    else
        fail ("no state of the plug-in in " + session);
    if (option ("--log").isNotEmpty())
        checkShownValues (cwd.getChildFile (option ("--log")), *expected);
    if (option ("--render").isNotEmpty())
        checkRender (cwd.getChildFile (option ("--render")), cwd.getChildFile (option ("--input")));

    for (const auto& problem : problems)
        std::cerr << "  " << label << ": " << problem << std::endl;
    return problems.isEmpty() ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    return runPlugInTool ("orvale-ardour-check", argc, argv, run);
}
