/*
 * Drives the plug-in processor as a host would and checks what the host sees and what reaches the
 * DSP kernel. Parameter tests set normalised values through the host parameters and then read the
 * plain values, the texts or the smoothers behind them. Bus tests try channel layouts and feed a
 * tone to the sidechain. Tests of block handling use a processor whose recorder keeps the
 * arguments of its kernel calls, so splitting, transport, MIDI order and floating-point mode can
 * be checked call by call. A kernel exists only after prepareToPlay, so tests that need one call
 * it before processBlock.
 */
#include "ProcessorTestSupport.h"

#include "params/NoteConversion.h"
#include "params/ParameterKind.h"
#include "processor/FilterProcessor.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace ProcessorTestSupport;
using L = OrvaleFilterParameterList;

namespace
{
class ProcessorTest : public ::testing::Test
{
protected:
    // Googletest calls this ahead of the test body, so it comes before the construction of any
    // processor in a test.
    void SetUp() override { useTemporaryHome(); }

    // The reference points into the processor's own parameter and is valid only as long as that
    // processor lives.
    static juce::RangedAudioParameter& hostParameter (PluginProcessor& processor, const char* id)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        return *parameter;
    }

    // Goes from the list index, such as L::OutputGain, to the smoother in the parameter's value
    // holder. The smoother is what shows whether a host change is applied at once or as a ramp.
    static const ParameterSmoother& smootherOf (PluginProcessor& processor, int index)
    {
        return *processor.getParameterList().getRangedParameter (static_cast<uint64_t> (index))->valueHolder->smoother;
    }
};

/** A processor that shows a list's host layout, for lists other than the filter's. */
class LayoutHost : public BareProcessor
{
public:
    // Builds its layout with the same function as the plug-in, so conversion rules can be tested
    // with ranges the real list does not have. It passes no undo manager.
    explicit LayoutHost (const ParameterList& list)
        : state (*this, nullptr, "Parameters", PluginProcessor::createParameterLayout (list))
    {
    }

    juce::AudioProcessorValueTreeState state;
};

// The fractions are picked so that truncation gives other results than rounding or flooring would.
class FractionalDefaultsList : public ParameterList
{
public:
    FractionalDefaultsList()
    {
        setIndexCount (3);
        // Truncation gives a range of -2 to 7 with default 0, where rounding would give -3 to 8
        // with default 1.
        addSimpleParameter (0, "Steps", -2.9f, 7.8f, 0.9f, ParameterKind::integer, {ParameterFlags::stepped});
        // 0.2 lies below one half and truncates to 0, so the switch is on only if any non-zero
        // value counts as on.
        addSimpleParameter (1, "Switch", 0.0f, 1.0f, 0.2f, ParameterKind::onOff, {ParameterFlags::stepped});
        // Truncation gives 0 here, while flooring or rounding would give -1.
        addSimpleParameter (2, "NegativeSteps", -5.0f, 5.0f, -0.9f, ParameterKind::integer, {});
    }

    std::vector<int> getPrincipalParameters() const override { return {}; }
};

/** A play head whose answer the test controls. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    // An empty answer, which is also the initial one, acts as a play head that cannot tell its
    // position.
    juce::Optional<PositionInfo> getPosition() const override { return answer; }
    juce::Optional<PositionInfo> answer;
};
} // namespace

TEST_F (ProcessorTest, HostSeesEighteenParametersInTableOrderWithTheirTypesRangesAndDefaults)
{
    FilterProcessor processor;
    const auto& parameters = processor.getParameters();
    const auto& table = processor.getParameterList().automatableParameters;
    // Both sizes are asserted first because the loop uses one index for the host's parameters and
    // the table.
    ASSERT_EQ (parameters.size(), 18);
    ASSERT_EQ (table.size(), 18u);

    // Ids in neither set are expected to be float parameters.
    const std::set<std::string> integers {"FilterType", "LfoSyncRate", "LfoWaveform"};
    const std::set<std::string> switches {"LfoSyncMode", "DoubleFilter"};

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto* description = table[static_cast<size_t> (i)];
        auto* host = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (host, nullptr);
        const std::string id = description->id;

        EXPECT_EQ (host->paramID.toStdString(), id);
        // Hosts are shown the id itself as the name, with no unit label.
        EXPECT_EQ (host->getName (100).toStdString(), id);
        EXPECT_TRUE (host->getLabel().isEmpty()) << id;
        EXPECT_TRUE (host->isAutomatable()) << id;
        EXPECT_FALSE (host->isMetaParameter()) << id;
        EXPECT_EQ (host->getCategory(), juce::AudioProcessorParameter::genericParameter) << id;

        if (integers.count (id) != 0)
            EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (host), nullptr) << id;
        else if (switches.count (id) != 0)
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (host), nullptr) << id;
        else
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (host), nullptr) << id;

        const auto& range = host->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, description->minimum) << id;
        EXPECT_FLOAT_EQ (range.end, description->maximum) << id;

        // The host's default is normalised to 0..1, so it is converted to plain units before it is
        // compared with the description.
        const float plainDefault = host->convertFrom0to1 (host->getDefaultValue());
        // Mapped parameters snap to steps of a thousandth, so their default may move a little.
        // Frequency's 800 Hz lies at 534.02 steps, snaps to 534 and becomes about 799.89 Hz, well
        // within the allowed 1.6 Hz.
        const float tolerance = description->hasMapping() ? description->defaultValue * 2.0e-3f : 1.0e-5f;
        EXPECT_NEAR (plainDefault, description->defaultValue, tolerance) << id;
        // The raw value is in plain units, not 0..1, and must already hold the default before any
        // host call.
        EXPECT_NEAR (processor.valueTreeState.getRawParameterValue (id)->load(), description->defaultValue, tolerance)
            << id;
    }

    // The kernel publishes monitor values under these two meters, but they must not appear to the
    // host as parameters.
    EXPECT_EQ (processor.valueTreeState.getParameter ("EnvelopeMeter"), nullptr);
    EXPECT_EQ (processor.valueTreeState.getParameter ("LfoMeter"), nullptr);
}

TEST_F (ProcessorTest, HostTextsComeFromTheParameterDescriptions)
{
    FilterProcessor processor;

    struct Case
    {
        const char* id;
        float plain;
        const char* text;
    };

    // Plain values with their expected texts. Some texts change form with the value: 20 gives
    // "20ms" but 2000 gives "2.0s". LfoRate is shown as a period, so 4 per second becomes 1000 / 4
    // = 250 ms, and the sync rate is an index that shows a note length.
    for (const auto& c : {Case {"Frequency", 800.0f, "800Hz"}, Case {"Resonance", -3.0f, "-3dB"},
                          Case {"EnvelopeRelease", 2000.0f, "2.0s"}, Case {"EnvelopeAttack", 20.0f, "20ms"},
                          Case {"LfoSyncRate", 0.0f, "4bars"}, Case {"LfoSyncRate", 6.0f, "5/16"},
                          Case {"FilterType", 2.0f, "2"}, Case {"LfoStereoPhase", 90.0f, "90\xC2\xB0"},
                          Case {"LfoRate", 4.0f, "250ms"}, Case {"EffectDryWet", 100.0f, "100%"}})
    {
        auto& host = hostParameter (processor, c.id);
        // getText takes a normalised value, hence the conversion. The expected text is read as
        // UTF-8 because one of the cases holds bytes outside ASCII.
        EXPECT_EQ (host.getText (host.convertTo0to1 (c.plain), 32), juce::String::fromUTF8 (c.text)) << c.id;
    }

    auto& syncMode = hostParameter (processor, "LfoSyncMode");
    EXPECT_EQ (syncMode.getText (1.0f, 16), "On");
    EXPECT_EQ (syncMode.getText (0.0f, 16), "Off");

    auto& frequency = hostParameter (processor, "Frequency");
    // The parsed result is normalised as well, so it is compared with the normalised form of 800.
    EXPECT_NEAR (frequency.getValueForText ("800Hz"), frequency.convertTo0to1 (800.0f), 1.0e-6f)
        << "the framework reads the leading number";
}

TEST_F (ProcessorTest, MappedParametersOfferTheHostOneThousandAndOnePositions)
{
    FilterProcessor processor;
    auto& frequency = hostParameter (processor, "Frequency");
    auto& lfoRate = hostParameter (processor, "LfoRate");

    // 0.0004 is less than half of a 0.001 step, so it snaps back to the first position.
    EXPECT_EQ (frequency.convertFrom0to1 (0.0004f), frequency.convertFrom0to1 (0.0f));
    EXPECT_NEAR (frequency.convertFrom0to1 (0.0f), 20.0f, 0.02f);
    EXPECT_NEAR (frequency.convertFrom0to1 (1.0f), 20000.0f, 0.05f);
    // The scale is logarithmic, so the middle is the geometric mean, 20 * sqrt (1000) = 632.46,
    // where a linear scale would give 10010.
    EXPECT_NEAR (frequency.convertFrom0to1 (0.5f), 632.46f, 0.05f);
    EXPECT_NEAR (lfoRate.convertFrom0to1 (0.5f), 2.55f, 0.01f) << "cubic, not linear";

    // On a logarithmic scale equal steps multiply by equal factors. Ten steps cover 20 to 20000, a
    // factor of 1000, so one step is 1000 to the power 0.1, or about 1.995.
    for (int step = 0; step < 10; ++step)
        EXPECT_NEAR (frequency.convertFrom0to1 ((step + 1) * 0.1f) / frequency.convertFrom0to1 (step * 0.1f),
                     std::pow (1000.0, 0.1), 2.0e-3)
            << "step " << step;

    for (auto* host : {&frequency, &lfoRate})
    {
        // Sweeps 20001 inputs, about 20 for each position. The set compares floats exactly, so
        // inputs that snap to one position must give the very same value for the count to be 1001,
        // which is 0 to 1000 with both ends.
        std::set<float> positions;
        for (int i = 0; i <= 20000; ++i)
            positions.insert (host->convertFrom0to1 (static_cast<float> (i) / 20000.0f));
        EXPECT_EQ (positions.size(), 1001u) << host->paramID;

        for (float plain : {33.3f, 777.7f, 12345.6f})
        {
            // The three values suit the frequency scale, and the limit keeps them inside the range
            // when the other parameter is tested.
            const float normalised = host->convertTo0to1 (
                juce::jlimit (host->getNormalisableRange().start, host->getNormalisableRange().end, plain));
            // The way from plain to normalised must snap as well. 777.7 Hz lies at about 529.9
            // steps and has to come out as 0.530.
            EXPECT_NEAR (normalised * 1000.0f, std::round (normalised * 1000.0f), 1.0e-3f) << host->paramID;
        }
    }

    auto& outputGain = hostParameter (processor, "OutputGain");
    // A snapped parameter would return -30 here; the continuous one gives -30 + 0.0168 = -29.9832.
    EXPECT_FLOAT_EQ (outputGain.convertFrom0to1 (0.0004f), -30.0f + 42.0f * 0.0004f) << "linear ones are continuous";
}

TEST_F (ProcessorTest, IntegerAndSwitchParametersTruncateTheirRangeAndDefault)
{
    const FractionalDefaultsList list;
    LayoutHost host (list);

    auto* steps = dynamic_cast<juce::AudioParameterInt*> (host.state.getParameter ("Steps"));
    auto* negative = dynamic_cast<juce::AudioParameterInt*> (host.state.getParameter ("NegativeSteps"));
    auto* toggle = dynamic_cast<juce::AudioParameterBool*> (host.state.getParameter ("Switch"));
    ASSERT_NE (steps, nullptr);
    ASSERT_NE (negative, nullptr);
    ASSERT_NE (toggle, nullptr);

    // Both ends move toward zero: -2.9 becomes -2 and 7.8 becomes 7.
    EXPECT_EQ (steps->getRange().getStart(), -2);
    EXPECT_EQ (steps->getRange().getEnd(), 7);
    EXPECT_EQ (steps->get(), 0) << "0.9 truncates to 0";
    EXPECT_EQ (negative->get(), 0) << "-0.9 truncates toward zero";
    EXPECT_TRUE (toggle->get()) << "any non-zero default is on";
}

TEST_F (ProcessorTest, ChangesReachTheKernelWithItsRampAndMarkThePresetModified)
{
    FilterProcessor processor;
    auto& outputGain = hostParameter (processor, "OutputGain");
    // Rendering changes the smoother, so the const is cast away. The test calls renderBlock itself
    // and needs no audio block.
    auto& smoother = const_cast<ParameterSmoother&> (smootherOf (processor, L::OutputGain));

    // Both flags are cleared first, so finding them set afterwards shows that the parameter change
    // did it.
    processor.presetModified = false;
    processor.headerRefreshPending = false;

    outputGain.setValueNotifyingHost (outputGain.convertTo0to1 (-6.0f));
    // Read back instead of using -6 directly, because the trip through 0..1 can change the last
    // bits and the smoother is compared exactly.
    const float hostValue = processor.valueTreeState.getRawParameterValue ("OutputGain")->load();
    ASSERT_NEAR (hostValue, -6.0f, 1.0e-5f);
    EXPECT_TRUE (processor.presetModified.load());
    EXPECT_TRUE (processor.headerRefreshPending.load());
    smoother.renderBlock (4);
    EXPECT_EQ (smoother.getBuffer()[0], hostValue) << "before the first prepare values apply at once";

    processor.prepareToPlay (44100.0, 512);
    // The expected count is 881, one less than the 44100 * 0.02 = 882 worked out by hand.
    const uint64_t ramp = processor.getKernel().getRampSamples();
    ASSERT_EQ (ramp, 881u);
    smoother.renderBlock (4);
    // Preparing must neither reset the value to its default nor start a ramp toward it, so the
    // first sample is already the host's value.
    EXPECT_EQ (smoother.getBuffer()[0], hostValue) << "the first prepare keeps a value the host set before it";

    auto& frequency = hostParameter (processor, "Frequency");
    frequency.setValueNotifyingHost (frequency.convertTo0to1 (1000.0f));
    auto& frequencySmoother = const_cast<ParameterSmoother&> (smootherOf (processor, L::Frequency));
    // Rendering one sample uses up one step, which leaves 880 of 881 and shows that the change
    // started a full ramp.
    frequencySmoother.renderBlock (1);
    EXPECT_EQ (frequencySmoother.getRemaining(), ramp - 1) << "host automation ramps over 20 ms";
    // 1024 samples are more than the 880 left, so the last one has reached the target.
    frequencySmoother.renderBlock (1024);
    // This smoother runs in note numbers, not Hz, so the host value is converted before it is
    // compared.
    EXPECT_NEAR (frequencySmoother.getBuffer()[1023],
                 OrvaleDSP::noteFromFrequency (frequency.convertFrom0to1 (frequency.getValue())), 1.0e-4f);

    auto& filterType = hostParameter (processor, "FilterType");
    filterType.setValueNotifyingHost (filterType.convertTo0to1 (2.0f));
    EXPECT_EQ (processor.getParameterList().getRangedParameter (L::FilterType)->valueHolder->value.load(), 2.0f);
}

TEST_F (ProcessorTest, UndoAlsoMarksThePresetModified)
{
    FilterProcessor processor;
    processor.undoManager.beginNewTransaction();
    // A change made through the Value is recorded by the undo manager and takes plain units. The
    // transactions begun before and after it make it one undo step of its own.
    processor.valueTreeState.getParameterAsValue ("EnvelopeAmount").setValue (40.0f);
    processor.undoManager.beginNewTransaction();
    ASSERT_NEAR (processor.valueTreeState.getRawParameterValue ("EnvelopeAmount")->load(), 40.0f, 1.0e-4f);

    // The change to 40 has set this flag, so it is cleared to show that the undo sets it again.
    processor.presetModified = false;
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (processor.valueTreeState.getRawParameterValue ("EnvelopeAmount")->load(), 0.0f, 1.0e-4f);
    EXPECT_TRUE (processor.presetModified.load());
}

TEST_F (ProcessorTest, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    FilterProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto none = juce::AudioChannelSet::disabled();

    struct Case
    {
        juce::AudioChannelSet input, output;
        bool accepted;
    };

    const auto surround = juce::AudioChannelSet::create5point1();
    // A main pair passes only as stereo to stereo or mono to mono. The other rows cover mixed
    // widths, a missing side and a pair that matches but is too wide.
    const Case mainCases[] = {Case {stereo, stereo, true},      Case {mono, mono, true},    Case {stereo, mono, false},
                              Case {mono, stereo, false},       Case {none, stereo, false}, Case {none, mono, false},
                              Case {surround, surround, false}, Case {stereo, none, false}};

    // The main rule holds whatever the sidechain is; the sidechain itself may be
    // off, mono or stereo, nothing wider.
    for (const auto& key : {none, mono, stereo, surround})
        for (const auto& c : mainCases)
        {
            juce::AudioProcessor::BusesLayout layout;
            // Order matters: the first input bus is the main one and the second is the sidechain.
            layout.inputBuses.add (c.input);
            layout.inputBuses.add (key);
            layout.outputBuses.add (c.output);
            // A surround key must turn down even the accepted main pairs, and no key may rescue a
            // refused one.
            EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted && key != surround)
                << c.input.getDescription() << " -> " << c.output.getDescription() << ", key " << key.getDescription();
        }
}

TEST_F (ProcessorTest, TheSidechainBusComesAfterTheMainBusesAndStartsDisabled)
{
    FilterProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_TRUE (processor.getBus (true, 0)->isMain());
    EXPECT_EQ (processor.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabled());
    // The bus is off but remembers stereo as its default layout.
    EXPECT_EQ (processor.getBus (true, 1)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    // A disabled bus adds no channels, so a host that ignores the sidechain sees a plain stereo
    // input.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getParameters().size(), 18) << "the key adds no host parameter";
}

TEST_F (ProcessorTest, TheLv2BuildHasNoSidechainBus)
{
    // JUCE's LV2 wrapper enables every bus and reads input ports the host may
    // leave unconnected, so there the plug-in keeps its two main buses only.
    struct WrapperTypeScope
    {
        explicit WrapperTypeScope (juce::AudioProcessor::WrapperType type)
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
        }
        // The type is global to the process, so it has to be put back or later tests would run as
        // if under another wrapper.
        ~WrapperTypeScope() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous; }
        // This initialiser runs before the constructor's body, so it takes the old type before the
        // new one is stored.
        juce::AudioProcessor::WrapperType previous = juce::PluginHostType::getPluginLoadedAs();
    };

    for (const auto type : {juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3,
                            juce::AudioProcessor::wrapperType_Standalone})
    {
        // Declared before the processor because the buses are set up during construction and
        // depend on this type. Destruction runs in reverse, so the old type returns after the
        // processor is gone.
        WrapperTypeScope scope (type);
        FilterProcessor processor;
        const int expectedInputBuses = type == juce::AudioProcessor::wrapperType_LV2 ? 1 : 2;
        EXPECT_EQ (processor.getBusCount (true), expectedInputBuses) << (int) type;
        // With all buses on, LV2 has 2 input channels and the other two have 4. The count shows
        // that enabling everything cannot bring in a sidechain under LV2.
        processor.enableAllBuses();
        EXPECT_EQ (processor.getTotalNumInputChannels(), 2 * expectedInputBuses) << (int) type;
    }
}

TEST_F (ProcessorTest, AnEnabledSidechainKeysTheEnvelope)
{
    // Silent main input, a held tone on the key: the envelope meter and the
    // published cutoff move only while the sidechain is enabled.
    struct Case
    {
        juce::AudioChannelSet main, key;
        bool keyed;
        bool toneOnTheRightOnly = false;
    };
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto none = juce::AudioChannelSet::disabled();

    // A mono track keyed from a stereo bus hears both sides of the key.
    for (const auto& c : {Case {stereo, none, false}, Case {stereo, mono, true}, Case {stereo, stereo, true},
                          Case {mono, stereo, true}, Case {mono, stereo, true, true}, Case {mono, mono, true}})
    {
        FilterProcessor processor;
        // The layout must be set before preparing, since preparation fixes the kernel's channels.
        ASSERT_TRUE (processor.setBusesLayout ({{c.main, c.key}, {c.main}}));
        processor.prepareToPlay (48000.0, 512);
        // 1 is the normalised maximum, so a movement of the envelope shows clearly in the cutoff.
        hostParameter (processor, "EnvelopeAmount").setValueNotifyingHost (1.0f);

        const int mainChannels = c.main.size();
        const int keyChannels = c.key.size();
        // One buffer carries both buses, the main channels first and the key channels after them.
        juce::AudioBuffer<float> buffer (mainChannels + keyChannels, 512);
        juce::MidiBuffer midi;
        // 40 blocks of 512 samples are 20480 samples, about 0.43 seconds at 48 kHz, which gives
        // the envelope time to respond.
        for (int block = 0; block < 40; ++block)
        {
            // Cleared for each block, since processing works in place and the main input has to be
            // silent every time.
            buffer.clear();
            for (int k = c.toneOnTheRightOnly ? 1 : 0; k < keyChannels; ++k)
            {
                // Translates channel k of the second input bus into a place in the shared buffer.
                // With a stereo main bus k = 0 is channel 2, and with a mono one k = 1 is channel
                // 2.
                const int channel = processor.getChannelIndexInProcessBlockBuffer (true, 1, k);
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, 0.8f * std::sin (0.05f * (float) (block * 512 + i)));
            }
            processor.processBlock (buffer, midi);
        }

        const auto& kernel = static_cast<FilterDSPKernel&> (processor.getKernel());
        const float meter = kernel.monitorValues[L::EnvelopeMeter][0].load();
        const float cutoff = kernel.monitorValues[L::Frequency][0].load();
        const auto what = c.main.getDescription() + ", key " + c.key.getDescription()
                          + (c.toneOnTheRightOnly ? " (tone on its right only)" : "");
        EXPECT_EQ (kernel.isKeyActive(), c.keyed) << what;
        // The comparison works both ways: a keyed case must bring the meter below 2, and one
        // without a key must not.
        EXPECT_EQ (meter < 2.0f, c.keyed) << what << ": meter " << meter;
        // The published cutoff is a note number. A keyed case must lie more than 20 notes above
        // the default of 800 Hz, the others must not.
        EXPECT_EQ (cutoff > OrvaleDSP::noteFromFrequency (800.0f) + 20.0f, c.keyed) << what << ": cutoff " << cutoff;
        // The main input was silent, so any signal in the output channels would have leaked from
        // the key.
        for (int ch = 0; ch < mainChannels; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, 512), 0.0f) << what << ": the key is never heard";
        if (mainChannels == 2)
        {
            // One key drives both sides, so their meters must match exactly.
            EXPECT_EQ (kernel.monitorValues[L::EnvelopeMeter][1].load(), meter) << what;
        }
    }
}

TEST_F (ProcessorTest, MonoInstancePreparesOneChannelAndFillsOnlyChannelZero)
{
    RecordingProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout ({{juce::AudioChannelSet::mono()}, {juce::AudioChannelSet::mono()}}));
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.getKernel().getNumChannels(), 1);

    juce::AudioBuffer<float> buffer (1, 128);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    ASSERT_EQ (processor.recorder.calls.size(), 1u);
    // Compares addresses, not samples: the kernel must be given the host's own memory.
    EXPECT_EQ (processor.recorder.calls[0].input[0], buffer.getWritePointer (0));
    EXPECT_EQ (processor.recorder.calls[0].output[0], buffer.getWritePointer (0)) << "the kernel works in place";
    // The unused second channel is passed as null, so the kernel can't mistake stale memory for a
    // channel.
    EXPECT_EQ (processor.recorder.calls[0].input[1], nullptr);
}

TEST_F (ProcessorTest, LongHostBlocksReachTheKernelInBlocksOfAtMost4096)
{
    RecordingProcessor processor;
    processor.prepareToPlay (48000.0, 10000);

    juce::AudioBuffer<float> buffer (2, 10000);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    const auto& calls = processor.recorder.calls;
    ASSERT_EQ (calls.size(), 3u);
    // 10000 splits into two full blocks and a rest of 1808, since 10000 - 2 * 4096 = 1808.
    const uint64_t lengths[] = {4096, 4096, 1808};
    const int offsets[] = {0, 4096, 8192};

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (calls[i].numSamples, lengths[i]);
        for (int c = 0; c < 2; ++c)
        {
            // The pointers move on by the samples already done. Without the offset, later calls
            // would process the start of the buffer again.
            EXPECT_EQ (calls[i].input[c], buffer.getWritePointer (c) + offsets[i]) << "kernel block " << i;
            EXPECT_EQ (calls[i].output[c], buffer.getWritePointer (c) + offsets[i]) << "kernel block " << i;
        }
    }

    // Dropping the earlier calls lets the next count start at zero.
    processor.recorder.calls.clear();
    juce::AudioBuffer<float> shortBlock (2, 4096);
    processor.processBlock (shortBlock, midi);
    ASSERT_EQ (processor.recorder.calls.size(), 1u) << "a block of exactly 4096 is not split";
    EXPECT_EQ (processor.recorder.calls[0].numSamples, 4096u);
}

TEST_F (ProcessorTest, UnpreparedOrNarrowBlocksPassThroughWithoutTheKernel)
{
    RecordingProcessor processor;
    juce::AudioBuffer<float> buffer (2, 64);
    // A marker to show that the samples pass through. The rest of the buffer is not initialised,
    // so this is the one sample compared.
    buffer.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;

    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.recorder.calls.empty()) << "no kernel before the first prepare";
    EXPECT_EQ (buffer.getSample (0, 10), 0.5f);

    processor.prepareToPlay (48000.0, 64);
    // The processor is prepared for stereo, so this buffer lacks a channel the kernel expects.
    juce::AudioBuffer<float> oneChannel (1, 64);
    processor.processBlock (oneChannel, midi);
    EXPECT_TRUE (processor.recorder.calls.empty()) << "a stereo kernel is never handed a missing channel";

    // A full buffer must work again straight after a refused one, without a new prepare.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.recorder.calls.size(), 1u);
}

TEST_F (ProcessorTest, TransportComesFromThePlayHeadOrKeepsItsLastValues)
{
    RecordingProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // No play head is set yet, so this block shows the starting values.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.recorder.calls.back().transport.bpm, 120.0) << "no play head: 120 bpm";
    EXPECT_EQ (processor.recorder.calls.back().transport.timeSignatureNumerator, 4.0);
    EXPECT_EQ (processor.recorder.calls.back().transport.timeSignatureDenominator, 4);

    TestPlayHead playHead;
    juce::AudioPlayHead::PositionInfo position;
    // The values differ from the defaults of 120 bpm and 4/4, so a field that was not carried over
    // would be noticed.
    position.setBpm (93.5);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature {7, 8});
    position.setPpqPosition (12.25);
    position.setIsPlaying (true);
    position.setTimeInSamples (48000);
    position.setLoopPoints (juce::AudioPlayHead::LoopPoints {4.0, 8.0});
    playHead.answer = position;
    processor.setPlayHead (&playHead);

    processor.processBlock (buffer, midi);
    // Taken as a copy, because further calls added to the recorder may move its stored entries.
    const auto transport = processor.recorder.calls.back().transport;
    EXPECT_EQ (transport.bpm, 93.5);
    EXPECT_EQ (transport.timeSignatureNumerator, 7.0);
    EXPECT_EQ (transport.timeSignatureDenominator, 8);
    EXPECT_EQ (transport.ppqPosition, 12.25);
    EXPECT_TRUE (transport.isPlaying);
    EXPECT_EQ (transport.timeInSamples, 48000.0);
    EXPECT_EQ (transport.ppqLoopStart, 4.0);
    EXPECT_EQ (transport.ppqLoopEnd, 8.0);

    // An empty answer, unlike a missing play head. The last known transport must stay and not fall
    // back to 120 bpm.
    playHead.answer = {};
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.recorder.calls.back().transport.bpm, 93.5) << "a failing play head changes nothing";
    EXPECT_EQ (processor.recorder.calls.back().transport.ppqPosition, 12.25);

    // The play head is declared after the processor and so is destroyed first. Clearing it keeps
    // the processor from holding a pointer to a dead object.
    processor.setPlayHead (nullptr);
}

TEST_F (ProcessorTest, MidiEventsReachTheKernelInOrder)
{
    RecordingProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // Channels count from 1 here and from 0 in the status byte, so a note on channel 1 starts with
    // 0x90 and a controller on channel 2 with 0xB1.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 64), 40);
    processor.processBlock (buffer, midi);

    const auto& received = processor.recorder.midi;
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].first, (std::vector<uint8_t> {0x90, 60, 100}));
    EXPECT_EQ (received[1].first, (std::vector<uint8_t> {0xB1, 7, 64}));
    // Checks a lower bound and the order, not exact positions, so the test does not depend on how
    // times are rounded.
    EXPECT_GE (received[0].second, 3);
    EXPECT_GT (received[1].second, received[0].second);
}

#if defined(__SSE__) || defined(__x86_64__)
TEST_F (ProcessorTest, DenormalsAreFlushedOnlyWhileABlockIsProcessed)
{
    RecordingProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    const auto before = _mm_getcsr();
    // Clears the two SSE bits that flush denormal results and inputs to zero, so the block starts
    // in a mode where denormals are kept.
    _mm_setcsr (before & ~0x8040u);
    processor.processBlock (buffer, midi);
    // Read straight after the block, before other code could change the mode.
    const auto after = _mm_getcsr();
    // Restored ahead of the checks, because a failing ASSERT leaves the test at once and later
    // tests would inherit the changed mode.
    _mm_setcsr (before);

    ASSERT_FALSE (processor.recorder.calls.empty());
    // The recorder noted the mode from inside the kernel call, the one moment when flushing has to
    // be on.
    EXPECT_TRUE (processor.recorder.calls.back().flushToZero);
    EXPECT_EQ (after & 0x8040u, 0u) << "the host's floating-point mode is restored";
}
#endif

TEST_F (ProcessorTest, IdentityProgramsTailAndMidi)
{
    FilterProcessor processor;
    EXPECT_EQ (processor.getName(), "ORVALE Filter");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default") << "hosts and validators need the one program named";
    // An index past the single program gives an empty name.
    EXPECT_TRUE (processor.getProgramName (5).isEmpty());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.hasBottomBar());
    EXPECT_EQ (processor.presetExtension, "ftprs");
    EXPECT_EQ (processor.productCode, "orvlfilter");
    EXPECT_EQ (processor.initialPresetName, "Default");
    EXPECT_NE (processor.factoryPresetArchive, nullptr);
    EXPECT_GT (processor.factoryPresetArchiveSize, 0u);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);

    // The whole state is compared as XML, so a change to any value in the tree would be seen, not
    // just to one parameter.
    const auto before = processor.valueTreeState.copyState().toXmlString();
    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.valueTreeState.copyState().toXmlString(), before) << "programs change nothing";
    // Renaming is ignored too, and the name stays fixed.
    EXPECT_EQ (processor.getProgramName (0), "Default");
}
