/*
 * Runs preset documents through the parser and writer in both directions and compares the results
 * with known text, values and tags. The reading tests wrap dict entries in a plist document, hand
 * its first child to the parser together with a base state tree, and look values up by parameter
 * id in the tree that comes back. The writing tests change a copy of the default tree and check
 * the XML text made from it. Round trips join the two halves, and a second small parameter list
 * covers values that are stored as text.
 */
#include "PresetTestSupport.h"

#include "params/ParameterKind.h"
#include "presets/PresetParser.h"

namespace
{
// The writer is expected to end its lines with this pair, the last line included.
const char* const crlf = "\r\n";

/** Wraps dict entries in a preset document and parses it as the library does. */
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& dictEntries, bool withDoctype = false)
{
    // Entries go in as raw XML, so a caller must escape them itself. The dict ends up as the first
    // child of the plist root, and that child is what the parsing methods take.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

    if (withDoctype)
        text << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

    text << "<plist version=\"1.0\"><dict>" << dictEntries << "</dict></plist>";
    // Gives null when the text is not well-formed XML.
    return juce::parseXML (text);
}

// Googletest builds a new fixture for each test, so a change to the parser or the trees in one
// test can't reach another.
class PresetParserTest : public ::testing::Test
{
protected:
    // Parses on top of the defaults, so a parameter that the entries leave out shows its default
    // in the result.
    PresetData read (const juce::String& dictEntries, bool withDoctype = false)
    {
        auto document = parseDocument (dictEntries, withDoctype);
        EXPECT_NE (document, nullptr);
        EXPECT_NE (document->getFirstChildElement(), nullptr);
        return parser.parsePreset (defaults, *document->getFirstChildElement(), parameters);
    }

    // Returns the complete file text with the XML declaration, which lets tests compare line ends
    // and headers as well as values.
    juce::String write (const juce::ValueTree& state, const juce::StringArray& tags)
    {
        auto xml = parser.createPresetXml (state, parameters, tags);
        return xml->toString();
    }

    // Must stay above the defaults: members are initialised in the order of declaration, and the
    // default tree is built from this list.
    OrvaleFilterParameterList parameters;
    juce::ValueTree defaults = makeDefaultState (parameters);
    PresetParser parser;
};
} // namespace

TEST_F (PresetParserTest, WritesTheExactFileText)
{
    // A ValueTree is a handle to shared data, so plain assignment would let the edits below change
    // the defaults too.
    auto state = defaults.createCopy();
    state.getChildWithProperty ("id", "Frequency").setProperty ("value", 5273.7734, nullptr);
    state.getChildWithProperty ("id", "Resonance").setProperty ("value", 2.2307692, nullptr);
    state.getChildWithProperty ("id", "OutputGain").setProperty ("value", -0.5, nullptr);

    // The tags passed in are "Bass" and "Dark & Wide"; the file is expected to hold them in lower
    // case with the ampersand escaped.
    juce::StringArray lines {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                             "",
                             "<plist version=\"1.0\">",
                             "  <dict>",
                             "    <key>Categories</key>",
                             "    <array>",
                             "      <string>bass</string>",
                             "      <string>dark &amp; wide</string>",
                             "    </array>"};

    // Keys are in ascending order, as makeDefaultState lays out the nodes. Three values differ
    // from the defaults: 5273.7734 must come out as 5273.77, 2.2307692 as 2.23077, and -0.5 keeps
    // its sign.
    const std::pair<const char*, const char*> values[] = {
        {"DoubleFilter", "0"},      {"EffectDryWet", "100"}, {"EnvelopeAmount", "0"},  {"EnvelopeAttack", "20"},
        {"EnvelopeRelease", "200"}, {"FilterType", "0"},     {"Frequency", "5273.77"}, {"InputGain", "0"},
        {"LfoAmount", "0"},         {"LfoOffset", "0"},      {"LfoRate", "1"},         {"LfoStereoPhase", "0"},
        {"LfoSyncMode", "1"},       {"LfoSyncRate", "0"},    {"LfoWaveform", "0"},     {"OutputGain", "-0.5"},
        {"Resonance", "2.23077"},   {"Sensibility", "3"},
    };

    for (const auto& [key, value] : values)
    {
        lines.add (juce::String ("    <key>") + key + "</key>");
        lines.add (juce::String ("    <real>") + value + "</real>");
    }

    lines.add ("  </dict>");
    lines.add ("</plist>");

    // joinIntoString puts the line end between lines, so the one after the closing tag is added
    // here.
    EXPECT_EQ (write (state, {"Bass", "Dark & Wide"}), lines.joinIntoString (crlf) + crlf);
}

TEST_F (PresetParserTest, WritesNoCategoriesKeyWithoutTags)
{
    const auto text = write (defaults, {});
    EXPECT_FALSE (text.contains ("Categories"));
    EXPECT_FALSE (text.contains ("<array"));
    EXPECT_FALSE (text.contains ("DOCTYPE"));
}

TEST (PresetNumberFormat, SixSignificantDigitsInGeneralNotation)
{
    // The cases sit on both sides of the switches to exponent form: 0.0001 stays plain but 0.00001
    // becomes 1e-05, and 999999 fits in six digits while 1234567 is rounded to 1.23457e+06.
    const std::pair<double, const char*> cases[] = {
        {5273.7734, "5273.77"}, {2.2307692, "2.23077"},     {100.0, "100"},     {0.0, "0"},         {-0.5, "-0.5"},
        {0.00001, "1e-05"},     {1234567.0, "1.23457e+06"}, {20000.0, "20000"}, {0.0625, "0.0625"}, {-180.0, "-180"},
        {999999.0, "999999"},   {0.0001, "0.0001"},
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (PresetParser::formatNumber (value), juce::String (expected)) << value;
}

TEST_F (PresetParserTest, MissingKeysKeepTheirDefaults)
{
    const auto data = read ("<key>Frequency</key><real>1234</real>");

    for (auto* parameter : parameters.automatableParameters)
    {
        const juce::String id (parameter->id);
        // Frequency is the one key in the document, so the other parameters must still hold the
        // defaults from their descriptions.
        const auto expected = id == "Frequency" ? 1234.0f : parameter->defaultValue;
        EXPECT_FLOAT_EQ (stateValue (data.tree, id), expected) << id;
    }

    EXPECT_EQ (data.tree.getNumChildren(), 18);
    EXPECT_TRUE (data.tags.isEmpty());
    // Checks that parsing filled a tree of its own and did not write 1234 through to the tree it
    // was given.
    EXPECT_FLOAT_EQ (stateValue (defaults, "Frequency"), 800.0f) << "the default state must not change";
}

TEST_F (PresetParserTest, IntegerAndRealReadTheSame)
{
    const auto asInteger =
        read ("<key>LfoStereoPhase</key><integer>0</integer><key>FilterType</key><integer>2</integer>");
    const auto asReal = read ("<key>LfoStereoPhase</key><real>0</real><key>FilterType</key><real>2</real>");

    // Compares the stored values as text, so a difference in type that prints differently would
    // show up, for example 2 against 2.0.
    for (const auto* id : {"LfoStereoPhase", "FilterType"})
        EXPECT_EQ (asInteger.tree.getChildWithProperty ("id", id).getProperty ("value").toString(),
                   asReal.tree.getChildWithProperty ("id", id).getProperty ("value").toString());

    // Two equal results could both be the default of 0, so this proves that the number was read.
    EXPECT_FLOAT_EQ (stateValue (asInteger.tree, "FilterType"), 2.0f);
}

TEST_F (PresetParserTest, LongNumberTextReadsAndWritesBackShort)
{
    // The text has more digits than a float holds. Reading gives the nearest float to 5273.77, and
    // writing with six significant digits brings the short form back.
    const auto data = read ("<key>Frequency</key><real>5273.7700000000004</real>");
    EXPECT_FLOAT_EQ (stateValue (data.tree, "Frequency"), 5273.77f);
    EXPECT_TRUE (write (data.tree, {}).contains ("<real>5273.77</real>"));
}

TEST_F (PresetParserTest, DoctypeIsAccepted)
{
    // Holds a value and a tag, so the comparison covers both parts of the result.
    const juce::String entries ("<key>Resonance</key><real>6</real><key>Categories</key>"
                                "<array><string>Dark</string></array>");
    const auto plain = read (entries, false);
    const auto withDoctype = read (entries, true);

    EXPECT_FLOAT_EQ (stateValue (withDoctype.tree, "Resonance"), 6.0f);
    EXPECT_TRUE (withDoctype.tree.isEquivalentTo (plain.tree));
    EXPECT_EQ (withDoctype.tags, plain.tags);
}

TEST_F (PresetParserTest, TagsArraysAppendAndKeepTheirCase)
{
    const auto data =
        read ("<key>Categories</key><array><string>Bass</string><string></string><other>dark</other></array>"
              "<key>Other</key><array><string>ignored</string></array>"
              "<key>Categories</key><array><string>Lead</string></array>");

    // The empty string is dropped, the text of an element with another name still counts, the
    // array under another key is ignored, and the second Categories array adds to the first.
    EXPECT_EQ (data.tags, juce::StringArray ({"Bass", "dark", "Lead"}));
}

TEST_F (PresetParserTest, OddContentIsSkipped)
{
    const auto data = read ("<real>99</real>"                       // value without a key
                            "<key>Unknown</key><real>5</real>"      // key of no parameter
                            "<key>Frequency</key><date>2020</date>" // element the format does not name
                            "<key>Resonance</key><real>1</real><key>Resonance</key><real>7</real>" // later one wins
                            "<key>InputGain</key><real>loud</real>" // no number: applies as 0
                            "<key></key><real></real><integer/>"
                            "<key>Sensibility</key><string>12</string>"); // plain numbers ignore strings

    EXPECT_FLOAT_EQ (stateValue (data.tree, "Frequency"), 800.0f);
    EXPECT_FLOAT_EQ (stateValue (data.tree, "Resonance"), 7.0f);
    EXPECT_FLOAT_EQ (stateValue (data.tree, "InputGain"), 0.0f);
    // The string holds a valid number, yet the default of 3 must stay because this parameter is
    // not stored as text.
    EXPECT_FLOAT_EQ (stateValue (data.tree, "Sensibility"), 3.0f);
    EXPECT_FALSE (data.tree.getChildWithProperty ("id", "Unknown").isValid());
    // Unknown keys must not add nodes, so the count stays at one node per parameter.
    EXPECT_EQ (data.tree.getNumChildren(), 18);
}

TEST_F (PresetParserTest, GarbledDocumentsNeverCrash)
{
    const auto good = write (defaults, {"bass"});
    // A fixed seed makes each run damage the same characters, so a failure can be repeated.
    juce::Random random (1234);

    for (int length = 0; length <= good.length(); length += 3)
    {
        auto text = good.substring (0, length);

        // Lengths grow in steps of 3, so the even ones are multiples of 6 and every second text is
        // damaged as well as cut. An empty text is left out because nextInt needs a range above
        // zero.
        if (length % 2 == 0 && text.isNotEmpty())
        {
            const auto position = random.nextInt (text.length());
            // nextInt (95) gives 0 to 94, so the new character lies between 32 and 126, the
            // printable ASCII range.
            text = text.replaceSection (position, 1,
                                        juce::String::charToString ((juce::juce_wchar) (random.nextInt (95) + 32)));
        }

        if (auto document = juce::parseXML (text))
        {
            if (auto* dict = document->getFirstChildElement())
            {
                // However little of the dict survives, the result must still be a full tree.
                EXPECT_EQ (parser.parsePreset (defaults, *dict, parameters).tree.getNumChildren(), 18);
            }
        }
    }
}

TEST_F (PresetParserTest, SavedValuesReadBackToSixSignificantDigits)
{
    auto state = defaults.createCopy();
    const std::pair<const char*, double> values[] = {{"Frequency", 1234.56789},
                                                     {"Resonance", -2.718281828},
                                                     {"LfoRate", 0.0712345},
                                                     {"EnvelopeAmount", -33.3333333}};

    for (const auto& [id, value] : values)
        state.getChildWithProperty ("id", id).setProperty ("value", value, nullptr);

    auto document = juce::parseXML (write (state, {}));
    ASSERT_NE (document, nullptr);
    const auto data = parser.parsePreset (defaults, *document->getFirstChildElement(), parameters);

    for (const auto& [id, value] : values)
    {
        const auto readBack = stateValue (data.tree, id);
        // Rounding to six significant digits moves a value by at most 5 parts in a million.
        // 1234.56789 is saved as 1234.57, which is off by about 0.0021 where about 0.0062 is
        // allowed.
        EXPECT_NEAR (readBack, value, std::abs (value) * 5e-6) << id;
        // Saving the value again must give the same text, so repeated saves do not drift.
        EXPECT_EQ (PresetParser::formatNumber (readBack), PresetParser::formatNumber (value)) << id;
    }
}

TEST (PresetPackInfo, ReadsTheKnownKeys)
{
    PresetParser parser;
    // The pack key holds false and still has to mark a pack: its presence counts, not its value.
    auto document = parseDocument ("<key>OrvalePack</key><false/>"
                                   "<key>PackName</key><string>Night Drive</string>"
                                   "<key>PackDescription</key><string>Dark sweeps</string>"
                                   "<key>WebURL</key><string>https://example.com/night</string>");
    const auto info = parser.parsePackInfo (*document->getFirstChildElement());

    EXPECT_TRUE (info.isPack);
    EXPECT_EQ (info.name, "Night Drive");
    EXPECT_EQ (info.description, "Dark sweeps");
    EXPECT_EQ (info.webUrl.toString (false), "https://example.com/night");

    // Here the pack key is absent, and the name is a number element, which must not be taken as a
    // name.
    auto notAPack = parseDocument ("<key>PackName</key><real>3</real><key>Other</key><string>x</string>");
    const auto plain = parser.parsePackInfo (*notAPack->getFirstChildElement());
    EXPECT_FALSE (plain.isPack);
    EXPECT_TRUE (plain.name.isEmpty());
}

namespace
{
/** A list with the two text-stored kinds the format supports: named choices and values stored as their text. */
class TextParameterList : public ParameterList
{
public:
    TextParameterList()
    {
        setIndexCount (2);
        ParameterTemplate choiceTemplate;
        choiceTemplate.minimum = 0.0f;
        choiceTemplate.maximum = 2.0f;
        choiceTemplate.kind = ParameterKind::integer;
        // Entries are numbered from 0, matching the range of 0 to 2, so value 2 stands for "Fast".
        choiceTemplate.choiceEntries = std::make_shared<std::vector<ChoiceEntry>> (
            std::vector<ChoiceEntry> {{"Off", nullptr}, {"Slow", nullptr}, {"Fast", nullptr}});
        addParameterFromTemplate (0, "Mode", choiceTemplate, 0.0f, 0);
        addSimpleParameter (1, "Level", -2.0f, 2.0f, 0.0f, ParameterKind::decibel, {ParameterFlags::storedAsText});
    }

    std::vector<int> getPrincipalParameters() const override { return {0}; }
};
} // namespace

TEST (PresetTextValues, ChoicesAndTextStoredValuesRoundTrip)
{
    TextParameterList parameters;
    PresetParser parser;
    const auto defaults = makeDefaultState (parameters);

    auto state = defaults.createCopy();
    state.getChildWithProperty ("id", "Mode").setProperty ("value", 2.0, nullptr);
    state.getChildWithProperty ("id", "Level").setProperty ("value", -1.0, nullptr);

    const auto text = parser.createPresetXml (state, parameters, {})->toString();
    EXPECT_TRUE (text.contains ("<string>Fast</string>")) << text;
    EXPECT_TRUE (text.contains ("<string>-1dB</string>")) << text;

    auto document = juce::parseXML (text);
    // Starts from the defaults, where both values are 0, so 2 and -1 can only come from the text.
    const auto data = parser.parsePreset (defaults, *document->getFirstChildElement(), parameters);
    EXPECT_FLOAT_EQ (stateValue (data.tree, "Mode"), 2.0f);
    EXPECT_FLOAT_EQ (stateValue (data.tree, "Level"), -1.0f);

    auto unknown = parseDocument ("<key>Mode</key><string>fast</string><key>Level</key><string>loud</string>");
    // Starts from the edited state instead of the defaults, which separates the two outcomes: an
    // unmatched choice keeps the 2 it had, while unmatched text replaces -1 with 0. From the
    // defaults both would read 0.
    const auto unmatched = parser.parsePreset (state, *unknown->getFirstChildElement(), parameters);
    EXPECT_FLOAT_EQ (stateValue (unmatched.tree, "Mode"), 2.0f) << "choice names match with their case";
    EXPECT_FLOAT_EQ (stateValue (unmatched.tree, "Level"), 0.0f) << "an unknown text stores 0";
}
