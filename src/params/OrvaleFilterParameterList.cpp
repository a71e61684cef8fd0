#include "params/OrvaleFilterParameterList.h"

#include "params/ParameterKind.h"
#include "params/ParameterMappings.h"
#include "params/StandardParameterSpecs.h"

OrvaleFilterParameterList::OrvaleFilterParameterList()
{
    constexpr int stepped = ParameterFlags::stepped;

    const StandardParameterSpecs standardSpecs;
    setIndexCount (indexCount);

    addSimpleParameter (InputGain, "InputGain", -12.0f, 24.0f, 0.0f, ParameterKind::decibel, {});
    addSimpleParameter (Sensibility, "Sensibility", -12.0f, 24.0f, 3.0f, ParameterKind::decibel, {});

    addParameterFromSpec (Frequency, "Frequency", standardSpecs[21], 800.0f, 1);
    addParameterFromSpec (Resonance, "Resonance", standardSpecs[19], -3.0f, 1);

    addSimpleParameter (FilterType, "FilterType", 0.0f, 3.0f, 0.0f, ParameterKind::integer, {stepped});
    addSimpleParameter (EnvelopeAmount, "EnvelopeAmount", -100.0f, 100.0f, 0.0f, ParameterKind::percent, {});
    addSimpleParameter (EnvelopeAttack, "EnvelopeAttack", 0.0f, 500.0f, 20.0f, ParameterKind::time, {});
    addSimpleParameter (EnvelopeRelease, "EnvelopeRelease", 50.0f, 2000.0f, 200.0f, ParameterKind::time, {});
    addSimpleParameter (LfoSyncMode, "LfoSyncMode", 0.0f, 1.0f, 1.0f, ParameterKind::onOff, {stepped});

    const std::vector<SyncRate> syncRates {{4, 1},  {2, 1}, {1, 1}, {1, 2},  {3, 8},  {1, 3},  {5, 16}, {1, 4},
                                           {3, 16}, {1, 6}, {1, 8}, {1, 12}, {1, 16}, {1, 24}, {1, 32}};
    ParameterSpec syncRateSpec;
    syncRateSpec.minimum = 0.0f;
    syncRateSpec.maximum = static_cast<float> (syncRates.size() - 1);
    syncRateSpec.kind = ParameterKind::integer;

    for (const auto& rate : syncRates)
        syncRateSpec.choiceValues.push_back (static_cast<float> (rate.numerator) /
                                             static_cast<float> (rate.denominator));

    addSyncRateParameter (LfoSyncRate, "LfoSyncRate", syncRateSpec, syncRates, 0, {4, 1});

    addSimpleParameter (LfoWaveform, "LfoWaveform", 0.0f, 5.0f, 0.0f, ParameterKind::integer, {stepped});
    addSimpleParameter (LfoAmount, "LfoAmount", 0.0f, 100.0f, 0.0f, ParameterKind::percent, {});

    ParameterSpec lfoRateSpec;
    lfoRateSpec.minimum = 0.0625f;
    lfoRateSpec.maximum = 20.0f;
    lfoRateSpec.kind = ParameterKind::rate;
    lfoRateSpec.normalisedToPlain = ParameterMappings::cubicNormalisedToPlain;
    lfoRateSpec.plainToNormalised = ParameterMappings::cubicPlainToNormalised;
    addParameterFromSpec (LfoRate, "LfoRate", lfoRateSpec, 1.0f, 0);

    // The kernel takes the stereo phase in cycles.
    ParameterSpec stereoPhaseSpec;
    stereoPhaseSpec.minimum = -180.0f;
    stereoPhaseSpec.maximum = 180.0f;
    stereoPhaseSpec.kind = ParameterKind::degrees;
    stereoPhaseSpec.dspScale = 0.0027777778f;
    addParameterFromSpec (LfoStereoPhase, "LfoStereoPhase", stereoPhaseSpec, 0.0f, 0);

    addSimpleParameter (LfoOffset, "LfoOffset", 0.0f, 100.0f, 0.0f, ParameterKind::percent, {});
    addSimpleParameter (DoubleFilter, "DoubleFilter", 0.0f, 1.0f, 0.0f, ParameterKind::onOff, {stepped});
    addSimpleParameter (OutputGain, "OutputGain", -30.0f, 12.0f, 0.0f, ParameterKind::decibel, {});
    addSimpleParameter (EffectDryWet, "EffectDryWet", 0.0f, 100.0f, 100.0f, ParameterKind::percent, {});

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
