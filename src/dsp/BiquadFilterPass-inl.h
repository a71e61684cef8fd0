// The fused pass of BiquadFilter, for the filter's own calls and the kernel's
// filter schedule (which runs other work inside it): included by those two
// files only.
#pragma once

#include "dsp/BiquadFilter.h"
#include "dsp/BiquadSections.h"
#include "dsp/FilterTangent.h"

#include <algorithm>

template <int numBuffers, bool inSeries, typename Alongside>
void BiquadFilter::processFused (float* const* buffers, const BiquadFilterParameters* parameters, uint64_t numSamples,
                                 uint64_t stepLength, BiquadFilter* next, Alongside& alongside) noexcept
{
#if defined(__SSE2__)
    if constexpr (numBuffers == 2)
    {
        // The coefficients depend only on the inputs, never on the signal, so
        // each group of steps gets all its coefficients first (the same calls
        // in the same order); the recursions then run through the group
        // without leaving their registers.
        constexpr uint64_t stepsAtOnce = 64;
        using BiquadSections::StereoCoefficients;
        using BiquadSections::StereoSection;
        StereoSection a, b;
        a.loadMemory (states[0], states[1]);
        if constexpr (inSeries)
            b.loadMemory (next->states[0], next->states[1]);

        StereoCoefficients first[stepsAtOnce], second[inSeries ? stepsAtOnce : 1];
        float* left = buffers[0];
        float* right = buffers[1];
        // A copy of the caller's work on the stack, so that its state can stay
        // in registers through the loop as the filters' own sections do (the
        // caller's object might alias the buffers for all the compiler knows).
        Alongside work = alongside;

        for (uint64_t group = 0; group < numSamples; group += stepsAtOnce * stepLength)
        {
            const uint64_t groupEnd = std::min (numSamples, group + stepsAtOnce * stepLength);
            const uint64_t steps = (groupEnd - group + stepLength - 1) / stepLength;

            // The prewarping tangents of every step's frequency, both
            // channels, in one vector pass (the library's floats). A single
            // step (settled inputs) mostly finds its set cached instead.
            float tangents[2 * stepsAtOnce];
            const bool groupTangents = steps > 1;
            for (uint64_t j = 0; groupTangents && j < steps; ++j)
                for (int k = 0; k < 2; ++k)
                {
                    const auto& p = parameters[k];
                    const uint64_t offset = group + j * stepLength;
                    const float f = p.frequencyRun != nullptr ? p.frequencyRun[offset] : p.frequency;
                    tangents[2 * j + (uint64_t) k] = channelCoefficients[(size_t) k].coefficients.tangentArgument (f);
                }
            if (groupTangents)
                OrvaleDSP::FilterTangent::tan (tangents, tangents, 2 * steps);

            for (uint64_t j = 0; j < steps; ++j)
            {
                const uint64_t offset = group + j * stepLength;
                const float* tangent = groupTangents ? tangents + 2 * j : nullptr;
                first[j] = StereoCoefficients (
                    coefficientsAt (0, parameters[0], offset, nullptr, tangent),
                    coefficientsAt (1, parameters[1], offset, nullptr, groupTangents ? tangent + 1 : nullptr));
                if constexpr (inSeries)
                    second[j] =
                        StereoCoefficients (next->coefficientsAt (0, parameters[0], offset, &channelCoefficients[0]),
                                            next->coefficientsAt (1, parameters[1], offset, &channelCoefficients[1]));
            }

            uint64_t offset = group;
            for (uint64_t j = 0; j < steps; ++j, offset += stepLength)
            {
                a.take (first[j]);
                if constexpr (inSeries)
                    b.take (second[j]);
                const uint64_t end = std::min (offset + stepLength, groupEnd);
                for (uint64_t i = offset; i < end; ++i)
                {
                    __m128d y = a.tick (_mm_setr_pd ((double) left[i], (double) right[i]));
                    if constexpr (inSeries)
                        y = b.tick (_mm_cvtps_pd (_mm_cvtpd_ps (y))); // through float, as the buffer holds it
                    const __m128 out = _mm_cvtpd_ps (y);
                    _mm_store_ss (left + i, out);
                    _mm_store_ss (right + i, _mm_shuffle_ps (out, out, 1));

                    work (i);
                }
            }
        }

        alongside = work;
        a.storeMemory (states[0], states[1]);
        if constexpr (inSeries)
            b.storeMemory (next->states[0], next->states[1]);
        keepLastCoefficients (numBuffers, next);
        return;
    }
#endif

    for (uint64_t offset = 0; offset < numSamples; offset += stepLength)
    {
        const uint64_t length = std::min (stepLength, numSamples - offset);

        // Channel k's section in this filter, and in next when in series.
        BiquadSections::Section first[numBuffers], second[numBuffers];
        for (int k = 0; k < numBuffers; ++k)
        {
            first[k].load (coefficientsAt ((uint64_t) k, parameters[k], offset), states[(size_t) k]);
            if constexpr (inSeries)
                second[k].load (
                    next->coefficientsAt ((uint64_t) k, parameters[k], offset, &channelCoefficients[(size_t) k]),
                    next->states[(size_t) k]);
        }

        for (uint64_t i = offset; i < offset + length; ++i)
        {
            for (int k = 0; k < numBuffers; ++k)
            {
                float y = first[k].tick (buffers[k][i]);
                if constexpr (inSeries)
                    y = second[k].tick (y);
                buffers[k][i] = y;
            }
        }

        for (int k = 0; k < numBuffers; ++k)
        {
            first[k].store (states[(size_t) k]);
            if constexpr (inSeries)
                second[k].store (next->states[(size_t) k]);
        }
    }
    keepLastCoefficients (numBuffers, next);
}
