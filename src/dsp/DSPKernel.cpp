/*
 * Turns plain parameter values into what the audio thread reads, sets up the rate-dependent and
 * monitor storage, and draws random values. Values enter through setParameter, which stores
 * stepped ones at once and hands continuous ones to a smoother as a ramp target. The first prepare
 * sends the defaults down that same path and then settles the smoothers, so the ramp length must
 * be published before it. randomise only returns proposals; applying them is left to its caller.
 */
#include "dsp/DSPKernel.h"

#include "params/NoteConversion.h"
#include "params/ParameterKind.h"
#include "params/SyncRateParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

DSPKernel::DSPKernel (std::unique_ptr<ParameterList> list)
    : parameterList (std::move (list))
{
}

DSPKernel::~DSPKernel() = default;

float DSPKernel::randomiseValue (const std::vector<ChosenValue>&, int, float value)
{
    return value;
}

float DSPKernel::randomUnit() noexcept
{
    // RAND_MAX is 2^31 - 1 here, not 32767: dividing by anything smaller would
    // leave the unit range.
    return static_cast<float> (static_cast<double> (std::rand()) / static_cast<double> (RAND_MAX));
}

void DSPKernel::prepare (int numChannelsToUse, double newSampleRate)
{
    std::srand (static_cast<unsigned int> (std::time (nullptr)));

    numChannels = numChannelsToUse;
    sampleRate = static_cast<double> (static_cast<float> (newSampleRate));

    // The float 0.02 lies slightly below 0.02, so 48000 Hz gives just under 960 and floor makes it
    // 959 samples.
    const auto ramp = static_cast<uint64_t> (std::max (0.0, std::floor (sampleRate * static_cast<double> (0.02f))));
    rampSamples.store (ramp, std::memory_order_relaxed);
    parameterList->rampSamples.store (ramp, std::memory_order_relaxed);

    // Later calls refresh only the seed, channel count, rate and ramp length: current parameter
    // values survive, and the monitor arrays are not reallocated under a reader.
    if (initialised)
        return;

    const auto count = parameterList->parametersByIndex.size();
    monitorValues.clear();
    monitorValues.resize (count);
    monitorFlags.clear();

    for (size_t i = 0; i < count; ++i)
    {
        const auto* entry = parameterList->parametersByIndex[i].get();

        if (entry != nullptr && entry->monitorValueCount > 0)
        {
            const auto n = static_cast<size_t> (entry->monitorValueCount);
            monitorValues[i].reset (new std::atomic<float>[n]);

            // Before C++20, new[] leaves atomics with indeterminate values, so each needs an
            // explicit store before anyone loads it.
            for (size_t k = 0; k < n; ++k)
                monitorValues[i][k].store (0.0f, std::memory_order_relaxed);
        }

        // Pushed for null entries too, which keeps flag positions equal to parameter indices.
        monitorFlags.push_back (std::make_unique<std::atomic<bool>> (false));
    }

    // A fresh instance starts at its defaults, without an audible ramp.
    for (auto* parameter : parameterList->automatableParameters)
    {
        setParameter (static_cast<uint64_t> (parameter->index), parameter->defaultValue, ramp);

        if (auto* smoother = parameter->valueHolder->smoother.get())
            smoother->settle();
    }

    initialised = true;
}

void DSPKernel::settleSmoothers()
{
    for (auto* parameter : parameterList->automatableParameters)
        if (auto* smoother = parameter->valueHolder->smoother.get())
            smoother->settle();
}

void DSPKernel::setParameter (uint64_t index, float value, uint64_t rampLength)
{
    auto* parameter = parameterList->getRangedParameter (index);

    // NaN has to stop here, because std::clamp's comparisons are false for it and would let it
    // through to the smoother.
    if (parameter == nullptr || std::isnan (value))
        return;

    auto& holder = *parameter->valueHolder;
    const float scaledA = parameter->dspScale * parameter->minimum;
    const float scaledB = parameter->dspScale * parameter->maximum;
    // A negative dspScale swaps the ends: a range of 0 to 10 scaled by -1 gives 0 and -10.
    // std::clamp requires the lower bound first.
    const float scaledLow = std::min (scaledA, scaledB);
    const float scaledHigh = std::max (scaledA, scaledB);

    if (parameter->isStepped())
    {
        const float stored = std::clamp (value, scaledLow, scaledHigh);
        holder.value.store (stored, std::memory_order_relaxed);

        if (const auto* syncRate = dynamic_cast<const SyncRateParameter*> (parameter))
        {
            // The kernel receives the rate as a fraction, so numerator 1 over denominator 4
            // arrives as 0.25.
            const auto rate = syncRate->rateAt (stored);
            steppedParameterChanged (index,
                                     static_cast<float> (rate.numerator) / static_cast<float> (rate.denominator));
        }
        else
        {
            steppedParameterChanged (index, value);
        }

        return;
    }

    if (holder.smoother == nullptr)
        return;

    // The common ramp is a lower bound: a request for 0 samples still glides, while a longer one
    // is kept.
    rampLength = std::max (rampLength, parameterList->rampSamples.load (std::memory_order_relaxed));
    float target = 0.0f;

    if (!parameter->choiceValues.empty())
    {
        const long last =
            std::min (static_cast<long> (parameter->maximum), static_cast<long> (parameter->choiceValues.size()) - 1);
        // The inner clamp keeps lround within the range of a 32-bit long. With maximum 3 but three
        // choices, last is 2, so a value of 2.6 rounds to 3 and is held at 2.
        const long i = std::clamp (std::lround (std::clamp (value, -1.0e9f, 1.0e9f)), 0L, std::max (last, 0L));
        target = parameter->choiceValues[static_cast<size_t> (i)];
        parameter->choiceIndex.store (static_cast<int> (std::clamp (value, 0.0f, parameter->maximum)),
                                      std::memory_order_relaxed);
    }
    else if (parameter->kind == ParameterKind::frequency &&
             (parameter->flags & ParameterFlags::linearFrequencyRamp) == 0)
    {
        // Frequencies glide in notes, so a sweep sounds even across octaves.
        target = std::clamp (OrvaleDSP::noteFromFrequency (value), OrvaleDSP::noteFromFrequency (parameter->minimum),
                             OrvaleDSP::noteFromFrequency (parameter->maximum));
    }
    else
    {
        target = std::clamp (value * parameter->dspScale, scaledLow, scaledHigh);
    }

    holder.smoother->setTarget (target, rampLength, holder.isInteger);
}

std::vector<std::pair<Parameter*, float>> DSPKernel::randomise()
{
    const auto exclusions = parameterList->getRandomiseExclusions();
    std::vector<ChosenValue> chosen;
    std::vector<std::pair<Parameter*, float>> result;

    for (auto* parameter : parameterList->automatableParameters)
    {
        if (std::find (exclusions.begin(), exclusions.end(), parameter->index) != exclusions.end())
            continue;

        float value = 0.0f;

        if (parameter->kind == ParameterKind::onOff)
        {
            value = (std::rand() % 1000) > 500 ? 1.0f : 0.0f;
        }
        else
        {
            const float r = randomUnit();
            value = parameter->hasMapping() ? parameter->toPlain (r)
                                            : parameter->minimum + (parameter->maximum - parameter->minimum) * r;
        }

        // Rounding comes before the kernel's hook and is not repeated, so an override must itself
        // return whole numbers for integer parameters.
        if (parameter->kind == ParameterKind::integer)
            value = std::round (value);

        value = randomiseValue (chosen, parameter->index, value);

        // Whatever a kernel proposes, a random patch stays inside the ranges.
        value = std::clamp (value, parameter->minimum, parameter->maximum);

        // Recorded after clamping, so later hook calls see the values actually proposed, in list
        // order.
        chosen.emplace_back (parameter->index, value);
        result.emplace_back (parameter, value);
    }

    return result;
}
