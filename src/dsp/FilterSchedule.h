#pragma once

#include "dsp/BiquadFilter.h"
#include "dsp/Lfo.h"

/** The order in which the kernel runs its filters within a sub-block.

    The LFO depends on nothing the filters do, so the kernel starts each
    sub-block's LFO one sub-block early; its smoothing filter then runs in the
    same pass as the cutoff filters of the sub-block before, two independent
    recursions that overlap on the processor. The result is exactly that of
    running the two one after the other. The kernel is the only user.
*/
class FilterSchedule
{
public:
    /** filter.processChannels (buffers, parameters, numBuffers, numSamples,
        next), with the LFO's pending smoothing done too: in the same pass when
        both are two channels of one section, the smoothing's inputs are
        settled and it is no longer than this sub-block; otherwise before the
        filters. The output of both is exactly that of the two calls. */
    static void filterWithLfoSmoothing (BiquadFilter& filter, float* const* buffers,
                                        const BiquadFilterParameters* parameters, int numBuffers,
                                        uint64_t numSamples, BiquadFilter* next,
                                        const Lfo::PendingSmoothing& smoothing) noexcept;
};
