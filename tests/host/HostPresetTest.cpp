#include "HostedFilter.h"
#include "PortableFileName.h"
#include "PresetLocator.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <set>

#ifndef ORVALE_VST3_PRESETS_DIR
#error "ORVALE_VST3_PRESETS_DIR must name the folder of the built VST 3 presets"
#endif

// The factory presets as hosts offer them in their own preset menus: the LV2 bundle's
// presets, loaded through lilv's state API by JUCE's LV2 hosting, and the VST 3 preset
// files, loaded by JUCE's VST 3 hosting. Each must give what a project reload of that
// factory preset gives: its values, its name as the current preset, and its sound.
namespace
{
const juce::String pluginUri ("https://orvale.audio/plugins/filter");

/** The factory presets as the source folder spells their names, sorted as the browser lists them. */
juce::StringArray factoryNames()
{
    juce::StringArray names;
    for (const auto& file :
         juce::File (ORVALE_FACTORY_PRESET_DIR).findChildFiles (juce::File::findFiles, false, "*.ftprs"))
        names.add (file.getFileNameWithoutExtension());
    std::sort (names.begin(), names.end(),
               [] (const juce::String& a, const juce::String& b)
               { return a.toUpperCase().compare (b.toUpperCase()) < 0; });
    return names;
}

/** The chunk of a project whose plug-in was left on the factory preset `name`
    (what the renderer restores for --preset). */
juce::MemoryBlock reloadChunk (const juce::String& name)
{
    const auto located = PresetLocator::stateForPreset (name);
    return located.has_value() ? *located : juce::MemoryBlock();
}

/** The state the plug-in saves after `filter` reloaded that project: the reference for
    what choosing the preset in a host must give. The plug-in keeps its values as its
    host parameters do, so they may differ from the preset file in the last digits. */
std::unique_ptr<juce::XmlElement> reloadedState (HostedFilter& filter, const juce::String& name)
{
    filter.restoreHostState (HostedFilter::hostStateForComponent (reloadChunk (name)));
    return HostedFilter::parseChunk (HostedFilter::componentState (filter.saveHostState()));
}

/** Checks that `actual`, a state the plug-in wrote, names `name` as its current,
    unmodified preset and holds every value of `expected`, to the last digit. */
void expectSameState (const juce::XmlElement& actual, const juce::XmlElement& expected, const juce::String& name)
{
    EXPECT_EQ (actual.getStringAttribute ("PresetName"), name.toUpperCase());
    EXPECT_EQ (actual.getStringAttribute ("HasPresetBeenModified"), "0");

    int values = 0;
    for (auto* param : expected.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        auto* got = actual.getChildByAttribute ("id", id);
        ASSERT_NE (got, nullptr) << id;
        EXPECT_EQ (got->getStringAttribute ("value"), param->getStringAttribute ("value")) << id;
        ++values;
    }
    EXPECT_EQ (values, 18);
}

/** Loads a ".vstpreset" file into a hosted VST 3, as a host's preset browser does. */
bool loadPresetFile (juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    struct Loader : juce::ExtensionsVisitor
    {
        explicit Loader (const juce::MemoryBlock& presetFile)
            : data (presetFile)
        {
        }
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (data); }
        const juce::MemoryBlock& data;
        bool loaded = false;
    } loader (file);
    instance.getExtensions (loader);
    return loader.loaded;
}

/** True when a preset runs the random LFO shape audibly: each instance seeds its random
    generator from the clock, so two instances never make the same random steps. */
bool usesRandomLfo (const juce::XmlElement& state)
{
    auto value = [&] (const char* id) { return state.getChildByAttribute ("id", id)->getDoubleAttribute ("value"); };
    return juce::roundToInt (value ("LfoWaveform")) == 5 && value ("LfoAmount") != 0.0;
}

/**
    The built LV2 bundle, copied once to a folder whose path has no spaces (lilv and
    the validator read file URIs), and loaded with JUCE's LV2 hosting from there.
*/
class HostPresetsLv2 : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new juce::TemporaryFile ("orvale-lv2");
        const auto root = folder->getFile();
        ASSERT_TRUE (root.createDirectory());
        ASSERT_TRUE (juce::File (ORVALE_LV2_BUNDLE).copyDirectoryTo (bundle()));
        format = new juce::LV2PluginFormat();
        format->searchPathsForPlugins (juce::FileSearchPath (root.getFullPathName()), true, false);
    }

    static void TearDownTestSuite()
    {
        delete format;
        format = nullptr;
        folder->getFile().deleteRecursively();
        delete folder;
        folder = nullptr;
    }

    static juce::File bundle() { return folder->getFile().getChildFile ("orvale-filter.lv2"); }

    /** A prepared instance of the copied bundle's plug-in, or null with the reason in `error`. */
    static std::unique_ptr<juce::AudioPluginInstance> load (juce::String& error)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, pluginUri);
        if (types.isEmpty())
        {
            error = "lilv finds no " + pluginUri + " in " + bundle().getFullPathName();
            return nullptr;
        }
        auto plugin = format->createInstanceFromDescription (*types.getFirst(), 48000.0, 512, error);
        if (plugin != nullptr)
        {
            plugin->setRateAndBufferSizeDetails (48000.0, 512);
            plugin->prepareToPlay (48000.0, 512);
            // The LV2 wrapper runs the plug-in's timers on a thread of its own, where the
            // plug-in reads its favourites within 50 ms of its first audio block; the
            // host's calls on this thread do not wait for that. The instance gets its
            // first block here and that work is let to finish before the test begins.
            auto silence = TestSignals::noise (0.0f, 512);
            process (*plugin, silence);
            juce::Thread::sleep (150);
        }
        return plugin;
    }

    /** The plug-in's own chunk inside the state that JUCE's LV2 hosting saves (lilv's
        Turtle text, where the wrapper keeps the chunk as the base-64 "StateString"). */
    static juce::MemoryBlock pluginChunk (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        const auto text = saved.toString();
        const auto property = text.indexOf (pluginUri + ":StateString>");
        const auto open = property < 0 ? -1 : text.indexOfChar (property, '"');
        const auto close = open < 0 ? -1 : text.indexOfChar (open + 1, '"');
        juce::MemoryBlock chunk;
        if (close > open)
            chunk.fromBase64Encoding (text.substring (open + 1, close));
        return chunk;
    }

    static void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, 512);
        for (int start = 0; start < audio.getNumSamples(); start += 512)
        {
            const int n = juce::jmin (512, audio.getNumSamples() - start);
            block.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, audio, c, start, n);
            plugin.processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                audio.copyFrom (c, start, block, c, 0, n);
        }
    }

    /** The host's program number of the preset labelled `name`; -1 when there is none. */
    static int programOf (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (int program = 0; program < plugin.getNumPrograms(); ++program)
            if (plugin.getProgramName (program) == name)
                return program;
        return -1;
    }

    static juce::TemporaryFile* folder;
    static juce::LV2PluginFormat* format;
};

juce::TemporaryFile* HostPresetsLv2::folder = nullptr;
juce::LV2PluginFormat* HostPresetsLv2::format = nullptr;
} // namespace

TEST_F (HostPresetsLv2, TheHostListsDefaultAndEveryFactoryPresetByName)
{
    juce::String error;
    auto plugin = load (error);
    ASSERT_NE (plugin, nullptr) << error;

    std::multiset<juce::String> listed;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        listed.insert (plugin->getProgramName (i));

    // By the names the plug-in's browser shows.
    std::multiset<juce::String> expected {"Default"};
    for (const auto& name : factoryNames())
        expected.insert (name.toUpperCase());
    EXPECT_EQ (expected.size(), 31u);
    EXPECT_EQ (listed, expected);
}

TEST_F (HostPresetsLv2, EveryPresetKeepsTheUriSessionsStoredUnderTheBrowsersName)
{
    // Hosts keep the URI of the preset last chosen in their sessions; those saved
    // before the labels followed the browser must still find their preset.
    const auto manifest = bundle().getChildFile ("manifest.ttl").loadFileAsString();
    const auto presets = bundle().getChildFile ("presets.ttl").loadFileAsString();
    const auto entry = [&] (const juce::String& slug, const juce::String& label)
    {
        return "<" + pluginUri + ":preset-" + slug + ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri +
               "> ;\n\trdfs:label \"" + label + "\" ;\n";
    };
    const std::pair<const char*, const char*> saved[] = {
        {"wha-ha", "WHA-HA"},
        {"low-pass", "LOW PASS"},
        {"stereo-boom-box", "STEREO BOOM BOX"},
        {"distorted-rythm", "DISTORTED RYTHM"},
        {"touch-filter", "TOUCH FILTER"},
    };
    for (const auto& [slug, label] : saved)
    {
        EXPECT_TRUE (manifest.contains (entry (slug, label))) << slug;
        EXPECT_TRUE (presets.contains (entry (slug, label))) << slug;
    }

    // Every preset: one entry in each file, its URI from the archive's spelling.
    for (const auto& name : factoryNames())
    {
        const auto slug = name.toLowerCase().replaceCharacter (' ', '-');
        EXPECT_EQ (manifest.indexOf (entry (slug, name.toUpperCase())),
                   manifest.lastIndexOf (entry (slug, name.toUpperCase())))
            << name;
        EXPECT_TRUE (manifest.contains (entry (slug, name.toUpperCase()))) << name;
        EXPECT_TRUE (presets.contains (entry (slug, name.toUpperCase()))) << name;
    }
}

TEST_F (HostPresetsLv2, EveryPresetRestoresTheFactoryPresetsValuesNameAndSound)
{
    int compared = 0;
    for (const auto& name : factoryNames())
    {
        SCOPED_TRACE (name);
        // Fresh instances on both sides, so the filters and LFOs start alike.
        HostedFilter reload;
        ASSERT_TRUE (reload.isLoaded()) << reload.getError();
        auto firstBlock = TestSignals::noise (0.0f, 512); // as load() gives the LV2 instance
        reload.process (firstBlock);
        const auto expected = reloadedState (reload, name);
        ASSERT_NE (expected, nullptr) << "no factory preset of that name";

        juce::String error;
        auto lv2 = load (error);
        ASSERT_NE (lv2, nullptr) << error;
        const auto program = programOf (*lv2, name.toUpperCase());
        ASSERT_GE (program, 0) << "the host does not list the preset";
        lv2->setCurrentProgram (program);
        HostedFilter::pumpMessages (5);
        const auto restored = HostedFilter::parseChunk (pluginChunk (*lv2));
        ASSERT_NE (restored, nullptr) << "the LV2 saves no plug-in state after the preset";
        expectSameState (*restored, *expected, name);

        if (usesRandomLfo (*expected))
            continue;

        auto fromPreset = TestSignals::noise (0.5f, 9600);
        auto fromReload = fromPreset;
        process (*lv2, fromPreset);
        reload.process (fromReload);
        float largest = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < fromPreset.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (fromPreset.getSample (c, i) - fromReload.getSample (c, i)));
        // Two presets whose LFO runs come out up to 2e-4 apart between the two formats'
        // instances (the others agree to 1e-6); a different preset's sound is tenths apart.
        EXPECT_LE (largest, 1.0e-3f);
        EXPECT_GT (TestSignals::peak (fromPreset), 0.01f);
        ++compared;
    }
    // All but the presets with the random LFO shape.
    EXPECT_EQ (compared, factoryNames().size() - 3);
}

TEST_F (HostPresetsLv2, TheDescriptionValidatesAndLabelsEveryControl)
{
    const auto validator = juce::File ("/usr/bin/lv2_validate");
    ASSERT_TRUE (validator.existsAsFile()) << "lv2_validate (lv2-dev, with sordi) is not installed";

    juce::StringArray command {validator.getFullPathName()};
    for (const auto* file : {"manifest.ttl", "dsp.ttl", "ui.ttl", "presets.ttl"})
        command.add (bundle().getChildFile (file).getFullPathName());
    juce::ChildProcess validate;
    ASSERT_TRUE (validate.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto report = validate.readAllProcessOutput();
    EXPECT_EQ (validate.getExitCode(), 0u) << report;
    EXPECT_TRUE (report.contains ("Found 0 errors")) << report;
    EXPECT_FALSE (report.contains ("error:") || report.contains ("warning:")) << report;

    // The names a host's generic controls show, read through lilv by JUCE's LV2 hosting.
    juce::String error;
    auto plugin = load (error);
    ASSERT_NE (plugin, nullptr) << error;
    std::set<juce::String> names;
    for (auto* parameter : plugin->getParameters())
        names.insert (parameter->getName (256));
    names.erase ("Bypass"); // the host's own, from the wrapper's "enabled" port
    const std::set<juce::String> expectedNames {
        "Input Gain",      "Envelope Sensitivity", "Frequency",  "Resonance",     "Filter Type", "Envelope Amount",
        "Envelope Attack", "Envelope Release",     "LFO Sync",   "LFO Sync Rate", "LFO Shape",   "LFO Amount",
        "LFO Rate",        "LFO Stereo Phase",     "LFO Offset", "Double Filter", "Output Gain", "Dry/Wet"};
    EXPECT_EQ (names, expectedNames);

    // Every property keeps the type, default, minimum and maximum that sessions were
    // saved against (as the framework's helper has always written them), and gains a
    // unit or one labelled scale point per value.
    struct Property
    {
        const char* id;
        const char* range; // default, minimum, maximum
        const char* unit;
        std::vector<const char*> choices;
    };
    const std::vector<Property> properties {
        {"InputGain", "0 -12 24", "units:db", {}},
        {"Sensibility", "3 -12 24", "units:db", {}},
        {"Frequency", "799.889 20 20000", "units:hz", {}},
        {"Resonance", "-3 -24 24", "units:db", {}},
        {"FilterType", "0 0 3", nullptr, {"Low pass", "High pass", "Band pass", "Notch"}},
        {"EnvelopeAmount", "0 -100 100", "units:pc", {}},
        {"EnvelopeAttack", "20 0 500", "units:ms", {}},
        {"EnvelopeRelease", "200 50 2000", "units:ms", {}},
        {"LfoSyncMode", "1 0 1", nullptr, {"Free", "Tempo sync"}},
        {"LfoSyncRate",
         "0 0 14",
         nullptr,
         {"4bars", "2bars", "1bar", "1/2", "3/8", "1/3", "5/16", "1/4", "3/16", "1/6", "1/8", "1/12", "1/16", "1/24",
          "1/32"}},
        {"LfoWaveform", "0 0 5", nullptr, {"Sine", "Triangle", "Saw", "Inverted saw", "Square", "Random"}},
        {"LfoAmount", "0 0 100", "units:pc", {}},
        {"LfoRate", "1.00048 0.0625 20", "units:hz", {}},
        {"LfoStereoPhase", "0 -180 180", "units:degree", {}},
        {"LfoOffset", "0 0 100", "units:pc", {}},
        {"DoubleFilter", "0 0 1", nullptr, {"Off", "On"}},
        {"OutputGain", "0 -30 12", "units:db", {}},
        {"EffectDryWet", "100 0 100", "units:pc", {}},
    };
    const auto dsp = bundle().getChildFile ("dsp.ttl").loadFileAsString();
    for (const auto& property : properties)
    {
        SCOPED_TRACE (property.id);
        const auto start = dsp.indexOf ("\nplug:" + juce::String (property.id) + "\n");
        ASSERT_GE (start, 0);
        const auto block = dsp.substring (start, dsp.indexOf (start, " .\n"));
        const auto range = juce::StringArray::fromTokens (property.range, " ", "");
        EXPECT_TRUE (block.contains ("\trdfs:range atom:Float ;\n\tlv2:default " + range[0] + " ;\n\tlv2:minimum " +
                                     range[1] + " ;\n\tlv2:maximum " + range[2] + " ;\n"))
            << block;
        if (property.unit != nullptr)
            EXPECT_TRUE (block.contains ("\tunits:unit " + juce::String (property.unit))) << block;
        EXPECT_EQ (block.contains ("lv2:scalePoint"), !property.choices.empty()) << block;
        for (size_t value = 0; value < property.choices.size(); ++value)
            EXPECT_TRUE (block.contains (juce::String ("\t\trdfs:label \"") + property.choices[value] +
                                         "\" ;\n\t\trdf:value " + juce::String (value) + "\n"))
                << property.choices[value] << block;
        EXPECT_FALSE (block.contains ("rdf:value " + juce::String (property.choices.size()) + "\n")) << block;
    }
}

TEST_F (HostPresetsLv2, AnEarlierSessionsStateAndAutomationStillLand)
{
    juce::String error;
    auto plugin = load (error);
    ASSERT_NE (plugin, nullptr) << error;

    // A session of the plug-in's LV2 keeps the wrapper's "StateString" property, as
    // lilv saves it, and automates the parameters by their property URIs.
    HostedFilter reload;
    ASSERT_TRUE (reload.isLoaded()) << reload.getError();
    const auto expected = reloadedState (reload, "Wha-ha");
    ASSERT_NE (expected, nullptr);
    const auto state = "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                       "<urn:session> a <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
                       "\t<http://lv2plug.in/ns/lv2core#appliesTo> <" +
                       pluginUri + "> ;\n\tstate:state [ <" + pluginUri + ":StateString> \"" +
                       reloadChunk ("Wha-ha").toBase64Encoding() + "\" ] .\n";
    plugin->setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());
    HostedFilter::pumpMessages (5);
    const auto restored = HostedFilter::parseChunk (pluginChunk (*plugin));
    ASSERT_NE (restored, nullptr);
    expectSameState (*restored, *expected, "Wha-ha");

    for (auto* parameter : plugin->getParameters())
        if (parameter->getName (256) == "Frequency")
            parameter->setValueNotifyingHost (parameter->getValueForText ("1234"));
    auto silence = TestSignals::noise (0.0f, 1024);
    process (*plugin, silence);
    const auto automated = HostedFilter::parseChunk (pluginChunk (*plugin));
    ASSERT_NE (automated, nullptr);
    // The plug-in's frequency takes 1001 positions, a third of a percent apart here.
    EXPECT_NEAR (automated->getChildByAttribute ("id", "Frequency")->getDoubleAttribute ("value"), 1234.0, 4.0);
    EXPECT_EQ (automated->getStringAttribute ("HasPresetBeenModified"), "1");
}

TEST (HostPresetsVst3, EveryPresetFileLoadsTheFactoryPresetsValuesAndName)
{
    const juce::File folder (ORVALE_VST3_PRESETS_DIR);
    const auto names = factoryNames();
    // A host lists each file by its name: the name the plug-in's browser shows.
    std::set<juce::String> files, expectedFiles;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
        files.insert (file.getFileName());
    for (const auto& name : names)
        expectedFiles.insert (name.toUpperCase() + ".vstpreset");
    EXPECT_EQ (files, expectedFiles);

    HostedFilter filter, reload;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();
    ASSERT_TRUE (reload.isLoaded()) << reload.getError();
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock file;
        ASSERT_TRUE (folder.getChildFile (name.toUpperCase() + ".vstpreset").loadFileAsData (file));
        ASSERT_TRUE (loadPresetFile (filter.instance(), file));
        HostedFilter::pumpMessages (5);

        const auto expected = reloadedState (reload, name);
        ASSERT_NE (expected, nullptr);
        const auto loaded = HostedFilter::parseChunk (HostedFilter::componentState (filter.saveHostState()));
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getStringAttribute ("PresetName"), name.toUpperCase());
        EXPECT_EQ (loaded->getStringAttribute ("HasPresetBeenModified"), "0");
        // The host's parameters: a state's text may keep a value's last digits from
        // before the instance rounded it, the parameters hold the values themselves.
        const auto& fromFile = filter.instance().getParameters();
        const auto& fromReload = reload.instance().getParameters();
        ASSERT_EQ (fromFile.size(), fromReload.size());
        for (int i = 0; i < fromFile.size(); ++i)
        {
            EXPECT_EQ (fromFile[i]->getValue(), fromReload[i]->getValue()) << fromFile[i]->getName (256);
            EXPECT_EQ (fromFile[i]->getCurrentValueAsText(), fromReload[i]->getCurrentValueAsText());
        }
    }

    // The SDK's own writer, asked for the loaded preset, writes the same header: the
    // format version and the built component's class id.
    struct PresetOfInstance : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    } sdk;
    filter.instance().getExtensions (sdk);
    juce::MemoryBlock ours;
    ASSERT_TRUE (folder.getChildFile (names[names.size() - 1].toUpperCase() + ".vstpreset").loadFileAsData (ours));
    ASSERT_GE (sdk.preset.getSize(), 48u);
    EXPECT_EQ (juce::MemoryBlock (sdk.preset.getData(), 40), juce::MemoryBlock (ours.getData(), 40));
}
