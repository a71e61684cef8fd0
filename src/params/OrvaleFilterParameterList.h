#pragma once

#include "params/ParameterList.h"

/** The parameters of the filter plug-in: twenty indices, eighteen host
    parameters and two meter values. The indices are the keys every other part
    of the plug-in uses; the ids are the host, state and preset keys. */
class OrvaleFilterParameterList : public ParameterList
{
public:
    /** Indices of the table. */
    enum Index
    {
        Frequency = 0,
        Resonance = 1,
        InputGain = 2,
        Sensibility = 3,
        FilterType = 4,
        EnvelopeAmount = 5,
        EnvelopeAttack = 6,
        EnvelopeRelease = 7,
        EnvelopeMeter = 8,
        LfoSyncMode = 9,
        LfoSyncRate = 10,
        LfoWaveform = 11,
        LfoAmount = 12,
        LfoRate = 13,
        LfoOffset = 14,
        LfoStereoPhase = 15,
        LfoMeter = 16,
        DoubleFilter = 17,
        OutputGain = 18,
        EffectDryWet = 19,
        indexCount = 20
    };

    OrvaleFilterParameterList();

    /** Frequency, Resonance, OutputGain and EffectDryWet. */
    std::vector<int> getPrincipalParameters() const override;

    /** Randomisation never touches OutputGain, so a random patch cannot blast. */
    std::vector<int> getRandomiseExclusions() const override;
};
