#include "HostedFilter.h"

#include <gtest/gtest.h>

namespace
{
enum class Kind
{
    continuous,
    integer,
    onOff
};

struct ExpectedParameter
{
    const char* name;
    const char* defaultText;
    Kind kind;
};

// The host order is the order in which the plug-in builds its parameter table. The
// texts are what a host shows: the host's 1/1000 resolution on the cubic LfoRate puts
// its 1 Hz default at 1.0005 Hz, a period just under a second, so it reads 1000ms.
const ExpectedParameter expectedParameters[] = {
    {"InputGain", "0dB", Kind::continuous},       {"Sensibility", "3dB", Kind::continuous},
    {"Frequency", "800Hz", Kind::continuous},     {"Resonance", "-3dB", Kind::continuous},
    {"FilterType", "0", Kind::integer},           {"EnvelopeAmount", "0%", Kind::continuous},
    {"EnvelopeAttack", "20ms", Kind::continuous}, {"EnvelopeRelease", "200ms", Kind::continuous},
    {"LfoSyncMode", "On", Kind::onOff},           {"LfoSyncRate", "4bars", Kind::integer},
    {"LfoWaveform", "0", Kind::integer},          {"LfoAmount", "0%", Kind::continuous},
    {"LfoRate", "1000ms", Kind::continuous},      {"LfoStereoPhase", "0\xc2\xb0", Kind::continuous},
    {"LfoOffset", "0%", Kind::continuous},        {"DoubleFilter", "Off", Kind::onOff},
    {"OutputGain", "0dB", Kind::continuous},      {"EffectDryWet", "100%", Kind::continuous},
};
constexpr int numFilterParameters = (int) (sizeof (expectedParameters) / sizeof (expectedParameters[0]));
} // namespace

TEST (HostParameters, EighteenInTableOrderThenTheWrappersBypass)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();
    const auto& parameters = filter.instance().getParameters();

    // The wrapper adds its own bypass because the processor has none; there is no
    // program parameter because the plug-in has a single program.
    ASSERT_EQ (parameters.size(), numFilterParameters + 1);
    for (int i = 0; i < numFilterParameters; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (256), expectedParameters[i].name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String::fromUTF8 (expectedParameters[i].defaultText));
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 256),
                   juce::String::fromUTF8 (expectedParameters[i].defaultText));
        // Switches reach the host as two-step parameters. Integer parameters reach it as
        // continuous ones (the framework's integer parameter declares no steps); their
        // texts snap to whole numbers, which the texts test below covers.
        if (expectedParameters[i].kind == Kind::onOff)
            EXPECT_EQ (parameter->getNumSteps(), 2);
        else
            EXPECT_FALSE (parameter->isDiscrete());
    }

    auto* bypass = filter.instance().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, parameters[numFilterParameters]);
    EXPECT_EQ (bypass->getName (256), "Bypass");
    EXPECT_EQ (bypass->getValue(), 0.0f);

    EXPECT_EQ (filter.parameter ("EnvelopeMeter"), nullptr);
    EXPECT_EQ (filter.parameter ("LfoMeter"), nullptr);
}

TEST (HostParameters, TextsAcrossTheRangesAsTheHostShowsThem)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();

    struct Case
    {
        const char* name;
        float normalised;
        const char* text;
    };
    const Case cases[] = {
        {"Frequency", 0.0f, "20Hz"},
        {"Frequency", 1.0f, "20000Hz"},
        {"Frequency", 0.5f, "632Hz"},
        {"Resonance", 1.0f, "24dB"},
        {"EnvelopeRelease", 1.0f, "2.0s"},
        {"EnvelopeAttack", 0.0f, "0ms"},
        {"EnvelopeAmount", 0.25f, "-50%"},
        {"LfoRate", 1.0f, "50ms"},
        {"LfoRate", 0.0f, "16.0s"},
        {"LfoStereoPhase", 0.75f, "90\xc2\xb0"},
        {"LfoSyncRate", 2.0f / 14.0f, "1bar"},
        {"LfoSyncRate", 6.0f / 14.0f, "5/16"},
        {"LfoSyncRate", 1.0f, "1/32"},
        {"FilterType", 1.0f, "3"},
        {"FilterType", 0.4f, "1"},
        {"LfoWaveform", 0.95f, "5"},
        {"DoubleFilter", 1.0f, "On"},
        {"OutputGain", 0.0f, "-30dB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.normalised));
        auto* parameter = filter.parameter (c.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getText (c.normalised, 256), juce::String::fromUTF8 (c.text));
    }
}

TEST (HostParameters, TypedPlainValuesMeanTheParametersOwnUnits)
{
    HostedFilter filter;
    ASSERT_TRUE (filter.isLoaded()) << filter.getError();

    // A host turns typed text into a normalised value through the plug-in; the text
    // read back must name the same plain value (to the host's 1/1000 resolution for
    // the frequency, which the pitch mapping spreads over ten octaves).
    struct Case
    {
        const char* name;
        const char* typed;
        const char* readBack;
    };
    const Case cases[] = {
        {"Frequency", "800", "800Hz"}, {"Frequency", "20000", "20000Hz"},   {"Resonance", "6", "6dB"},
        {"LfoRate", "4", "250ms"},     {"EnvelopeRelease", "1500", "1.5s"}, {"FilterType", "2", "2"},
        {"LfoSyncRate", "7", "1/4"},   {"DoubleFilter", "On", "On"},        {"LfoStereoPhase", "-90", "-90\xc2\xb0"},
        {"EffectDryWet", "35", "35%"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " = " + c.typed);
        auto* parameter = filter.parameter (c.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getText (parameter->getValueForText (c.typed), 256), juce::String::fromUTF8 (c.readBack));
    }

    // Equal steps of the host value are equal musical intervals on the frequency.
    auto* frequency = filter.parameter ("Frequency");
    ASSERT_NE (frequency, nullptr);
    const double f1 = frequency->getText (0.6f, 256).getDoubleValue();
    const double f2 = frequency->getText (0.7f, 256).getDoubleValue();
    const double f3 = frequency->getText (0.8f, 256).getDoubleValue();
    EXPECT_NEAR (f2 / f1, std::pow (1000.0, 0.1), 0.002);
    EXPECT_NEAR (f3 / f2, std::pow (1000.0, 0.1), 0.002);
}
