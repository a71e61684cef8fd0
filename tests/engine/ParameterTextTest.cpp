/*
 * Checks the text a parameter shows for a value, with number and unit compared as one exact
 * string. Some tests build a Parameter from a ParameterTemplate made on the spot, others look up
 * entries of one shared OrvaleFilterParameterList, and both end in valueToText. The kind normally
 * picks unit and decimals, while custom text or a choice list takes its place. Sync rates have a
 * type of their own that writes note lengths.
 */
#include "params/OrvaleFilterParameterList.h"
#include "params/Parameter.h"
#include "params/ParameterKind.h"
#include "params/SyncRateParameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
ParameterTemplate makeTemplate (float minimum, float maximum, int kind, int flags = 0)
{
    ParameterTemplate source;
    source.minimum = minimum;
    source.maximum = maximum;
    source.kind = kind;
    source.flags = flags;
    return source;
}

struct TextCase
{
    const char* what;
    ParameterTemplate source;
    float value;
    std::string expected;
};

const OrvaleFilterParameterList& filterList()
{
    static const OrvaleFilterParameterList list;
    return list;
}
} // namespace

TEST (ParameterText, EveryKindFormatsNumberAndUnitWithoutSpace)
{
    namespace K = ParameterKind;
    // The unit can depend on the value: 999.4 stays in milliseconds, 1000 turns to seconds with
    // one decimal. The format can also depend on the range: the number kind prints 0.25 as .25
    // within -0.5 to 0.5, but 3.14159 as 3.1 within 0 to 10. A switch rounds first and then
    // compares with one, so 1.4 is On and 2.0 is Off. The bytes C2 B0 are the degree sign in
    // UTF-8.
    const std::vector<TextCase> cases {
        {"time below a second", makeTemplate (0, 500, K::time), 999.4f, "999ms"},
        {"time at a second", makeTemplate (0, 2000, K::time), 1000.0f, "1.0s"},
        {"time above a second", makeTemplate (0, 2000, K::time), 1500.0f, "1.5s"},
        {"time zero", makeTemplate (0, 500, K::time), 0.0f, "0ms"},
        {"rate in hertz", makeTemplate (0.0625f, 20, K::rate, ParameterFlags::rateInHertz), 2.5f, "2.50Hz"},
        {"frequency", makeTemplate (20, 20000, K::frequency), 800.0f, "800Hz"},
        {"frequency below ten", makeTemplate (0, 20000, K::frequency), 9.5f, "9.5Hz"},
        {"frequency maximum", makeTemplate (20, 20000, K::frequency), 20000.0f, "20000Hz"},
        {"decibel negative", makeTemplate (-24, 24, K::decibel), -3.0f, "-3dB"},
        {"decibel maximum", makeTemplate (-24, 24, K::decibel), 24.0f, "24dB"},
        {"decibel rounds to minus zero", makeTemplate (-24, 24, K::decibel), -0.3f, "-0dB"},
        {"switch just below half", makeTemplate (0, 1, K::onOff), 0.4f, "Off"},
        {"switch just above half", makeTemplate (0, 1, K::onOff), 0.6f, "On"},
        {"switch rounds to one", makeTemplate (0, 1, K::onOff), 1.4f, "On"},
        {"switch two is not on", makeTemplate (0, 1, K::onOff), 2.0f, "Off"},
        {"degrees", makeTemplate (-180, 180, K::degrees), 90.0f, "90\xC2\xB0"},
        {"unit range positive", makeTemplate (-0.5f, 0.5f, K::number), 0.25f, ".25"},
        {"unit range negative", makeTemplate (-0.5f, 0.5f, K::number), -0.1f, "-.10"},
        {"percent", makeTemplate (-100, 100, K::percent), -50.0f, "-50%"},
        {"integer", makeTemplate (0, 5, K::integer), 3.0f, "3"},
        {"seconds", makeTemplate (0, 10, K::seconds), 2.5f, "2.5s"},
        {"plain number", makeTemplate (0, 10, K::number), 3.14159f, "3.1"},
        {"semitones show no unit", makeTemplate (-24, 24, K::semitones), 1.5f, "1.5"},
        {"unknown kind", makeTemplate (0, 10, 42), 2.0f, "2.0"},
    };

    for (const auto& c : cases)
    {
        const Parameter parameter (0, "Test", c.source, c.source.minimum);
        EXPECT_EQ (parameter.valueToText (c.value, 0), c.expected) << c.what;
    }
}

TEST (ParameterText, RateWithoutHertzFlagShowsThePeriod)
{
    // This entry shows one divided by the rate: 4 gives 0.25 seconds, hence 250ms, and 0.0625
    // gives 16.0s.
    const auto* lfoRate = filterList().getRangedParameter (OrvaleFilterParameterList::LfoRate);
    ASSERT_NE (lfoRate, nullptr);

    EXPECT_EQ (lfoRate->valueToText (1.0f), "1.0s");
    EXPECT_EQ (lfoRate->valueToText (4.0f), "250ms");
    EXPECT_EQ (lfoRate->valueToText (20.0f), "50ms");
    EXPECT_EQ (lfoRate->valueToText (0.0625f), "16.0s");
}

TEST (ParameterText, ChoiceValuesShowTheirValueWithOnlyTheDecimalsNeeded)
{
    auto source = makeTemplate (0, 2, ParameterKind::integer);
    // The value is a position in this list, not the number shown: 1.2 rounds to position 1 and
    // reads 2, 1.6 rounds to position 2 and reads 0.375.
    source.choiceValues = {0.5f, 2.0f, 0.375f};
    const Parameter parameter (0, "Choice", source, 0.0f);

    EXPECT_EQ (parameter.valueToText (0.0f), "0.5");
    EXPECT_EQ (parameter.valueToText (1.2f), "2");
    EXPECT_EQ (parameter.valueToText (1.6f), "0.375");
    EXPECT_EQ (parameter.valueToText (-3.0f), "0.5") << "indices below the list clamp to its start";
    EXPECT_EQ (parameter.valueToText (99.0f), "0.375") << "indices past the list clamp to its end";
}

TEST (ParameterText, CustomTextWinsOverTheKind)
{
    auto source = makeTemplate (0, 3, ParameterKind::integer);
    // The callback takes an int, so the value is rounded before the call, 1.6 to 2; truncation
    // would give Mode 1.
    source.customText = [] (int value) { return "Mode " + std::to_string (value); };
    const Parameter parameter (0, "Mode", source, 0.0f);

    EXPECT_EQ (parameter.valueToText (1.6f), "Mode 2");
}

TEST (ParameterText, SyncRatesReadAsMusicalLengths)
{
    const auto* syncRate = filterList().getRangedParameter (OrvaleFilterParameterList::LfoSyncRate);
    ASSERT_NE (syncRate, nullptr);

    // Ordered by position, since the value is the index: an entry added in the middle would move
    // every later one.
    const std::vector<std::string> expected {"4bars", "2bars", "1bar", "1/2",  "3/8",  "1/3",  "5/16", "1/4",
                                             "3/16",  "1/6",   "1/8",  "1/12", "1/16", "1/24", "1/32"};

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (syncRate->valueToText (static_cast<float> (i)), expected[i]) << "index " << i;

    // Rounded to the nearest index, 7.49 to 7 and 10.6 to 11, then held within 0 to 14.
    EXPECT_EQ (syncRate->valueToText (7.49f), "1/4");
    EXPECT_EQ (syncRate->valueToText (10.6f), "1/12");
    EXPECT_EQ (syncRate->valueToText (-2.0f), "4bars");
    EXPECT_EQ (syncRate->valueToText (40.0f), "1/32");
}

TEST (ParameterText, SyncRateWithZeroNumeratorReadsZero)
{
    // The rates are numerator and denominator pairs. 0/1 prints as a bare 0, and the default 1/4
    // sits at position 1.
    const SyncRateParameter parameter (0, "Rate", makeTemplate (0, 1, ParameterKind::integer), {{0, 1}, {1, 4}}, 0, {1, 4});

    EXPECT_EQ (parameter.valueToText (0.0f), "0");
    EXPECT_EQ (parameter.defaultValue, 1.0f) << "the default is the position of the default rate";
}

TEST (ParameterText, FilterDefaultsReadAsTheHostShowsThem)
{
    struct Case
    {
        int index;
        float value;
        std::string expected;
    };
    using L = OrvaleFilterParameterList;
    // The values are written out here instead of read from each parameter's defaultValue, so this
    // table checks the format of each entry but does not notice a changed default.
    const std::vector<Case> cases {
        {L::InputGain, 0.0f, "0dB"},
        {L::Frequency, 800.0f, "800Hz"},
        {L::Resonance, -3.0f, "-3dB"},
        {L::EnvelopeAttack, 20.0f, "20ms"},
        {L::EnvelopeRelease, 2000.0f, "2.0s"},
        {L::EnvelopeAmount, -50.0f, "-50%"},
        {L::LfoStereoPhase, 90.0f, "90\xC2\xB0"},
        {L::FilterType, 3.0f, "3"},
        {L::LfoWaveform, 5.0f, "5"},
        {L::LfoSyncMode, 1.0f, "On"},
        {L::DoubleFilter, 0.0f, "Off"},
    };

    for (const auto& c : cases)
    {
        const auto* parameter = filterList().getRangedParameter (static_cast<uint64_t> (c.index));
        // Ends the whole test at the first missing entry, before the pointer is used below.
        ASSERT_NE (parameter, nullptr) << c.index;
        EXPECT_EQ (parameter->valueToText (c.value), c.expected) << parameter->id;
    }
}
