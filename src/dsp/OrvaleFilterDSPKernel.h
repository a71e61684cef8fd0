#pragma once

#include "dsp/FilterDSPKernel.h"
#include "dsp/ParameterBufferList.h"

/** The filter plug-in's kernel. For now it renders the parameter runs and
    passes the audio through unchanged. */
class OrvaleFilterDSPKernel : public FilterDSPKernel
{
public:
    OrvaleFilterDSPKernel();

    void process (uint64_t numSamples) override;
    void steppedParameterChanged (uint64_t index, float value) override;
    void reset() override;

    /** The block runs of every parameter, by index. */
    ParameterBufferList parameterBuffers;
};
