/*
 * Passes ownership of the parameter list on to the DSPKernel base.
 */
#include "dsp/FilterDSPKernel.h"

FilterDSPKernel::FilterDSPKernel (std::unique_ptr<ParameterList> list)
    : DSPKernel (std::move (list))
    , inputs (1, nullptr)
    , outputs (1, nullptr)
{
}
