#pragma once

#include "processor/EffectProcessor.h"

/** The ORVALE Filter plug-in: a stereo (or mono) effect with one main input
    and one output bus plus an optional "Sidechain" input whose key the envelope
    follows, the filter kernel, the "ftprs" presets and the embedded factory
    presets. */
class FilterProcessor : public EffectProcessor
{
public:
    FilterProcessor();
    ~FilterProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

    /** The main buses as every effect of ours accepts them (mono to mono or
        stereo to stereo), with the sidechain disabled, mono or stereo. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

private:
    /** A stereo input bus "Input" and a stereo output bus "Output", both
        enabled, then a stereo input bus "Sidechain", disabled (not in the LV2
        build, whose wrapper would enable it). */
    static BusesProperties filterBuses();
};
