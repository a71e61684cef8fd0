/*
 * Compares a newly built parameter list with expectations written out by hand: the ranged entries
 * one by one, the meters, the order of the automatable parameters, the sync rate lengths and the
 * answers the list gives as a whole. Nothing expected is read from the list itself, so a change to
 * an entry's range, default or flags must be repeated here. Meters share the index space with the
 * ranged parameters, but the ranged lookup must answer null for them.
 */
#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterKind.h"
#include "params/ParameterUI.h"
#include "params/SyncRateParameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// How a row's parameter converts between normalised and plain values. Linear means that the
// parameter reports no mapping; the other two are recognised by the plain value they give at 0.5.
enum class Mapping
{
    linear,
    pitch,
    cubic
};

// One expected entry. The table fills the members by position, so their order here must stay that
// of its columns.
struct Row
{
    int index;
    std::string id;
    int kind;
    float minimum;
    float maximum;
    float defaultValue;
    // Compared as a whole, so an unexpected extra flag fails like a missing one.
    int flags;
    Mapping mapping;
    int monitor;
    float dspScale;
};
} // namespace

TEST (ParameterTable, EveryEntryHasItsIdRangeDefaultAndFlags)
{
    namespace K = ParameterKind;
    // Indices 8 and 16 are left out because they are meters, checked after the loop: 18 rows and 2
    // meters make the 20 entries of the list.
    const std::vector<Row> rows {
        {0, "Frequency", K::frequency, 20, 20000, 800, 128, Mapping::pitch, 1, 1},
        {1, "Resonance", K::decibel, -24, 24, -3, 128, Mapping::linear, 1, 1},
        {2, "InputGain", K::decibel, -12, 24, 0, 0, Mapping::linear, 0, 1},
        {3, "Sensibility", K::decibel, -12, 24, 3, 0, Mapping::linear, 0, 1},
        {4, "FilterType", K::integer, 0, 3, 0, 2, Mapping::linear, 0, 1},
        {5, "EnvelopeAmount", K::percent, -100, 100, 0, 0, Mapping::linear, 0, 1},
        {6, "EnvelopeAttack", K::time, 0, 500, 20, 0, Mapping::linear, 0, 1},
        {7, "EnvelopeRelease", K::time, 50, 2000, 200, 0, Mapping::linear, 0, 1},
        {9, "LfoSyncMode", K::onOff, 0, 1, 1, 2, Mapping::linear, 0, 1},
        {10, "LfoSyncRate", K::integer, 0, 14, 0, 2, Mapping::linear, 0, 1},
        {11, "LfoWaveform", K::integer, 0, 5, 0, 2, Mapping::linear, 0, 1},
        {12, "LfoAmount", K::percent, 0, 100, 0, 0, Mapping::linear, 0, 1},
        {13, "LfoRate", K::rate, 0.0625f, 20, 1, 0, Mapping::cubic, 0, 1},
        {14, "LfoOffset", K::percent, 0, 100, 0, 0, Mapping::linear, 0, 1},
        {15, "LfoStereoPhase", K::degrees, -180, 180, 0, 0, Mapping::linear, 0, 0.0027777778f},
        {17, "DoubleFilter", K::onOff, 0, 1, 0, 2, Mapping::linear, 0, 1},
        {18, "OutputGain", K::decibel, -30, 12, 0, 0, Mapping::linear, 0, 1},
        {19, "EffectDryWet", K::percent, 0, 100, 100, 0, Mapping::linear, 0, 1},
    };

    const OrvaleFilterParameterList list;
    ASSERT_EQ (list.size(), 20u);

    for (const auto& row : rows)
    {
        const auto* p = list.getRangedParameter (static_cast<uint64_t> (row.index));
        ASSERT_NE (p, nullptr) << row.id;
        EXPECT_EQ (p->index, row.index);
        EXPECT_EQ (p->id, row.id);
        EXPECT_EQ (p->kind, row.kind) << row.id;
        EXPECT_FLOAT_EQ (p->minimum, row.minimum) << row.id;
        EXPECT_FLOAT_EQ (p->maximum, row.maximum) << row.id;
        EXPECT_FLOAT_EQ (p->defaultValue, row.defaultValue) << row.id;
        EXPECT_EQ (p->flags, row.flags) << row.id;
        EXPECT_EQ (p->monitorValueCount, row.monitor) << row.id;
        EXPECT_FLOAT_EQ (p->dspScale, row.dspScale) << row.id;
        EXPECT_TRUE (p->choiceValues.empty()) << row.id;
        EXPECT_EQ (p->choiceEntries, nullptr) << row.id;
        EXPECT_FALSE (p->customText) << row.id;

        switch (row.mapping)
        {
            case Mapping::linear:
                EXPECT_FALSE (p->hasMapping()) << row.id;
                break;
            case Mapping::pitch:
                ASSERT_TRUE (p->hasMapping()) << row.id;
                // The geometric mean of 20 and 20000; a linear mapping would give 10010.
                EXPECT_NEAR (p->toPlain (0.5f), 632.46f, 0.05f) << row.id;
                break;
            case Mapping::cubic:
                ASSERT_TRUE (p->hasMapping()) << row.id;
                // 0.0625 + 19.9375 * 0.5^3, where a linear mapping would give about 10.03.
                EXPECT_NEAR (p->toPlain (0.5f), 2.5546875f, 1.0e-4f) << row.id;
                break;
        }

        const bool stepped = (row.flags & ParameterFlags::stepped) != 0;
        // Comparing the two conditions checks both directions: a stepped parameter must have no
        // smoother, and any other must have one.
        EXPECT_EQ (p->valueHolder->smoother == nullptr, stepped)
            << "only stepped parameters lack a smoother: " << row.id;
    }

    for (int meter : {8, 16})
    {
        const auto* entry = list.getParameter (static_cast<uint64_t> (meter));
        // The cast also gives null for a null entry, so the assertion stops the test before the
        // entry is dereferenced below.
        ASSERT_NE (dynamic_cast<const ParameterUI*> (entry), nullptr) << meter;
        EXPECT_EQ (entry->monitorValueCount, 2);
        EXPECT_EQ (list.getRangedParameter (static_cast<uint64_t> (meter)), nullptr);
    }
    EXPECT_EQ (list.getParameter (8)->id, "EnvelopeMeter");
    EXPECT_EQ (list.getParameter (16)->id, "LfoMeter");
    // One past the last index must answer null.
    EXPECT_EQ (list.getParameter (20), nullptr);
}

TEST (ParameterTable, HostParametersFollowTheConstructionOrder)
{
    const OrvaleFilterParameterList list;
    // This order is not that of the indices: InputGain has index 2 but comes first, and
    // LfoStereoPhase (15) comes before LfoOffset (14).
    const std::vector<std::string> expected {
        "InputGain",      "Sensibility",     "Frequency",   "Resonance",    "FilterType",  "EnvelopeAmount",
        "EnvelopeAttack", "EnvelopeRelease", "LfoSyncMode", "LfoSyncRate",  "LfoWaveform", "LfoAmount",
        "LfoRate",        "LfoStereoPhase",  "LfoOffset",   "DoubleFilter", "OutputGain",  "EffectDryWet"};

    std::vector<std::string> ids;
    for (const auto* parameter : list.automatableParameters)
        ids.push_back (parameter->id);

    EXPECT_EQ (ids, expected);
    // Compares pointers: both lookups must lead to the same object, not to equal copies.
    EXPECT_EQ (list.findParameter ("LfoRate"), list.getRangedParameter (OrvaleFilterParameterList::LfoRate));
    EXPECT_EQ (list.findParameter ("EnvelopeMeter"), nullptr) << "meters are not host parameters";
    EXPECT_EQ (list.findParameter ("frequency"), nullptr) << "ids match exactly";
}

TEST (ParameterTable, SyncRateIsASteppedIndexIntoFifteenFallingLengths)
{
    const OrvaleFilterParameterList list;
    const auto* syncRate =
        dynamic_cast<const SyncRateParameter*> (list.getParameter (OrvaleFilterParameterList::LfoSyncRate));
    ASSERT_NE (syncRate, nullptr);

    // One length for each index from 0 to 14, the range this parameter has in the table above.
    ASSERT_EQ (syncRate->rates.size(), 15u);
    EXPECT_TRUE (syncRate->isStepped());
    EXPECT_TRUE (syncRate->valueHolder->isInteger);
    EXPECT_TRUE (syncRate->choiceValues.empty());
    EXPECT_EQ (syncRate->rates[0].numerator, 4);
    EXPECT_EQ (syncRate->rates[0].denominator, 1);

    // Strictly falling, so no two indices share a length and the first entry is the longest.
    for (size_t i = 1; i < syncRate->rates.size(); ++i)
        EXPECT_LT (syncRate->rates[i].lengthInBars(), syncRate->rates[i - 1].lengthInBars()) << "index " << i;
}

TEST (ParameterTable, ListLevelAnswers)
{
    const OrvaleFilterParameterList list;
    EXPECT_EQ (list.getRandomiseExclusions(), std::vector<int> {OrvaleFilterParameterList::OutputGain});
    // Frequency, Resonance, OutputGain and EffectDryWet by index; the vectors are compared in
    // order, so a reordering fails too.
    EXPECT_EQ (list.getPrincipalParameters(), (std::vector<int> {0, 1, 18, 19}));
    EXPECT_TRUE (list.isAvailable());
    EXPECT_EQ (list.rampSamples.load(), 0u);
}
