#include "dsp/OrvaleFilterDSPKernel.h"

#include "params/OrvaleFilterParameterList.h"

#include <algorithm>
#include <cstring>

OrvaleFilterDSPKernel::OrvaleFilterDSPKernel() : FilterDSPKernel (std::make_unique<OrvaleFilterParameterList>())
{
    // Every entry exists before the first block, so rendering never allocates.
    parameterBuffers.ensureSize (parameterList->size());
    parameterBuffers.addModulationBuffers ({ { OrvaleFilterParameterList::Frequency, true },
                                             { OrvaleFilterParameterList::Resonance, true } });
}

void OrvaleFilterDSPKernel::process (uint64_t numSamples)
{
    numSamples = std::min<uint64_t> (numSamples, ParameterBufferList::blockCapacity);
    parameterList->renderBlock (numSamples, parameterBuffers);

    if (inputs.empty() || outputs.empty() || inputs[0] == nullptr || outputs[0] == nullptr)
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        const float* in = inputs[0][c];
        float* out = outputs[0][c];

        if (in != nullptr && out != nullptr && in != out)
            std::memcpy (out, in, numSamples * sizeof (float));
    }
}

void OrvaleFilterDSPKernel::steppedParameterChanged (uint64_t, float)
{
}

void OrvaleFilterDSPKernel::reset()
{
}
