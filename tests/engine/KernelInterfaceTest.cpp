/*
 * Drives a filter kernel through its parameter interface and checks what comes out at the other
 * end. Values enter by setParameter, are clamped and converted, and then either reach a hook at
 * once (stepped parameters) or are rendered as per-sample runs (smoothed ones). RecordingKernel
 * makes both ends visible: it stores the hook calls and renders the runs into its own buffers,
 * with no audio involved. Before prepare the ramp is zero samples, so tests that check conversion
 * skip prepare, while tests about ramps, monitors and defaults call it first.
 */
#include "dsp/FilterDSPKernel.h"
#include "params/NoteConversion.h"
#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterBufferList.h"
#include "params/ParameterKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using L = OrvaleFilterParameterList;

/** A kernel over the filter's table that records what reaches its hooks. */
class RecordingKernel : public FilterDSPKernel
{
public:
    explicit RecordingKernel (std::unique_ptr<ParameterList> list = std::make_unique<OrvaleFilterParameterList>())
        : FilterDSPKernel (std::move (list))
    {
        // Sized from the base class's parameterList, because list has already been moved from
        // here. This has to happen before the first process, which renders into these buffers.
        buffers.ensureSize (parameterList->size());
    }

    // Keeps the calls in arrival order with the value exactly as the hook got it, so tests can
    // check both order and count.
    void steppedParameterChanged (uint64_t index, float value) override { stepped.emplace_back (index, value); }
    void reset() override {}
    // Renders parameter runs and touches no audio, so inputs and outputs can stay unconnected in
    // these tests.
    void process (uint64_t numSamples) override { parameterList->renderBlock (numSamples, buffers); }

    // Renders a block and returns its final sample, so each call also moves every running ramp on
    // by numSamples. numSamples must be at least 1, since 0 would wrap the array index, and index
    // must name a smoothed parameter, since a stepped one has a null run.
    float lastRunValue (uint64_t index, uint64_t numSamples)
    {
        process (numSamples);
        return buffers.getRun (index)[numSamples - 1];
    }

    std::vector<std::pair<uint64_t, float>> stepped;
    ParameterBufferList buffers;
};

/** A list with the kinds the filter's table does not use: a smoothed integer
    and a smoothed sync rate over choice values. */
class ExtraKindsList : public ParameterList
{
public:
    ExtraKindsList()
    {
        setIndexCount (2);
        addSimpleParameter (0, "Steps", -12.0f, 12.0f, 0.0f, ParameterKind::integer, {});

        ParameterTemplate source;
        source.minimum = 0.0f;
        // The range counts positions in choiceValues, not the values themselves: three choices
        // give indices 0 to 2.
        source.maximum = 2.0f;
        source.choiceValues = {1.0f, 0.5f, 0.25f};
        addSyncRateParameter (1, "Rate", source, {{1, 1}, {1, 2}, {1, 4}}, 1, {1, 2});
    }

    std::vector<int> getPrincipalParameters() const override { return {0}; }
};
} // namespace

TEST (KernelInterface, BeforePrepareThereIsNoRampAndNoMonitorValue)
{
    RecordingKernel kernel;
    EXPECT_EQ (kernel.getRampSamples(), 0u);
    EXPECT_TRUE (kernel.monitorValues.empty());
    EXPECT_TRUE (kernel.monitorFlags.empty());
    EXPECT_FALSE (kernel.isInitialised());
    ASSERT_EQ (kernel.inputs.size(), 1u) << "one bus each, ready for the processor's hand-over";
    ASSERT_EQ (kernel.outputs.size(), 1u);

    kernel.setParameter (L::OutputGain, -6.0f, 0);
    EXPECT_EQ (kernel.lastRunValue (L::OutputGain, 1), -6.0f) << "without a ramp a value applies at once";
}

// The expected counts fit 0.02f, which lies just below 0.02, multiplied in double precision and
// truncated: 48000 gives 959.99998 and so 959, where an exact 0.02 would give 960.
TEST (KernelInterface, PrepareSetsTheTwentyMillisecondRampFromTheFloatConstant)
{
    struct Case
    {
        double rate;
        uint64_t ramp;
    };

    for (const auto& c : {Case {44100.0, 881}, Case {48000.0, 959}, Case {96000.0, 1919}, Case {22050.0, 440}})
    {
        RecordingKernel kernel;
        kernel.prepare (2, c.rate);
        EXPECT_EQ (kernel.getRampSamples(), c.ramp) << c.rate;
        EXPECT_EQ (kernel.getParameterList().rampSamples.load(), c.ramp) << c.rate;
    }

    RecordingKernel kernel;
    // 44100.3 has no exact float; the nearest is 44100.30078125, so comparing with the double
    // literal would fail.
    kernel.prepare (1, 44100.3);
    EXPECT_EQ (kernel.getSampleRate(), static_cast<double> (44100.3f)) << "the rate is kept in float precision";
    EXPECT_EQ (kernel.getNumChannels(), 1);
}

TEST (KernelInterface, FirstPrepareCreatesMonitorValuesAndSettlesDefaults)
{
    RecordingKernel kernel;
    kernel.prepare (2, 48000.0);

    ASSERT_EQ (kernel.monitorValues.size(), 20u);
    ASSERT_EQ (kernel.monitorFlags.size(), 20u);

    for (size_t i = 0; i < 20; ++i)
    {
        const bool publishes = i == L::Frequency || i == L::Resonance || i == L::EnvelopeMeter || i == L::LfoMeter;
        // Flags exist for all 20 indices, but values are allocated just for the four that publish.
        // Code reading monitorValues has to test for null first.
        EXPECT_EQ (kernel.monitorValues[i] != nullptr, publishes) << i;
        EXPECT_FALSE (kernel.monitorFlags[i]->load()) << i;
    }
    EXPECT_EQ (kernel.monitorValues[L::LfoMeter][1].load(), 0.0f);

    kernel.process (64);
    const float* frequency = kernel.buffers.getRun (L::Frequency);
    // The ramp at this rate is 959 samples, so a value still on its way would differ between
    // samples 0 and 63.
    EXPECT_EQ (frequency[0], frequency[63]) << "no audible ramp from zero at start-up";
    EXPECT_NEAR (frequency[0], OrvaleDSP::noteFromFrequency (800.0f), 1.0e-5f);
    EXPECT_EQ (kernel.buffers.getRun (L::EffectDryWet)[0], 100.0f);
    EXPECT_EQ (kernel.buffers.getRun (L::Sensibility)[0], 3.0f);
    EXPECT_EQ (kernel.buffers.getRun (L::FilterType), nullptr) << "stepped parameters have no run";

    // The defaults of the stepped parameters reached the hook once each.
    std::vector<uint64_t> steppedIndices;
    // Compares the indices alone, in call order; the looked-up value of one of them is checked
    // below.
    for (const auto& call : kernel.stepped)
        steppedIndices.push_back (call.first);
    EXPECT_EQ (steppedIndices, (std::vector<uint64_t> {L::FilterType, L::LfoSyncMode, L::LfoSyncRate, L::LfoWaveform,
                                                       L::DoubleFilter}));
    // Entry 2 is LfoSyncRate. The hook receives the length in bars from the choice table, not the
    // index into it.
    EXPECT_EQ (kernel.stepped[2].second, 4.0f) << "the default sync rate is four bars";
}

TEST (KernelInterface, LaterPreparesLeaveValuesAndRampsAlone)
{
    RecordingKernel kernel;
    kernel.prepare (2, 48000.0);
    kernel.setParameter (L::OutputGain, -12.0f, 0);
    // 32 samples are a small part of the 959-sample ramp, so the gain must be caught strictly
    // between 0 and -12.
    kernel.process (32);
    const float reached = kernel.buffers.getRun (L::OutputGain)[31];
    ASSERT_LT (reached, 0.0f);
    ASSERT_GT (reached, -12.0f);

    kernel.prepare (2, 96000.0);
    EXPECT_EQ (kernel.getRampSamples(), 1919u);
    // The five entries are the defaults from the first prepare; a second round would make ten.
    EXPECT_TRUE (kernel.stepped.size() == 5u) << "defaults are not entered again";

    const float next = kernel.lastRunValue (L::OutputGain, 1);
    EXPECT_LT (next, reached) << "the ramp goes on from where it was";
    EXPECT_GT (next, -12.0f);
    // 2048 samples exceed both the old ramp of 959 and the new one of 1919, so the target is
    // reached whichever length applies.
    EXPECT_EQ (kernel.lastRunValue (L::OutputGain, 2048), -12.0f);
}

TEST (KernelInterface, EntryRuleScalesClampsAndConvertsValues)
{
    struct Case
    {
        const char* what;
        uint64_t index;
        // Given in the host's unit, such as Hz or degrees, while expected is in the unit the
        // kernel renders.
        float value;
        float expected;
    };

    // 1000 Hz becomes 17.31234 * ln(122.3122), about 83.21, its MIDI note number. Zero Hz has no
    // finite logarithm, so it has to end at the note of the 20 Hz minimum. Phase is divided by
    // 360: 90 degrees give 0.25, and 400 stops at 0.5, half a cycle.
    const std::vector<Case> cases {
        {"frequency in notes", L::Frequency, 1000.0f, 17.31234f * std::log (122.3122f)},
        {"frequency below the range", L::Frequency, 5.0f, OrvaleDSP::noteFromFrequency (20.0f)},
        {"frequency of zero", L::Frequency, 0.0f, OrvaleDSP::noteFromFrequency (20.0f)},
        {"frequency above the range", L::Frequency, 96000.0f, OrvaleDSP::noteFromFrequency (20000.0f)},
        {"stereo phase in cycles", L::LfoStereoPhase, 90.0f, 0.25f},
        {"stereo phase clamps", L::LfoStereoPhase, 400.0f, 0.5f},
        {"gain clamps", L::OutputGain, 50.0f, 12.0f},
        {"gain clamps below", L::InputGain, -50.0f, -12.0f},
        {"plain percent", L::EnvelopeAmount, -37.5f, -37.5f},
    };

    for (const auto& c : cases)
    {
        // A new, unprepared kernel for each case has no ramp, so the rendered samples already hold
        // the converted target.
        RecordingKernel kernel;
        kernel.setParameter (c.index, c.value, 0);
        EXPECT_NEAR (kernel.lastRunValue (c.index, 16), c.expected, 1.0e-4f) << c.what;
    }
}

TEST (KernelInterface, SteppedParametersApplyAtOnceAndReachTheHook)
{
    RecordingKernel kernel;
    kernel.setParameter (L::FilterType, 7.0f, 0);
    kernel.setParameter (L::LfoSyncRate, 7.49f, 0);
    kernel.setParameter (L::LfoSyncRate, 10.6f, 0);
    kernel.setParameter (L::LfoSyncRate, -3.0f, 0);
    // The requested 500-sample ramp has no effect on a stepped parameter: the hook is called
    // before any block is processed.
    kernel.setParameter (L::DoubleFilter, 1.0f, 500);

    // One record per setParameter call; the three sync rates in a row are not merged.
    ASSERT_EQ (kernel.stepped.size(), 5u);
    EXPECT_EQ (kernel.stepped[0], std::make_pair (uint64_t (L::FilterType), 7.0f))
        << "the hook gets the value unclamped";
    EXPECT_EQ (kernel.getParameterList().getRangedParameter (L::FilterType)->valueHolder->value.load(), 3.0f)
        << "the stored value is clamped";
    EXPECT_FLOAT_EQ (kernel.stepped[1].second, 0.25f) << "7.49 is index 7, a quarter bar";
    EXPECT_FLOAT_EQ (kernel.stepped[2].second, 1.0f / 12.0f) << "10.6 is the nearest index, 11";
    EXPECT_FLOAT_EQ (kernel.stepped[3].second, 4.0f) << "below the table clamps to four bars";
    EXPECT_EQ (kernel.stepped[4], std::make_pair (uint64_t (L::DoubleFilter), 1.0f));
}

TEST (KernelInterface, IgnoresMetersUnknownIndicesAndNaN)
{
    RecordingKernel kernel;
    kernel.setParameter (L::OutputGain, -6.0f, 0);
    // NaN must be dropped on entry: it passes through ordinary comparisons, and the -6 set before
    // has to survive.
    kernel.setParameter (L::OutputGain, std::nanf (""), 0);
    kernel.setParameter (L::FilterType, std::nanf (""), 0);
    kernel.setParameter (L::EnvelopeMeter, 1.0f, 0);
    // 99 lies beyond the table's 20 entries.
    kernel.setParameter (99, 1.0f, 0);

    EXPECT_EQ (kernel.lastRunValue (L::OutputGain, 8), -6.0f);
    EXPECT_TRUE (kernel.stepped.empty());
}

TEST (KernelInterface, RampIsNeverShorterThanTheKernelRamp)
{
    RecordingKernel kernel;
    kernel.prepare (2, 44100.0);
    kernel.setParameter (L::OutputGain, -12.0f, 10);
    kernel.process (1);

    const auto* smoother = kernel.getParameterList().getRangedParameter (L::OutputGain)->valueHolder->smoother.get();
    // The requested 10 samples are raised to the kernel's 881, and the one rendered sample leaves
    // 880.
    EXPECT_EQ (smoother->getRemaining(), 880u);

    kernel.setParameter (L::OutputGain, 0.0f, 5000);
    kernel.process (1);
    EXPECT_EQ (smoother->getRemaining(), 4999u) << "a longer requested ramp is kept";
}

TEST (KernelInterface, SmoothedIntegersRoundAndChoiceValuesAreLookedUp)
{
    RecordingKernel kernel (std::make_unique<ExtraKindsList>());
    auto* rate = kernel.getParameterList().getRangedParameter (1);
    ASSERT_TRUE (rate->valueHolder->smoother != nullptr) << "a sync rate over choice values is smoothed";
    EXPECT_FALSE (rate->valueHolder->isInteger);
    // The default is an index as well: 1 here, which stands for the choice value 0.5.
    EXPECT_EQ (rate->defaultValue, 1.0f);

    kernel.setParameter (0, 2.5f, 0);
    kernel.setParameter (1, 1.7f, 0);
    // 2.5 rounds up to 3.
    EXPECT_EQ (kernel.lastRunValue (0, 4), 3.0f);
    EXPECT_EQ (kernel.lastRunValue (1, 4), 0.25f) << "1.7 rounds to index 2";
    // For 1.7 the two differ: rendering rounds to index 2, while choiceIndex drops the fraction
    // and holds 1.
    EXPECT_EQ (rate->choiceIndex.load(), 1) << "the stored index is the clamped value, not rounded";

    kernel.setParameter (1, 9.0f, 0);
    EXPECT_EQ (kernel.lastRunValue (1, 4), 0.25f);
    // 9 is clamped to the last index, 2, where rounding and dropping the fraction agree.
    EXPECT_EQ (rate->choiceIndex.load(), 2);
}

namespace
{
/** Proposes values the way a careless kernel might: far outside the range. */
class WildRandomKernel : public RecordingKernel
{
public:
    // Called once per proposed parameter, with the choices made so far. Recording the size of
    // chosen lets the test check that order.
    float randomiseValue (const std::vector<ChosenValue>& chosen, int index, float value) override
    {
        chosenCounts.push_back (chosen.size());
        return index == L::Resonance ? 1.0e6f : value;
    }

    std::vector<size_t> chosenCounts;
};
} // namespace

TEST (KernelInterface, RandomiseProposesValuesInsideEveryRange)
{
    RecordingKernel kernel;
    kernel.prepare (2, 48000.0);
    const auto& list = kernel.getParameterList();

    // One flag per table index for each half of the normalised range; a value at exactly 0.5 sets
    // neither.
    std::vector<bool> sawLow (20, false), sawHigh (20, false);

    for (int round = 0; round < 200; ++round)
    {
        const auto proposal = kernel.randomise();
        ASSERT_EQ (proposal.size(), 17u) << "every host parameter but OutputGain";

        for (const auto& [parameter, value] : proposal)
        {
            ASSERT_NE (parameter->index, L::OutputGain);
            ASSERT_GE (value, parameter->minimum) << parameter->id;
            ASSERT_LE (value, parameter->maximum) << parameter->id;

            if (parameter->kind == ParameterKind::onOff)
                ASSERT_TRUE (value == 0.0f || value == 1.0f) << parameter->id;
            if (parameter->kind == ParameterKind::integer)
                ASSERT_EQ (value, std::round (value)) << parameter->id;

            const float normalised = parameter->toNormalised (value);
            sawLow[static_cast<size_t> (parameter->index)] =
                sawLow[static_cast<size_t> (parameter->index)] || normalised < 0.5f;
            sawHigh[static_cast<size_t> (parameter->index)] =
                sawHigh[static_cast<size_t> (parameter->index)] || normalised > 0.5f;
        }
    }

    // Spread over the whole range, not piled up at one end.
    for (const auto* parameter : list.automatableParameters)
    {
        // OutputGain is automatable but never proposed, so its flags stay false.
        if (parameter->index == L::OutputGain)
            continue;
        EXPECT_TRUE (sawLow[static_cast<size_t> (parameter->index)]) << parameter->id;
        EXPECT_TRUE (sawHigh[static_cast<size_t> (parameter->index)]) << parameter->id;
    }
}

TEST (KernelInterface, RandomiseKeepsAKernelsAdjustmentInsideTheRange)
{
    WildRandomKernel kernel;
    const auto proposal = kernel.randomise();

    const auto resonance =
        std::find_if (proposal.begin(), proposal.end(), [] (const auto& p) { return p.first->index == L::Resonance; });
    ASSERT_NE (resonance, proposal.end());
    // The proposed 1.0e6 is cut to the top of the resonance range after the override returns.
    EXPECT_EQ (resonance->second, 24.0f);

    ASSERT_EQ (kernel.chosenCounts.size(), 17u);
    for (size_t i = 0; i < kernel.chosenCounts.size(); ++i)
        EXPECT_EQ (kernel.chosenCounts[i], i) << "each call sees the values chosen before it";
}

TEST (KernelInterface, RandomUnitStaysWithinZeroAndOne)
{
    std::srand (7);
    // Both start at the opposite end, so the first draw replaces them.
    float lowest = 1.0f, highest = 0.0f;

    for (int i = 0; i < 100000; ++i)
    {
        const float r = DSPKernel::randomUnit();
        ASSERT_GE (r, 0.0f);
        ASSERT_LE (r, 1.0f);
        lowest = std::min (lowest, r);
        highest = std::max (highest, r);
    }

    // With 100000 even draws, missing the lowest or highest hundredth is practically impossible,
    // so a failure here means the spread is uneven or too narrow.
    EXPECT_LT (lowest, 0.01f);
    EXPECT_GT (highest, 0.99f);
}
