/*
 * Checks the factory presets from two sides: as data, by unzipping the archive built into the
 * binary and parsing its plist documents, and in use, by selecting them in a FilterProcessor and
 * running audio. readEmbeddedArchive lists the zip entries, readPairs turns a parsed dictionary
 * into key and value pairs, and readFactoryPreset joins the two into a map of floats for one name.
 * Each call unzips the archive again, so the tests share no parsed state. The processor tests set
 * up a TemporaryHome before the first processor is built.
 */
#include "PresetTestSupport.h"

#include "presets/PresetLibrary.h"
#include "presets/PresetParser.h"
#include "processor/FilterProcessor.h"

#include <OrvaleBinaryData.h>

#include <functional>
#include <map>

namespace
{
// Spelled exactly as the file names inside the archive, without folder and ".ftprs"; the lookup in
// readFactoryPreset is an exact match, so "Distorted Rythm" has to stay as it is. The order here
// is free, since the archive comparison sorts both lists.
const juce::StringArray factoryNames {"Auto pan",          "Band pass",      "Bass boost",    "Calmly",
                                      "Distorted Rythm",   "Droid",          "Funky filter",  "High pass",
                                      "Inverted envelope", "Low distortion", "Low pass",      "Machine",
                                      "Mid band",          "Modulator",      "Moving center", "Notch driver",
                                      "Overdrive",         "Radio",          "Random Theory", "Robot talking",
                                      "Sensitive",         "Setback",        "Slow panning",  "Stereo boom box",
                                      "Stereo traveler",   "Switching side", "Synced",        "Touch Filter",
                                      "Two sided robot",   "Wha-ha"};

// name is the full path inside the zip, such as "Presets/Factory/Low pass.ftprs". A folder ends in
// "/" and has an empty text.
struct ArchiveEntry
{
    juce::String name;
    juce::String text;
};

std::vector<ArchiveEntry> readEmbeddedArchive()
{
    // The last argument, false, makes the stream read the embedded bytes in place instead of
    // copying them. The zip reads through this stream, so it is declared first and outlives the
    // zip.
    juce::MemoryInputStream stream (OrvaleBinaryData::FactoryPresets_zip,
                                    (size_t) OrvaleBinaryData::FactoryPresets_zipSize, false);
    juce::ZipFile zip (stream);
    std::vector<ArchiveEntry> entries;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        ArchiveEntry entry {zip.getEntry (i)->filename, {}};

        // An entry whose stream can't be opened is still listed, with empty text. The entry count
        // therefore stays right, and the problem shows up later as a document that doesn't parse.
        if (!entry.name.endsWith ("/"))
            if (std::unique_ptr<juce::InputStream> in {zip.createStreamForEntry (i)})
                entry.text = in->readEntireStreamAsString();

        entries.push_back (entry);
    }

    return entries;
}

/** The key/value pairs of a preset document in file order: (key, element name, text). */
std::vector<std::tuple<juce::String, juce::String, juce::String>> readPairs (const juce::XmlElement& dict)
{
    std::vector<std::tuple<juce::String, juce::String, juce::String>> pairs;
    // Remembers the last <key> until its value element arrives. The result relies on the plist
    // alternating key and value: a value before the first key would be paired with an empty
    // string, and two values in a row would share one key.
    juce::String key;

    for (auto* element : dict.getChildIterator())
    {
        if (element->hasTagName ("key"))
            key = element->getAllSubText();
        else
            pairs.emplace_back (key, element->getTagName(), element->getAllSubText());
    }

    return pairs;
}
} // namespace

TEST (FactoryArchive, FoldersComeFirstThenTheThirtyPresets)
{
    const auto entries = readEmbeddedArchive();
    // 2 folders + 30 presets. This is an ASSERT because the next lines index the first two
    // entries.
    ASSERT_EQ (entries.size(), 32u);
    EXPECT_EQ (entries[0].name, "Presets/");
    EXPECT_EQ (entries[1].name, "Presets/Factory/");

    juce::StringArray presetNames;

    for (size_t i = 2; i < entries.size(); ++i)
    {
        EXPECT_TRUE (entries[i].name.startsWith ("Presets/Factory/")) << entries[i].name;
        // Cuts the path after its last slash, so "Presets/Factory/Low pass.ftprs" becomes "Low
        // pass.ftprs".
        presetNames.add (entries[i].name.fromLastOccurrenceOf ("/", false, false));
    }

    // Sorting both lists with the same case-sensitive order leaves the order inside the archive
    // untested, while an extra, absent or doubled preset still makes them differ.
    presetNames.sort (false);
    juce::StringArray expected;

    for (const auto& name : factoryNames)
        expected.add (name + ".ftprs");

    expected.sort (false);
    EXPECT_EQ (presetNames, expected);
}

TEST (FactoryArchive, EveryPresetHoldsAllKeysInOrderAsNumbersInRange)
{
    OrvaleFilterParameterList parameters;
    juce::StringArray sortedIds;

    for (auto* parameter : parameters.automatableParameters)
        sortedIds.add (parameter->id);

    // The keys in the files are expected in this case-sensitive order, so position i in a document
    // can be checked against position i here.
    sortedIds.sort (false);

    for (const auto& entry : readEmbeddedArchive())
    {
        if (entry.name.endsWith ("/"))
            continue;

        SCOPED_TRACE (entry.name);
        // These two checks look at the raw text, because the parsed document no longer shows the
        // document type or the kind of line endings.
        EXPECT_TRUE (entry.text.contains ("<!DOCTYPE plist"));
        EXPECT_TRUE (entry.text.contains ("\r\n"));

        auto document = juce::parseXML (entry.text);
        ASSERT_NE (document, nullptr);
        // The root's first child is the dictionary that holds the pairs; readPairs takes it by
        // reference, so it must exist before it is dereferenced.
        ASSERT_NE (document->getFirstChildElement(), nullptr);
        const auto pairs = readPairs (*document->getFirstChildElement());
        ASSERT_EQ (pairs.size(), 18u);

        const auto isWhaHa = entry.name.endsWith ("Wha-ha.ftprs");

        for (size_t i = 0; i < pairs.size(); ++i)
        {
            const auto& [key, element, text] = pairs[i];
            EXPECT_EQ (key, sortedIds[(int) i]);

            // Wha-ha is the one preset that stores its stereo phase as <integer>. A reader of
            // these files has to accept both element names for a number.
            const auto expectedElement = isWhaHa && key == "LfoStereoPhase" ? "integer" : "real";
            EXPECT_EQ (element, expectedElement) << key;

            const auto* parameter = parameters.findParameter (key.toStdString());
            ASSERT_NE (parameter, nullptr) << key;
            // getFloatValue turns text that is no number into 0, which could lie within the range
            // and pass unnoticed. The character check catches such text first.
            EXPECT_TRUE (text.containsOnly ("0123456789.-e+")) << key << " " << text;
            const auto value = text.getFloatValue();
            EXPECT_GE (value, parameter->minimum) << key;
            EXPECT_LE (value, parameter->maximum) << key;
        }
    }
}

TEST (FactoryArchive, LowPassHoldsItsPublishedValues)
{
    // The maps are compared whole and exactly: an extra or absent key fails as well, and each
    // literal must round to the same float as the text in the file.
    const std::map<juce::String, float> expected {
        {"DoubleFilter", 0.0f},      {"EffectDryWet", 100.0f}, {"EnvelopeAmount", 0.0f}, {"EnvelopeAttack", 20.0f},
        {"EnvelopeRelease", 200.0f}, {"FilterType", 0.0f},     {"Frequency", 5273.77f},  {"InputGain", 0.0f},
        {"LfoAmount", 0.0f},         {"LfoOffset", 0.0f},      {"LfoRate", 1.0f},        {"LfoStereoPhase", 0.0f},
        {"LfoSyncMode", 1.0f},       {"LfoSyncRate", 4.0f},    {"LfoWaveform", 0.0f},    {"OutputGain", 0.0f},
        {"Resonance", 2.2307692f},   {"Sensibility", 6.0f},
    };

    for (const auto& entry : readEmbeddedArchive())
    {
        if (entry.name != "Presets/Factory/Low pass.ftprs")
            continue;

        auto document = juce::parseXML (entry.text);
        ASSERT_NE (document, nullptr);
        std::map<juce::String, float> values;

        for (const auto& [key, element, text] : readPairs (*document->getFirstChildElement()))
            values[key] = text.getFloatValue();

        EXPECT_EQ (values, expected);
        // Leaving here is the passing way out; a loop that runs to its end means no entry had that
        // path.
        return;
    }

    FAIL() << "Low pass is missing from the archive";
}

namespace
{
// Gives an empty map when no entry has the name or its text doesn't parse. Callers tell this apart
// by asking for 18 values.
std::map<juce::String, float> readFactoryPreset (const juce::String& name)
{
    std::map<juce::String, float> values;

    for (const auto& entry : readEmbeddedArchive())
        if (entry.name == "Presets/Factory/" + name + ".ftprs")
            if (auto document = juce::parseXML (entry.text))
                for (const auto& [key, element, text] : readPairs (*document->getFirstChildElement()))
                    values[key] = text.getFloatValue();

    return values;
}
} // namespace

TEST (FactoryArchive, PresetsDoWhatTheirNamesSay)
{
    using Check = std::function<bool (std::map<juce::String, float>&)>;
    // Selector values as the preset files store them. Small whole numbers are exact in a float, so
    // the checks can compare them with ==.
    constexpr float lowPass = 0, highPass = 1, bandPass = 2, notch = 3, randomShape = 5;

    // The checks take the map by non-const reference because operator[] may insert. They test the
    // traits a name promises, not exact settings, so a preset can be retuned within these bounds.
    const std::vector<std::pair<const char*, Check>> checks {
        {"High pass",
         [=] (auto& v) { return v["FilterType"] == highPass && v["LfoAmount"] == 0 && v["EnvelopeAmount"] == 0; }},
        {"Band pass",
         [=] (auto& v) { return v["FilterType"] == bandPass && v["LfoAmount"] == 0 && v["EnvelopeAmount"] == 0; }},
        {"Mid band",
         [=] (auto& v)
         {
             // The mids lifted out of the whole signal: the band over the dry sound.
             return v["FilterType"] == bandPass && v["Frequency"] >= 500 && v["Frequency"] <= 2500 &&
                    v["EffectDryWet"] > 0 && v["EffectDryWet"] < 100 && v["LfoAmount"] == 0 && v["EnvelopeAmount"] == 0;
         }},
        {"Low pass",
         [=] (auto& v) { return v["FilterType"] == lowPass && v["LfoAmount"] == 0 && v["EnvelopeAmount"] == 0; }},
        {"Notch driver", [=] (auto& v) { return v["FilterType"] == notch && v["InputGain"] > 0; }},
        {"Wha-ha",
         [=] (auto& v) { return v["FilterType"] == bandPass && v["EnvelopeAmount"] > 0 && v["Resonance"] > 0; }},
        {"Inverted envelope", [] (auto& v) { return v["EnvelopeAmount"] < 0; }},
        {"Slow panning",
         [] (auto& v)
         {
             // std::abs lets a phase of -180 count the same as 180.
             return v["LfoAmount"] > 0 && std::abs (v["LfoStereoPhase"]) == 180 && v["LfoRate"] <= 0.25f &&
                    v["LfoSyncMode"] == 0;
         }},
        {"Stereo traveler", [] (auto& v) { return v["LfoAmount"] > 0 && v["LfoStereoPhase"] != 0; }},
        {"Auto pan", [] (auto& v) { return v["LfoAmount"] > 0 && std::abs (v["LfoStereoPhase"]) == 180; }},
        {"Switching side",
         [] (auto& v) { return v["LfoAmount"] > 0 && std::abs (v["LfoStereoPhase"]) == 180 && v["LfoWaveform"] == 4; }},
        {"Two sided robot", [=] (auto& v) { return v["LfoWaveform"] == randomShape && v["LfoStereoPhase"] != 0; }},
        {"Random Theory", [=] (auto& v) { return v["LfoWaveform"] == randomShape && v["LfoAmount"] > 0; }},
        {"Synced", [] (auto& v) { return v["LfoSyncMode"] == 1 && v["LfoAmount"] > 0; }},
        {"Overdrive", [] (auto& v) { return v["InputGain"] >= 12 && v["OutputGain"] < 0; }},
        {"Bass boost",
         [=] (auto& v) {
             return v["FilterType"] == lowPass && v["Frequency"] < 250 && v["Resonance"] > 0 && v["EffectDryWet"] < 100;
         }},
        {"Sensitive", [] (auto& v) { return v["Sensibility"] >= 12 && v["EnvelopeAmount"] > 0; }},
        {"Setback", [] (auto& v) { return v["EnvelopeAmount"] > 0 && v["EnvelopeAttack"] >= 200; }},
    };

    for (const auto& [name, check] : checks)
    {
        auto values = readFactoryPreset (name);
        // Must come before the check: operator[] yields 0 for an absent key, so a condition such
        // as LfoAmount == 0 would hold for a preset that was never found.
        ASSERT_EQ (values.size(), 18u) << name;
        EXPECT_TRUE (check (values)) << name;
    }
}

TEST (FactoryArchive, EveryPresetIsASoundOfItsOwn)
{
    // Two presets that differ only in resonance or level are one sound twice.
    const juce::StringArray sameSound {"Resonance", "InputGain", "OutputGain"};

    // b starts after a, so each pair is compared once: 30 * 29 / 2 = 435 comparisons.
    for (int a = 0; a < factoryNames.size(); ++a)
    {
        const auto first = readFactoryPreset (factoryNames[a]);

        for (int b = a + 1; b < factoryNames.size(); ++b)
        {
            const auto second = readFactoryPreset (factoryNames[b]);
            juce::StringArray differences;

            // Values are compared exactly, and an id that the second preset lacks counts as a
            // difference. The count test runs first because at() throws for an absent key.
            for (const auto& [id, value] : first)
                if (!sameSound.contains (id) && (second.count (id) == 0 || second.at (id) != value))
                    differences.add (id);

            EXPECT_FALSE (differences.isEmpty()) << factoryNames[a] << " and " << factoryNames[b];
        }
    }
}

namespace
{
/** Two seconds of pink noise: equal energy per octave, like a mix, so presets
    that pass one band are measured as fairly as the wide ones. */
juce::AudioBuffer<float> makeTestSignal (double sampleRate)
{
    const auto length = (int) (2.0 * sampleRate);
    juce::AudioBuffer<float> signal (2, length);
    // The fixed seed gives the same noise on each run, so a level close to a limit doesn't pass
    // one time and fail the next.
    juce::Random random (42);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

    for (int i = 0; i < length; ++i)
    {
        const auto white = random.nextFloat() * 2.0 - 1.0;
        // White noise runs through six one-pole filters with different decay rates. Their sum
        // falls by about 3 dB per octave, which is what makes the noise pink.
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        const auto pink = (float) ((b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362) * 0.05);
        // b6 is the white sample delayed by one step, so it is set after the sum has used the
        // previous one. Moving this line up would change the spectrum.
        b6 = white * 0.115926;
        signal.setSample (0, i, pink);
        signal.setSample (1, i, pink);
    }

    return signal;
}

// One level over all channels together, not one per channel. The sum is kept in double because a
// two-second stereo buffer adds up 176400 small squares. The buffer must not be empty, as the sum
// is divided by the sample count.
float rms (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    return (float) std::sqrt (sum / (buffer.getNumChannels() * buffer.getNumSamples()));
}
} // namespace

TEST (FactoryPresetsInProcessor, EveryPresetAppliesTheValuesOfItsFile)
{
    // Declared before the processor, so it is in place when the processor is built and is
    // destroyed after it.
    TemporaryHome home {"orvale-presets-home"};
    FilterProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    auto& library = *processor.presetLibrary;

    for (const auto& name : factoryNames)
    {
        SCOPED_TRACE (name);
        const auto values = readFactoryPreset (name);
        ASSERT_EQ (values.size(), 18u);
        ASSERT_TRUE (library.selectPresetByName (name, true));
        ASSERT_NE (library.currentPreset, nullptr);
        // Selection takes the file's spelling, while the library holds the name in upper case:
        // "Low pass" is found as "LOW PASS".
        EXPECT_EQ (library.currentPreset->name, name.toUpperCase());
        EXPECT_FALSE (processor.presetModified);

        for (const auto& [id, value] : values)
        {
            auto* parameter = processor.valueTreeState.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            // getValue is the normalised 0 to 1 position the host sees; it is converted back to
            // plain units to compare with the file.
            const auto plain = parameter->convertFrom0to1 (parameter->getValue());
            const auto& range = parameter->getNormalisableRange();

            // The host sees mapped parameters in steps of 0.001 of their travel.
            const auto mapped = id == "Frequency" || id == "LfoRate";
            // Mapped parameters may be off by 1 percent, so 5273.77 may come back about 52.7 away.
            // The others get a tolerance that grows with the value: 0.0001 at 0 and 0.0181 at 180.
            EXPECT_NEAR (plain, value, mapped ? 0.01f * value : 1e-4f * (1.0f + std::abs (value))) << id;
            EXPECT_GE (plain, range.start) << id;
            EXPECT_LE (plain, range.end) << id;
        }
    }
}

TEST (FactoryPresetsInProcessor, EveryPresetKeepsASaneLevel)
{
    TemporaryHome home {"orvale-presets-home"};
    const auto input = makeTestSignal (44100.0);
    const auto inputLevel = rms (input);

    for (const auto& name : factoryNames)
    {
        SCOPED_TRACE (name);
        // A new processor for each preset, so no filter, envelope or LFO state from the previous
        // one colours the measurement.
        FilterProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        ASSERT_TRUE (processor.presetLibrary->selectPresetByName (name, true));

        // processBlock works in place, so each preset gets its own copy and the input stays as the
        // reference.
        auto buffer = input;
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            // The length is no multiple of the block size: 88200 samples make 172 blocks of 512
            // and a last one of 136.
            const auto count = std::min (512, buffer.getNumSamples() - start);
            // This buffer refers to the channels of the large one from start onwards and copies
            // nothing, so the output lands directly in buffer.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, count);
            processor.processBlock (block, midi);
        }

        auto finite = true;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                finite = finite && std::isfinite (buffer.getSample (channel, i));

        // Comes before the level because a single NaN or infinity would spread through the sum and
        // make the decibel figure meaningless.
        ASSERT_TRUE (finite);
        // Every preset sits between -7 and +3 dB of what goes in, counted in
        // whole decibels: switching presets never jumps by more than ten.
        const auto gainInDecibels = juce::Decibels::gainToDecibels (rms (buffer) / inputLevel);
        // The half decibel comes from rounding: 3.4 dB counts as 3 and passes, 3.5 would count as
        // 4. At the lower end -7.5 is still accepted. An unchanged signal gives 0 dB.
        EXPECT_LT (gainInDecibels, 3.5f) << "louder than what goes in by more than 3 dB";
        EXPECT_GE (gainInDecibels, -7.5f) << "quieter than what goes in by more than 7 dB";
        // The average can look fine while a resonance peaks, so the largest sample of either
        // channel is limited too, to twice full scale.
        EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), 2.0f);
    }
}
