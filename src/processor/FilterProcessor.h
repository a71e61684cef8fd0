#pragma once

#include "processor/EffectProcessor.h"

/** The ORVALE Filter plug-in: a stereo (or mono) effect with one input and
    one output bus, the filter kernel, the "ftprs" presets and the embedded
    factory presets. */
class FilterProcessor : public EffectProcessor
{
public:
    FilterProcessor();
    ~FilterProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

private:
    /** One stereo input bus "Input" and one stereo output bus "Output", both enabled. */
    static BusesProperties filterBuses();
};
