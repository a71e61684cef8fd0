/*
 * Runs a filter and the LFO's pending smoothing in one fused pass where possible, otherwise one
 * after the other. For the fused pass the smoothing filter's coefficients and memory move into a
 * local section that ticks beside the main filter, and the memory is written back afterwards.
 * Without SSE2 the two run separately.
 */
#include "dsp/FilterSchedule.h"

#include "dsp/BiquadFilterPass-inl.h"
#include "dsp/BiquadSections.h"

#if defined(__SSE2__)
namespace
{
/** The LFO's smoothing section, settled (one set of coefficients for its
    whole length), ticked at every sample of the filters' pass up to its end. */
struct SmoothingAlongside
{
    BiquadSections::StereoSection section;
    float* left = nullptr;
    float* right = nullptr;
    uint64_t end = 0;

    void operator() (uint64_t i) noexcept
    {
        // The filters' pass may be longer: with 48 smoothing samples in a 64-sample pass, i from
        // 48 to 63 does nothing here.
        if (i < end)
            section.tickInPlace (left, right, i);
    }
};
} // namespace
#endif

void FilterSchedule::filterWithLfoSmoothing (BiquadFilter& filter, float* const* buffers,
                                             const BiquadFilterParameters* parameters, int numBuffers,
                                             uint64_t numSamples, BiquadFilter* next,
                                             const Lfo::PendingSmoothing& smoothing) noexcept
{
    BiquadFilter* const other = smoothing.filter;
#if defined(__SSE2__)
    const uint64_t otherLength = smoothing.numSamples;
    // The main pass drives the ticks, so a smoothing run longer than numSamples would lose its
    // tail. A step length equal to otherLength means one coefficient set holds for the whole run.
    // The smoothing filter must be a third object, or one state would be used twice in the same
    // pass.
    const bool alongside =
        other != nullptr && other != &filter && other != next && numBuffers == 2 && numSamples > 0 &&
        otherLength > 0 && otherLength <= numSamples && filter.fuses (parameters, numBuffers, numSamples, next) &&
        other->fuses (smoothing.parameters, 2, otherLength, nullptr) &&
        other->stepLengthFor (smoothing.parameters[0], otherLength) == otherLength &&
        other->stepLengthFor (smoothing.parameters[1], otherLength) == otherLength;
    if (alongside)
    {
        SmoothingAlongside work;
        work.section.take (BiquadSections::StereoCoefficients (other->coefficientsAt (0, smoothing.parameters[0], 0),
                                                               other->coefficientsAt (1, smoothing.parameters[1], 0)));
        work.section.loadMemory (other->states[0], other->states[1]);
        work.left = smoothing.outputs[0];
        work.right = smoothing.outputs[1];
        work.end = otherLength;

        const uint64_t stepLength = filter.stepLengthFor (parameters[0], numSamples);
        if (next != nullptr)
            filter.processFused<2, true> (buffers, parameters, numSamples, stepLength, next, work);
        else
            filter.processFused<2, false> (buffers, parameters, numSamples, stepLength, next, work);

        // The next smoothing run continues from this memory, so the pass must have ticked this
        // very object, not a copy.
        work.section.storeMemory (other->states[0], other->states[1]);
        other->keepLastCoefficients (2, nullptr);
        return;
    }
#endif
    if (other != nullptr)
        other->processChannels (smoothing.outputs, smoothing.parameters, 2, smoothing.numSamples);
    filter.processChannels (buffers, parameters, numBuffers, numSamples, next);
}
