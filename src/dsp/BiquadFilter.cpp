#include "dsp/BiquadFilter.h"

#include "dsp/FilterTangent.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
/** One transposed-direct-form-II step in double; the sample is rounded to
    float on the way out, as the buffer holds it between sections. */
struct Section
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    void load (const BiquadCoefficients& c, const BiquadState& state) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
        z1 = state.z1;
        z2 = state.z2;
    }

    float tick (float in) noexcept
    {
        const double x = in;
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return (float) y;
    }

    void store (BiquadState& state) const noexcept
    {
        state.z1 = z1;
        state.z2 = z2;
    }
};
#if defined(__SSE2__)
/** Two channels' coefficients for one segment, in the lanes StereoSection uses
    (left uninitialised by default: batches of them live on the stack). */
struct StereoCoefficients
{
    __m128d b0, b1, b2, a1, a2;

    StereoCoefficients() = default;

    StereoCoefficients (const BiquadCoefficients& left, const BiquadCoefficients& right) noexcept
        : b0 (_mm_setr_pd ((double) left.b0, (double) right.b0))
        , b1 (_mm_setr_pd ((double) left.b1, (double) right.b1))
        , b2 (_mm_setr_pd ((double) left.b2, (double) right.b2))
        , a1 (_mm_setr_pd ((double) left.a1, (double) right.a1))
        , a2 (_mm_setr_pd ((double) left.a2, (double) right.a2))
    {
    }
};

/** Two channels' sections in the two lanes of one register: the same double
    operations in the same order as Section::tick, lane by lane, in half the
    instructions. */
struct StereoSection
{
    __m128d b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    __m128d z1 {}, z2 {};

    void loadMemory (const BiquadState& left, const BiquadState& right) noexcept
    {
        z1 = _mm_setr_pd (left.z1, right.z1);
        z2 = _mm_setr_pd (left.z2, right.z2);
    }

    void storeMemory (BiquadState& left, BiquadState& right) const noexcept
    {
        left.z1 = _mm_cvtsd_f64 (z1);
        left.z2 = _mm_cvtsd_f64 (z2);
        right.z1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (z1, z1));
        right.z2 = _mm_cvtsd_f64 (_mm_unpackhi_pd (z2, z2));
    }

    /** The next segment's coefficients; the memory stays. */
    void take (const StereoCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
    }

    __m128d tick (__m128d x) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), z1);
        z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), z2);
        z2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
        return y;
    }
};
#endif
} // namespace

void BiquadFilter::prepare (int newNumChannels, double newSampleRate)
{
    ProcessBlock::prepare (newNumChannels, newSampleRate);

    coefficients.sampleRate = (float) newSampleRate;

    const size_t channels = (size_t) std::max (0, newNumChannels);
    states.assign (channels * (size_t) std::max (0, statesPerChannel), BiquadState {});

    // Every channel recomputes its coefficients at its first segment: for the
    // new rate, and after the type was set while no segment ran.
    channelCoefficients.assign (channels, ChannelCoefficients {});
    for (auto& channel : channelCoefficients)
        channel.coefficients.sampleRate = coefficients.sampleRate;
}

void BiquadFilter::reset() {}

bool BiquadFilter::clearNonFiniteMemory() noexcept
{
    bool cleared = false;
    for (auto& state : states)
    {
        if (!std::isfinite (state.z1) || !std::isfinite (state.z2))
        {
            state = BiquadState {};
            cleared = true;
        }
    }
    return cleared;
}

bool BiquadFilter::isSilent (uint64_t channel) const noexcept
{
    for (int stage = 0; stage < statesPerChannel; ++stage)
    {
        const size_t index = (size_t) channel + (size_t) stage * (size_t) numChannels;
        if (index < states.size() && (states[index].z1 != 0.0 || states[index].z2 != 0.0))
            return false;
    }
    return true;
}

const BiquadCoefficients& BiquadFilter::coefficientsAt (uint64_t channel, const BiquadFilterParameters& parameters,
                                                        uint64_t offset, const ChannelCoefficients* source,
                                                        const float* tangent) noexcept
{
    const float f = parameters.frequencyRun != nullptr ? parameters.frequencyRun[offset] : parameters.frequency;
    const float r = parameters.resonanceRun != nullptr ? parameters.resonanceRun[offset] : parameters.resonance;
    const float g = parameters.gainRun != nullptr ? parameters.gainRun[offset] : parameters.gain;
    const int currentType = type.load (std::memory_order_relaxed);

    // The coefficients are a pure function of these inputs and the rate, so a
    // channel that keeps its own set gets exactly what recomputing would give.
    auto& cached = channelCoefficients[(size_t) channel];
    if (!cached.valid || f != cached.frequency || r != cached.resonance || g != cached.gain ||
        currentType != cached.type)
    {
        // A filter in series with the same inputs (the double filter) takes
        // the set its predecessor has just computed.
        if (source != nullptr && source->valid && source->frequency == f && source->resonance == r &&
            source->gain == g && source->type == currentType &&
            source->coefficients.sampleRate == cached.coefficients.sampleRate)
        {
            cached.q = source->q;
            cached.coefficients = source->coefficients;
        }
        else
        {
            if (!cached.valid || r != cached.resonance)
                cached.q = BiquadCoefficients::qFromResonance (r);
            if (tangent != nullptr)
                cached.coefficients.computeFromTangent (*tangent, r, g, currentType, cached.q);
            else
                cached.coefficients.computeCoefficients (f, r, g, currentType, cached.q);
        }
        cached.valid = true;
        cached.frequency = f;
        cached.resonance = r;
        cached.gain = g;
        cached.type = currentType;
    }
    return cached.coefficients;
}

void BiquadFilter::keepLastCoefficients (int numBuffers, BiquadFilter* next) noexcept
{
    // What the last coefficientsAt() call of each filter returned.
    coefficients = channelCoefficients[(size_t) numBuffers - 1].coefficients;
    if (next != nullptr)
        next->coefficients = next->channelCoefficients[(size_t) numBuffers - 1].coefficients;
}

uint64_t BiquadFilter::segmentLengthFor (const BiquadFilterParameters& parameters, uint64_t numSamples) const noexcept
{
    const bool followsRuns = parameters.frequencyRun != nullptr && parameters.resonanceRun != nullptr;
    return followsRuns ? std::min (std::max<uint64_t> (controlInterval, 1), numSamples) : numSamples;
}

void BiquadFilter::process (float* buffer, uint64_t numSamples, uint64_t channel,
                            const BiquadFilterParameters& parameters) noexcept
{
    if (channel >= channelCoefficients.size())
        return;

    const uint64_t segmentLength = segmentLengthFor (parameters, numSamples);
    const int stages = std::min (stageCount, statesPerChannel);

    for (uint64_t offset = 0; offset < numSamples; offset += segmentLength)
    {
        const uint64_t length = std::min (segmentLength, numSamples - offset);
        const BiquadCoefficients& c = coefficientsAt (channel, parameters, offset);

        for (int stage = 0; stage < stages; ++stage)
        {
            BiquadState& state = states[(size_t) channel + (size_t) stage * (size_t) numChannels];
            Section section;
            section.load (c, state);
            float* samples = buffer + offset;
            for (uint64_t i = 0; i < length; ++i)
                samples[i] = section.tick (samples[i]);
            section.store (state);
        }
    }
    if (numSamples > 0)
        coefficients = channelCoefficients[(size_t) channel].coefficients;
}

template <int numBuffers, bool inSeries, bool withCompanion>
void BiquadFilter::processFused (float* const* buffers, const BiquadFilterParameters* parameters, uint64_t numSamples,
                                 uint64_t segmentLength, BiquadFilter* next, const Companion* companion) noexcept
{
#if defined(__SSE2__)
    if constexpr (numBuffers == 2)
    {
        // The coefficients depend only on the inputs, never on the signal, so
        // a batch of segments gets all its coefficients first (the same calls
        // in the same order); the recursions then run through the batch
        // without leaving their registers.
        constexpr uint64_t batchSegments = 64;
        StereoSection a, b;
        a.loadMemory (states[0], states[1]);
        if constexpr (inSeries)
            b.loadMemory (next->states[0], next->states[1]);

        StereoCoefficients first[batchSegments], second[inSeries ? batchSegments : 1];
        float* left = buffers[0];
        float* right = buffers[1];

        // The companion's settled section: one set for its whole stretch.
        StereoSection c;
        float* companionLeft = nullptr;
        float* companionRight = nullptr;
        uint64_t companionEnd = 0;
        if constexpr (withCompanion)
        {
            BiquadFilter& other = *companion->filter;
            c.take (StereoCoefficients (other.coefficientsAt (0, companion->parameters[0], 0),
                                        other.coefficientsAt (1, companion->parameters[1], 0)));
            c.loadMemory (other.states[0], other.states[1]);
            companionLeft = companion->buffers[0];
            companionRight = companion->buffers[1];
            companionEnd = companion->numSamples;
        }

        for (uint64_t batch = 0; batch < numSamples; batch += batchSegments * segmentLength)
        {
            const uint64_t batchEnd = std::min (numSamples, batch + batchSegments * segmentLength);
            const uint64_t segments = (batchEnd - batch + segmentLength - 1) / segmentLength;

            // The prewarping tangents of every segment's frequency, both
            // channels, in one vector pass (the library's floats). A single
            // segment (settled inputs) mostly finds its set cached instead.
            float tangents[2 * batchSegments];
            const bool batchTangents = segments > 1;
            for (uint64_t j = 0; batchTangents && j < segments; ++j)
                for (int k = 0; k < 2; ++k)
                {
                    const auto& p = parameters[k];
                    const uint64_t offset = batch + j * segmentLength;
                    const float f = p.frequencyRun != nullptr ? p.frequencyRun[offset] : p.frequency;
                    tangents[2 * j + (uint64_t) k] = channelCoefficients[(size_t) k].coefficients.tangentArgument (f);
                }
            if (batchTangents)
                OrvaleDSP::FilterTangent::tan (tangents, tangents, 2 * segments);

            for (uint64_t j = 0; j < segments; ++j)
            {
                const uint64_t offset = batch + j * segmentLength;
                const float* tangent = batchTangents ? tangents + 2 * j : nullptr;
                first[j] = StereoCoefficients (
                    coefficientsAt (0, parameters[0], offset, nullptr, tangent),
                    coefficientsAt (1, parameters[1], offset, nullptr, batchTangents ? tangent + 1 : nullptr));
                if constexpr (inSeries)
                    second[j] =
                        StereoCoefficients (next->coefficientsAt (0, parameters[0], offset, &channelCoefficients[0]),
                                            next->coefficientsAt (1, parameters[1], offset, &channelCoefficients[1]));
            }

            uint64_t offset = batch;
            for (uint64_t j = 0; j < segments; ++j, offset += segmentLength)
            {
                a.take (first[j]);
                if constexpr (inSeries)
                    b.take (second[j]);
                const uint64_t end = std::min (offset + segmentLength, batchEnd);
                for (uint64_t i = offset; i < end; ++i)
                {
                    __m128d y = a.tick (_mm_setr_pd ((double) left[i], (double) right[i]));
                    if constexpr (inSeries)
                        y = b.tick (_mm_cvtps_pd (_mm_cvtpd_ps (y))); // through float, as the buffer holds it
                    const __m128 out = _mm_cvtpd_ps (y);
                    _mm_store_ss (left + i, out);
                    _mm_store_ss (right + i, _mm_shuffle_ps (out, out, 1));

                    if constexpr (withCompanion)
                    {
                        if (i < companionEnd)
                        {
                            const __m128 other = _mm_cvtpd_ps (
                                c.tick (_mm_setr_pd ((double) companionLeft[i], (double) companionRight[i])));
                            _mm_store_ss (companionLeft + i, other);
                            _mm_store_ss (companionRight + i, _mm_shuffle_ps (other, other, 1));
                        }
                    }
                }
            }
        }

        if constexpr (withCompanion)
        {
            c.storeMemory (companion->filter->states[0], companion->filter->states[1]);
            companion->filter->keepLastCoefficients (2, nullptr);
        }

        a.storeMemory (states[0], states[1]);
        if constexpr (inSeries)
            b.storeMemory (next->states[0], next->states[1]);
        keepLastCoefficients (numBuffers, next);
        return;
    }
#endif

    for (uint64_t offset = 0; offset < numSamples; offset += segmentLength)
    {
        const uint64_t length = std::min (segmentLength, numSamples - offset);

        // Channel k's section in this filter, and in next when in series.
        Section first[numBuffers], second[numBuffers];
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

bool BiquadFilter::fuses (const BiquadFilterParameters* parameters, int numBuffers, uint64_t numSamples,
                          const BiquadFilter* next) const noexcept
{
    const uint64_t segmentLength = segmentLengthFor (parameters[0], numSamples);
    bool fusable = numBuffers <= 2 && (size_t) numBuffers <= channelCoefficients.size() &&
                   std::min (stageCount, statesPerChannel) == 1;
    for (int k = 1; k < numBuffers; ++k)
        fusable = fusable && segmentLengthFor (parameters[k], numSamples) == segmentLength;
    if (next != nullptr)
        fusable = fusable && (size_t) numBuffers <= next->channelCoefficients.size() &&
                  std::min (next->stageCount, next->statesPerChannel) == 1 &&
                  next->segmentLengthFor (parameters[0], numSamples) == segmentLength;
    return fusable;
}

void BiquadFilter::processChannels (float* const* buffers, const BiquadFilterParameters* parameters, int numBuffers,
                                    uint64_t numSamples, BiquadFilter* next, const Companion& companion) noexcept
{
#if defined(__SSE2__)
    const uint64_t companionLength = companion.numSamples;
    const bool alongside =
        companion.filter != nullptr && companion.filter != this && companion.filter != next && numBuffers == 2 &&
        numSamples > 0 && companionLength > 0 && companionLength <= numSamples &&
        fuses (parameters, numBuffers, numSamples, next) &&
        companion.filter->fuses (companion.parameters, 2, companionLength, nullptr) &&
        companion.filter->segmentLengthFor (companion.parameters[0], companionLength) == companionLength &&
        companion.filter->segmentLengthFor (companion.parameters[1], companionLength) == companionLength;
    if (alongside)
    {
        const uint64_t segmentLength = segmentLengthFor (parameters[0], numSamples);
        if (next != nullptr)
            processFused<2, true, true> (buffers, parameters, numSamples, segmentLength, next, &companion);
        else
            processFused<2, false, true> (buffers, parameters, numSamples, segmentLength, next, &companion);
        return;
    }
#endif
    if (companion.filter != nullptr)
        companion.filter->processChannels (companion.buffers, companion.parameters, 2, companion.numSamples);
    processChannels (buffers, parameters, numBuffers, numSamples, next);
}

void BiquadFilter::processChannels (float* const* buffers, const BiquadFilterParameters* parameters, int numBuffers,
                                    uint64_t numSamples, BiquadFilter* next) noexcept
{
    if (numBuffers <= 0 || numSamples == 0)
        return;

    const uint64_t segmentLength = segmentLengthFor (parameters[0], numSamples);
    if (!fuses (parameters, numBuffers, numSamples, next))
    {
        for (int k = 0; k < numBuffers; ++k)
            process (buffers[k], numSamples, (uint64_t) k, parameters[k]);
        if (next != nullptr)
            for (int k = 0; k < numBuffers; ++k)
                next->process (buffers[k], numSamples, (uint64_t) k, parameters[k]);
        return;
    }

    if (numBuffers == 2)
    {
        if (next != nullptr)
            processFused<2, true> (buffers, parameters, numSamples, segmentLength, next);
        else
            processFused<2, false> (buffers, parameters, numSamples, segmentLength, next);
    }
    else
    {
        if (next != nullptr)
            processFused<1, true> (buffers, parameters, numSamples, segmentLength, next);
        else
            processFused<1, false> (buffers, parameters, numSamples, segmentLength, next);
    }
}
