/*
 * Builds the filter plug-in's parameter table in the constructor: each entry gets its index, id,
 * range, default and kind. Plain ranges are given inline, while entries that need a mapping, a
 * scale or a list of choices first fill a ParameterTemplate. The two getters return indices of
 * this table for callers that need a subset.
 */
#include "params/OrvaleFilterParameterList.h"

#include "params/ParameterKind.h"
#include "params/ParameterMappings.h"
#include "params/StandardParameterTemplates.h"

OrvaleFilterParameterList::OrvaleFilterParameterList()
{
    // Parameter creates no smoother when this flag is set, which suits switches and lists where
    // values between two settings mean nothing.
    constexpr int stepped = ParameterFlags::stepped;

    const StandardParameterTemplates standardTemplates;
    setIndexCount (indexCount);

    // The calls do not follow the enum's order: InputGain is index 2 yet comes first. The index
    // argument identifies the entry, not the position of the call.
    addSimpleParameter (InputGain, "InputGain", -12.0f, 24.0f, 0.0f, ParameterKind::decibel, {});
    addSimpleParameter (Sensibility, "Sensibility", -12.0f, 24.0f, 3.0f, ParameterKind::decibel, {});

    addParameterFromTemplate (Frequency, "Frequency", standardTemplates[21], 800.0f, 1);
    addParameterFromTemplate (Resonance, "Resonance", standardTemplates[19], -3.0f, 1);

    addSimpleParameter (FilterType, "FilterType", 0.0f, 3.0f, 0.0f, ParameterKind::integer, {stepped});
    addSimpleParameter (EnvelopeAmount, "EnvelopeAmount", -100.0f, 100.0f, 0.0f, ParameterKind::percent, {});
    addSimpleParameter (EnvelopeAttack, "EnvelopeAttack", 0.0f, 500.0f, 20.0f, ParameterKind::time, {});
    addSimpleParameter (EnvelopeRelease, "EnvelopeRelease", 50.0f, 2000.0f, 200.0f, ParameterKind::time, {});
    addSimpleParameter (LfoSyncMode, "LfoSyncMode", 0.0f, 1.0f, 1.0f, ParameterKind::onOff, {stepped});

    const std::vector<SyncRate> syncRates {{4, 1},  {2, 1}, {1, 1}, {1, 2},  {3, 8},  {1, 3},  {5, 16}, {1, 4},
                                           {3, 16}, {1, 6}, {1, 8}, {1, 12}, {1, 16}, {1, 24}, {1, 32}};
    ParameterTemplate syncRateTemplate;
    syncRateTemplate.minimum = 0.0f;
    // The plain value is a position in syncRates, so 15 rates give the range 0 to 14. Deriving it
    // from the size keeps it right when a rate is added.
    syncRateTemplate.maximum = static_cast<float> (syncRates.size() - 1);
    syncRateTemplate.kind = ParameterKind::integer;

    // choiceValues must keep the order of syncRates, as both are addressed by the same position:
    // position 4 is {3, 8}, or 0.375. The casts matter, since integer division would turn 3 / 8
    // into 0.
    for (const auto& rate : syncRates)
        syncRateTemplate.choiceValues.push_back (static_cast<float> (rate.numerator) /
                                                 static_cast<float> (rate.denominator));

    addSyncRateParameter (LfoSyncRate, "LfoSyncRate", syncRateTemplate, syncRates, 0, {4, 1});

    addSimpleParameter (LfoWaveform, "LfoWaveform", 0.0f, 5.0f, 0.0f, ParameterKind::integer, {stepped});
    addSimpleParameter (LfoAmount, "LfoAmount", 0.0f, 100.0f, 0.0f, ParameterKind::percent, {});

    ParameterTemplate lfoRateTemplate;
    lfoRateTemplate.minimum = 0.0625f;
    lfoRateTemplate.maximum = 20.0f;
    // Unless the rateInHertz flag is set, Parameter prints this kind as a period: 20 reads as
    // 50ms, and 0.0625 as 16.0s.
    lfoRateTemplate.kind = ParameterKind::rate;
    // Both directions are needed, and they must be inverses: Parameter falls back to a linear
    // range if either one is missing.
    lfoRateTemplate.normalisedToPlain = ParameterMappings::cubicNormalisedToPlain;
    lfoRateTemplate.plainToNormalised = ParameterMappings::cubicPlainToNormalised;
    addParameterFromTemplate (LfoRate, "LfoRate", lfoRateTemplate, 1.0f, 0);

    // The kernel takes the stereo phase in cycles.
    ParameterTemplate stereoPhaseTemplate;
    stereoPhaseTemplate.minimum = -180.0f;
    stereoPhaseTemplate.maximum = 180.0f;
    stereoPhaseTemplate.kind = ParameterKind::degrees;
    // One cycle is 360 degrees, so the factor is 1 / 360 and the range of -180 to 180 becomes -0.5
    // to 0.5 cycles.
    stereoPhaseTemplate.dspScale = 0.0027777778f;
    addParameterFromTemplate (LfoStereoPhase, "LfoStereoPhase", stereoPhaseTemplate, 0.0f, 0);

    addSimpleParameter (LfoOffset, "LfoOffset", 0.0f, 100.0f, 0.0f, ParameterKind::percent, {});
    addSimpleParameter (DoubleFilter, "DoubleFilter", 0.0f, 1.0f, 0.0f, ParameterKind::onOff, {stepped});
    addSimpleParameter (OutputGain, "OutputGain", -30.0f, 12.0f, 0.0f, ParameterKind::decibel, {});
    addSimpleParameter (EffectDryWet, "EffectDryWet", 0.0f, 100.0f, 100.0f, ParameterKind::percent, {});

    // The meters take the two indices left over by the parameters above. Another entry of either
    // sort needs a new enum value and a larger indexCount.
    addDisplayValue (EnvelopeMeter, "EnvelopeMeter", 2);
    addDisplayValue (LfoMeter, "LfoMeter", 2);
}

std::vector<int> OrvaleFilterParameterList::getPrincipalParameters() const
{
    return {Frequency, Resonance, OutputGain, EffectDryWet};
}

std::vector<int> OrvaleFilterParameterList::getRandomiseExclusions() const
{
    return {OutputGain};
}
