#pragma once

#include "dsp/DSPKernel.h"

#include <vector>

/** A kernel that processes audio in place of the host's buffers: for each bus
    the processor hands it the array of that bus's channel pointers before
    every block. A one-bus kernel reads entry 0. */
class FilterDSPKernel : public DSPKernel
{
public:
    /** Both pointer lists start with one empty entry (one bus each), so the
        processor's per-block hand-over only assigns pointers and never allocates. */
    explicit FilterDSPKernel (std::unique_ptr<ParameterList> parameterList);

    /** Per input bus, the channel pointers of the current block. */
    std::vector<float**> inputs;

    /** Per output bus, the channel pointers of the current block. */
    std::vector<float**> outputs;
};
