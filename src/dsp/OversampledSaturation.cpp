#include "dsp/OversampledSaturation.h"

#include "dsp/OversamplingRuns.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OrvaleDSP
{
namespace
{
/** Filter lengths, host rate to 2x first. All odd, so every filter delays by a
    whole number of its own samples. */
constexpr int stageLengths[OversampledSaturation::numStages] = {101, 19, 15};

/** The first stage's cutoff in fractions of the 2x rate: the middle of its
    transition band, from 0.45 to 0.52 x the host rate. */
constexpr double firstCutoff = (0.45 + 0.52) / 4.0;
/** Stop-band attenuations in dB the Kaiser windows are chosen for. */
constexpr double firstAttenuation = 60.0;
constexpr double halfBandAttenuation = 80.0;

/** The zeroth-order modified Bessel function of the first kind (its power series). */
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 64; ++k)
    {
        const double factor = x / (2.0 * k);
        term *= factor * factor;
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

/** A linear-phase lowpass of odd length n, cutoff fc (fraction of its rate), by
    the Kaiser window method (Kaiser's beta for the attenuation), unit gain at DC. */
std::vector<double> kaiserLowpass (int n, double fc, double attenuationDb)
{
    const double beta = 0.1102 * (attenuationDb - 8.7);
    const double centre = (n - 1) / 2.0;
    std::vector<double> h ((size_t) n);
    double sum = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double t = k - centre;
        const double x = 2.0 * fc * t;
        const double sinc = t == 0.0 ? 1.0 : std::sin (M_PI * x) / (M_PI * x);
        const double r = t / centre;
        const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (beta);
        h[(size_t) k] = 2.0 * fc * sinc * window;
        sum += h[(size_t) k];
    }
    for (auto& v : h)
        v /= sum;
    return h;
}

/** A half-band lowpass: every other tap is exactly zero and the centre is 1/2. */
std::vector<double> halfBand (int n, double attenuationDb)
{
    auto h = kaiserLowpass (n, 0.25, attenuationDb);
    const int centre = (n - 1) / 2;
    double sum = 0.0;
    for (int k = 0; k < n; ++k)
    {
        if (k == centre)
            h[(size_t) k] = 0.5;
        else if ((k - centre) % 2 == 0)
            h[(size_t) k] = 0.0;
        else
            sum += h[(size_t) k];
    }
    // The side taps sum to exactly 1/2, so the gain at DC is exactly 1.
    for (int k = 0; k < n; ++k)
        if (k != centre && (k - centre) % 2 != 0)
            h[(size_t) k] *= 0.5 / sum;
    return h;
}

/** Taps scale * h[2j + offset] for j = 0, 1, ..., with the zeros at either end trimmed off. */
template <typename Phase>
Phase makePhase (const std::vector<float>& h, int offset, float scale)
{
    std::vector<float> taps;
    for (size_t k = (size_t) offset; k < h.size(); k += 2)
        taps.push_back (scale * h[k]);
    int first = 0;
    while (first < (int) taps.size() && taps[(size_t) first] == 0.0f)
        ++first;
    int last = (int) taps.size() - 1;
    while (last > first && taps[(size_t) last] == 0.0f)
        --last;
    Phase phase;
    phase.first = first;
    phase.taps.assign (taps.begin() + first, taps.begin() + last + 1);
    return phase;
}

int reach (const std::vector<float>& taps, int first)
{
    return first + (int) taps.size() - 1;
}

/** The chain's delay in top-rate samples before alignment: each interpolator
    delays by its centre c at its output rate, each decimator (output m taken at
    input 2m + 1) by c - 1 at its input rate. */
int delayInTopSamples()
{
    int total = 0;
    for (int s = 0; s < OversampledSaturation::numStages; ++s)
    {
        const int centre = (stageLengths[s] - 1) / 2;
        total += (2 * centre - 1) << (OversampledSaturation::numStages - 1 - s);
    }
    return total;
}

int alignmentDelay()
{
    const int factor = OversampledSaturation::factor;
    return (factor - delayInTopSamples() % factor) % factor;
}
} // namespace

OversampledSaturation::OversampledSaturation()
{
    for (int s = 0; s < numStages; ++s)
    {
        const auto design = s == 0 ? kaiserLowpass (stageLengths[s], firstCutoff, firstAttenuation)
                                   : halfBand (stageLengths[s], halfBandAttenuation);
        auto& h = stageFilters[(size_t) s];
        h.assign (design.begin(), design.end());

        auto& stage = stages[(size_t) s];
        stage.upEven = makePhase<Phase> (h, 0, 2.0f);
        stage.upOdd = makePhase<Phase> (h, 1, 2.0f);
        stage.downFromOdd = makePhase<Phase> (h, 0, 1.0f);
        stage.downFromEven = makePhase<Phase> (h, 1, 1.0f);
        stage.history = std::max ({reach (stage.upEven.taps, stage.upEven.first),
                                   reach (stage.upOdd.taps, stage.upOdd.first),
                                   reach (stage.downFromOdd.taps, stage.downFromOdd.first),
                                   reach (stage.downFromEven.taps, stage.downFromEven.first)});
    }
    alignment = alignmentDelay();
    prepare();
}

void OversampledSaturation::prepare()
{
    for (auto& channel : channels)
    {
        for (int s = 0; s < numStages; ++s)
        {
            const size_t length = (size_t) stages[(size_t) s].history + (subBlockSize << s) + OversamplingRuns::slack;
            channel.stages[(size_t) s].upInput.assign (length, 0.0f);
            channel.stages[(size_t) s].downEven.assign (length, 0.0f);
            channel.stages[(size_t) s].downOdd.assign (length, 0.0f);
        }
        channel.top.assign ((size_t) alignment + (subBlockSize << numStages), 0.0f);
        channel.dry.assign ((size_t) getLatency() + subBlockSize, 0.0f);
    }
    scratchEven.assign ((subBlockSize << (numStages - 1)) + OversamplingRuns::slack, 0.0f);
    scratchOdd.assign ((subBlockSize << (numStages - 1)) + OversamplingRuns::slack, 0.0f);
    scratchOut.assign (subBlockSize + OversamplingRuns::slack, 0.0f);
}

void OversampledSaturation::reset() noexcept
{
    for (auto& channel : channels)
    {
        for (auto& stage : channel.stages)
            for (auto* buffer : {&stage.upInput, &stage.downEven, &stage.downOdd})
                std::fill (buffer->begin(), buffer->end(), 0.0f);
        std::fill (channel.top.begin(), channel.top.end(), 0.0f);
        std::fill (channel.dry.begin(), channel.dry.end(), 0.0f);
    }
}

int OversampledSaturation::getLatency() noexcept
{
    return (delayInTopSamples() + alignmentDelay()) / factor;
}

void OversampledSaturation::process (float* wet, float* dry, uint64_t numSamples, int channel) noexcept
{
    if (channel < 0 || channel >= maxChannels)
        return;

    for (uint64_t done = 0; done < numSamples; done += subBlockSize)
    {
        const uint64_t n = std::min (subBlockSize, numSamples - done);
        processSubBlock (wet + done, dry != nullptr ? dry + done : nullptr, n, channels[(size_t) channel]);
    }
}

void OversampledSaturation::correlate (float* out, const float* newest, const Phase& phase, uint64_t count,
                                       bool accumulate) noexcept
{
    OversamplingRuns::correlate (out, newest - phase.first, phase.taps.data(), phase.taps.size(), count, accumulate);
}

void OversampledSaturation::processSubBlock (float* wet, float* dry, uint64_t n, ChannelState& state) noexcept
{
    // Up: each stage doubles the rate, its two phases interleaved into the
    // next stage's input (or the top run).
    std::memcpy (state.stages[0].upInput.data() + stages[0].history, wet, n * sizeof (float));
    for (int s = 0; s < numStages; ++s)
    {
        const auto& stage = stages[(size_t) s];
        auto& buffer = state.stages[(size_t) s].upInput;
        const uint64_t length = n << s;
        const float* newest = buffer.data() + stage.history;

        correlate (scratchEven.data(), newest, stage.upEven, length, false);
        correlate (scratchOdd.data(), newest, stage.upOdd, length, false);

        float* next = s + 1 < numStages
                          ? state.stages[(size_t) s + 1].upInput.data() + stages[(size_t) s + 1].history
                          : state.top.data() + alignment;
        OversamplingRuns::interleave (next, scratchEven.data(), scratchOdd.data(), length);
        std::memmove (buffer.data(), buffer.data() + length, (size_t) stage.history * sizeof (float));
    }

    const uint64_t topLength = n << numStages;
    OversamplingRuns::tanh (state.top.data() + alignment, state.top.data() + alignment, topLength);

    // Down: the top run, read `alignment` samples late, halves its rate stage by stage.
    const float* source = state.top.data();
    for (int s = numStages - 1; s >= 0; --s)
    {
        const auto& stage = stages[(size_t) s];
        auto& stageState = state.stages[(size_t) s];
        const uint64_t length = n << s;
        float* even = stageState.downEven.data() + stage.history;
        float* odd = stageState.downOdd.data() + stage.history;
        OversamplingRuns::deinterleave (even, odd, source, length);

        // The last stage writes beside wet, not into it: the vector loop may run past its end.
        float* out = s > 0 ? scratchEven.data() : scratchOut.data();
        correlate (out, odd, stage.downFromOdd, length, false);
        correlate (out, even, stage.downFromEven, length, true);

        std::memmove (stageState.downEven.data(), stageState.downEven.data() + length,
                      (size_t) stage.history * sizeof (float));
        std::memmove (stageState.downOdd.data(), stageState.downOdd.data() + length,
                      (size_t) stage.history * sizeof (float));
        source = out;
    }
    std::memmove (state.top.data(), state.top.data() + topLength, (size_t) alignment * sizeof (float));
    std::memcpy (wet, scratchOut.data(), n * sizeof (float));

    const auto delay = (size_t) getLatency();
    if (dry != nullptr)
    {
        std::memcpy (state.dry.data() + delay, dry, n * sizeof (float));
        std::memcpy (dry, state.dry.data(), n * sizeof (float));
        std::memmove (state.dry.data(), state.dry.data() + n, delay * sizeof (float));
    }
}
} // namespace OrvaleDSP
