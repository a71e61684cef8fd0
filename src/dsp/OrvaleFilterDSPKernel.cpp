#include "dsp/OrvaleFilterDSPKernel.h"

#include "dsp/FilterSchedule.h"
#include "dsp/VectorOps.h"
#include "params/NoteConversion.h"
#include "params/OrvaleFilterParameterList.h"
#include "params/ParameterKind.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace OrvaleDSP;
using Index = OrvaleFilterParameterList::Index;

namespace
{
constexpr float minCutoffNote = 22.0f; // about 29.14 Hz
constexpr float envelopeSemitones = 0.88f;
constexpr float lfoSemitones = 64.0f;

void prepareWorkBuffers (std::array<std::vector<float>, OrvaleFilterDSPKernel::maxChannels>& buffers)
{
    for (auto& b : buffers)
        b.assign (ParameterBufferList::blockCapacity, 0.0f);
}
} // namespace

OrvaleFilterDSPKernel::OrvaleFilterDSPKernel()
    : FilterDSPKernel (std::make_unique<OrvaleFilterParameterList>())
{
    // Every entry exists before the first block, so reading runs never allocates.
    parameterBuffers.ensureSize (parameterList->size());
    parameterBuffers.addModulationBuffers ({modulatedParameters.begin(), modulatedParameters.end()});

    prepareWorkBuffers (wetBuffers);
    prepareWorkBuffers (dryBuffers);
    prepareWorkBuffers (cutoffBuffers);
    prepareWorkBuffers (lfoBuffers);
    prepareWorkBuffers (keyBuffers);
}

OrvaleFilterDSPKernel::~OrvaleFilterDSPKernel() = default;

void OrvaleFilterDSPKernel::prepareBlocks()
{
    VectorOps::initialiseDispatch();

    preparedChannels = std::clamp (numChannels, 0, maxChannels);
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;

    filter1.prepare (preparedChannels, rate);
    filter2.prepare (preparedChannels, rate);
    envelope.prepare (preparedChannels, rate);
    lfo.prepare (preparedChannels, rate);
    inputGain.prepare (preparedChannels, rate);
    outputGain.prepare (preparedChannels, rate);
    dryWet.prepare (preparedChannels, rate);
    envelopeMeter.prepare (preparedChannels, rate);

    for (auto* filter : {&filter1, &filter2})
    {
        filter->reset();
        if (filter->getType() != BiquadType::Lowpass)
        {
            filter->setType (BiquadType::Lowpass);
            filter->reset();
        }
        filter->controlInterval = 8;
    }

    // The base prepare has just seeded the standard generator from the clock.
    lfo.seedRandom ((uint32_t) std::rand());

    maxCutoffNote = noteFromFrequency ((float) (0.95 * 0.5 * rate));
    blocksPrepared = true;
}

void OrvaleFilterDSPKernel::steppedParameterChanged (uint64_t index, float value)
{
    switch (index)
    {
        case Index::FilterType:
        {
            const int type = value >= 1.0f && value < 4.0f ? (int) value : BiquadType::Lowpass;
            for (auto* filter : {&filter1, &filter2})
            {
                filter->reset();
                if (filter->getType() != type)
                {
                    filter->setType (type);
                    filter->reset();
                }
            }
            break;
        }
        case Index::LfoSyncMode:
            // Rounded: 1 locks the LFO to the song position, anything else runs free.
            lfo.setSyncMode (value >= 0.5f && value < 1.5f ? 1 : 0);
            break;
        case Index::LfoSyncRate:
            lfo.setSyncRate (value);
            break;
        case Index::LfoWaveform:
            lfo.setWaveform (value >= 1.0f && value < 6.0f ? (int) value : LfoShape::Sine);
            break;
        case Index::DoubleFilter:
            doubleFilter.store (value != 0.0f, std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

void OrvaleFilterDSPKernel::reset()
{
    filter1.reset();
    filter2.reset();
}

float OrvaleFilterDSPKernel::randomiseValue (const std::vector<ChosenValue>&, int index, float value)
{
    if (index == Index::Resonance)
        return randomUnit() * 13.0f - 10.0f;
    if (index == Index::EffectDryWet)
        return randomUnit() * 50.0f + 50.0f;
    return value;
}

void OrvaleFilterDSPKernel::publishMonitorValue (uint64_t index, uint64_t channel, float value) noexcept
{
    if (index < monitorValues.size() && monitorValues[index] != nullptr)
        monitorValues[index][channel].store (value, std::memory_order_relaxed);
}

void OrvaleFilterDSPKernel::process (uint64_t numSamples)
{
    const uint64_t n = std::min<uint64_t> (numSamples, ParameterBufferList::blockCapacity);
    parameterList->renderBlock (n, parameterBuffers);

    if (n == 0 || inputs.empty() || outputs.empty() || inputs[0] == nullptr || outputs[0] == nullptr)
        return;

    const int channels = std::min (numChannels, preparedChannels);

    if (!blocksPrepared)
    {
        keyActive.store (false, std::memory_order_relaxed);
        for (int c = 0; c < std::min (numChannels, maxChannels); ++c)
            if (inputs[0][c] != nullptr && outputs[0][c] != nullptr)
                VectorOps::copy (outputs[0][c], inputs[0][c], n);
        return;
    }

    // A key on the second input bus replaces the input as the envelope's
    // source; a mono key drives every channel.
    const float* keyChannels[maxChannels] = {};
    const bool keyed = findKey (keyChannels, channels);
    // A mono input keyed from a stereo key hears both of its sides, so hits
    // panned to either side open the filter.
    const bool linkedKey = keyed && channels == 1 && inputs[1][1] != nullptr;
    if (linkedKey)
        keyChannels[1] = inputs[1][1];
    keyActive.store (keyed, std::memory_order_relaxed);

    // The key is only read: a key with bad samples is read from a cleaned copy.
    for (int k = 0; keyed && k < maxChannels; ++k)
    {
        if (keyChannels[k] != nullptr && !VectorOps::allFinite (keyChannels[k], n))
        {
            VectorOps::copy (keyBuffers[(size_t) k].data(), keyChannels[k], n);
            VectorOps::replaceNonFinite (keyBuffers[(size_t) k].data(), n);
            keyChannels[k] = keyBuffers[(size_t) k].data();
        }
    }

    const float* frequencyNotes = parameterBuffers.getRun (Index::Frequency);
    const float* resonanceDb = parameterBuffers.getRun (Index::Resonance);
    const float* inputGainDb = parameterBuffers.getRun (Index::InputGain);
    const float* sensitivityDb = parameterBuffers.getRun (Index::Sensibility);
    const float* envelopeAmount = parameterBuffers.getRun (Index::EnvelopeAmount);
    const float* attackMs = parameterBuffers.getRun (Index::EnvelopeAttack);
    const float* releaseMs = parameterBuffers.getRun (Index::EnvelopeRelease);
    const float* lfoAmount = parameterBuffers.getRun (Index::LfoAmount);
    const float* lfoRate = parameterBuffers.getRun (Index::LfoRate);
    const float* lfoOffset = parameterBuffers.getRun (Index::LfoOffset);
    const float* lfoStereo = parameterBuffers.getRun (Index::LfoStereoPhase);
    const float* outputGainDb = parameterBuffers.getBuffer (0, Index::OutputGain);
    const float* mixPercent = parameterBuffers.getBuffer (0, Index::EffectDryWet);

    for (int c = 0; c < channels; ++c)
    {
        if (const float* in = inputs[0][c])
        {
            VectorOps::copy (wetBuffers[(size_t) c].data(), in, n);
            VectorOps::copy (dryBuffers[(size_t) c].data(), in, n);
        }
        else
        {
            VectorOps::zero (wetBuffers[(size_t) c].data(), n);
            VectorOps::zero (dryBuffers[(size_t) c].data(), n);
        }
        inputGain.process (wetBuffers[(size_t) c].data(), n, GainParameters {0.0f, inputGainDb});

        // One NaN or infinity would stay in the filters' memory for good. Bad
        // samples (and any the input gain pushed past the float range) become
        // silence before anything keeps state from them.
        if (!VectorOps::allFinite (wetBuffers[(size_t) c].data(), n))
        {
            VectorOps::replaceNonFinite (wetBuffers[(size_t) c].data(), n);
            VectorOps::replaceNonFinite (dryBuffers[(size_t) c].data(), n);
        }
    }

    if (inputTap != nullptr)
    {
        const float* tapped[maxChannels] = {wetBuffers[0].data(), wetBuffers[1].data()};
        inputTap->inputAfterGainTapped (tapped, channels, n);
    }

    const float bpm = (float) transportInfo.bpm;
    const int numerator = (int) transportInfo.timeSignatureNumerator;
    const double quartersPerSecond = 1.0 / (double) (60.0f / bpm);

    // The LFO of the sub-block starting at s: its shapes into lfoBuffers at s.
    // The LFO depends on nothing the filter does, so each sub-block's LFO is
    // started one sub-block early and its smoothing runs in the same pass as
    // the filter of the sub-block before (two recursions that overlap);
    // true when that smoothing is still to be done.
    auto startLfo = [&] (uint64_t s)
    {
        lfo.bpm = bpm;
        lfo.timeSignatureNumerator = numerator;
        lfo.isPlaying = transportInfo.isPlaying;
        // The LFO takes the numerator off again.
        lfo.songPosition = (double) s / sampleRate * quartersPerSecond + transportInfo.ppqPosition + numerator;

        float* outputs[maxChannels] = {};
        for (int c = 0; c < channels; ++c)
            outputs[c] = lfoBuffers[(size_t) c].data() + s;
        LfoInputs lfoInputs;
        lfoInputs.rate = lfoRate + s;
        lfoInputs.offset = lfoOffset + s;
        lfoInputs.stereoPhase = lfoStereo + s;
        lfoInputs.amount = lfoAmount + s;
        return lfo.startChannels (outputs, channels, std::min (subBlockSize, n - s), lfoInputs);
    };

    bool lfoSilent[maxChannels] = {};
    startLfo (0);
    lfo.finishChannels (lfoSilent, false);

    for (uint64_t s = 0; s < n; s += subBlockSize)
    {
        const uint64_t length = std::min (subBlockSize, n - s);
        lastSubBlockLength = length;

        float* wet[maxChannels] = {};
        float* lfoOut[maxChannels] = {};
        BiquadFilterParameters filterInputs[maxChannels];

        for (int c = 0; c < channels; ++c)
        {
            wet[c] = wetBuffers[(size_t) c].data() + s;
            lfoOut[c] = lfoBuffers[(size_t) c].data() + s;
            float* cutoff = cutoffBuffers[(size_t) c].data();

            // The envelope listens to the input after the input gain, or to the
            // key, which the input gain leaves alone: that knob sets the level
            // into the filter and the saturation, not how the key drives it.
            const float* envelopeSource = keyed ? keyChannels[c] + s : wet[c];
            if (keyed && linkedKey)
            {
                linkKeyChannels (keyChannels[0] + s, keyChannels[1] + s, length);
                envelopeSource = linkedKeyBuffer;
            }
            envelope.follow (envelopeSource, length, (uint64_t) c, attackMs[s], releaseMs[s], sensitivityDb + s,
                             cutoff);
            VectorOps::multiply (cutoff, cutoff, envelopeAmount + s, length);

            envelopeMeter.process (cutoff, length, (uint64_t) c, {});
            const float scaledReading = 0.72f * envelopeMeter.getMeterValue ((uint64_t) c) / 100.0f;
            publishMonitorValue (Index::EnvelopeMeter, (uint64_t) c,
                                 (float) (1.0 - 3.0 * ((double) scaledReading - 0.66)));

            VectorOps::multiply (cutoff, cutoff, envelopeSemitones, length);
            VectorOps::add (cutoff, cutoff, frequencyNotes + s, length);
        }

        bool settled = VectorOps::isConstant (resonanceDb + s, length);

        for (int c = 0; c < channels; ++c)
        {
            float* cutoff = cutoffBuffers[(size_t) c].data();
            publishMonitorValue (Index::LfoMeter, (uint64_t) c, lfoOut[c][0]);

            if (!lfoSilent[c])
            {
                VectorOps::multiply (lfoOut[c], lfoOut[c], lfoSemitones, length);
                VectorOps::add (cutoff, cutoff, lfoOut[c], length);
            }

            VectorOps::clamp (cutoff, cutoff, minCutoffNote, maxCutoffNote, length);
            // The filter reads its cutoff only where a step starts; the
            // whole run is converted only where it is shown (channel 0's last
            // sub-block, published as the Frequency modulation).
            const bool shown = c == 0 && s + length >= n;
            settled = notesToHertz (cutoff, length, shown ? 1 : filter1.controlInterval) && settled;

            filterInputs[c].frequencyRun = cutoff;
            filterInputs[c].resonanceRun = resonanceDb + s;
            filterInputs[c].gain = 0.0f;
        }

        // Settled inputs give every 8-sample step the same coefficients: the
        // filter may then treat the sub-block as one step. Only when every
        // channel is settled, so that the channels still run side by side.
        if (settled)
        {
            for (int c = 0; c < channels; ++c)
            {
                filterInputs[c].frequency = filterInputs[c].frequencyRun[0];
                filterInputs[c].resonance = resonanceDb[s];
                filterInputs[c].frequencyRun = nullptr;
                filterInputs[c].resonanceRun = nullptr;
            }
        }

        // Both channels, and both filters in series, in one pass: their
        // recursions are independent and run side by side. So does the next
        // sub-block's LFO smoothing when it has to run on both channels.
        BiquadFilter* second = doubleFilter.load (std::memory_order_relaxed) ? &filter2 : nullptr;
        const uint64_t nextStart = s + subBlockSize;
        if (nextStart < n)
        {
            const bool smoothing = startLfo (nextStart);
            FilterSchedule::filterWithLfoSmoothing (filter1, wet, filterInputs, channels, length, second,
                                                    smoothing ? lfo.pendingSmoothing() : Lfo::PendingSmoothing {});
            lfo.finishChannels (lfoSilent, smoothing);
        }
        else
        {
            filter1.processChannels (wet, filterInputs, channels, length, second);
        }
    }

    // A settled 0 % mix outputs the input exactly: saturating and scaling a
    // wet signal that nobody hears is skipped (the filters above still ran, so
    // their memory is current when the mix opens again).
    const bool dryOnly = dryWet.isDryOnly (mixPercent, n);
    for (int c = 0; c < channels; ++c)
    {
        float* wet = wetBuffers[(size_t) c].data();
        // Oversampled, the saturation runs even at 0 % (its filters stay
        // current) and delays the dry signal by as much as the wet one.
        if (oversampledSaturation)
            saturation.process (wet, dryBuffers[(size_t) c].data(), n, c);
        if (dryOnly)
        {
            wet = dryBuffers[(size_t) c].data();
        }
        else
        {
            if (!oversampledSaturation)
                VectorOps::tanh (wet, wet, n);
            outputGain.process (wet, n, GainParameters {0.0f, outputGainDb});
            dryWet.mix (dryBuffers[(size_t) c].data(), wet, n, mixPercent);
        }
        // With finite input the plain path stays finite by itself: a filter
        // output past the float range is infinite, and tanh of it is 1. The
        // oversampling filters can turn such an infinity into NaN for as long
        // as they hold it, so their output is checked.
        if (oversampledSaturation && !dryOnly && !VectorOps::allFinite (wet, n))
            VectorOps::replaceNonFinite (wet, n);
        if (outputs[0][c] != nullptr)
            VectorOps::copy (outputs[0][c], wet, n);
    }

    filter1.clearNonFiniteMemory();
    filter2.clearNonFiniteMemory();

    if (channels > 0)
        publishModulation (n);
}

void OrvaleFilterDSPKernel::setOversampledSaturation (bool on) noexcept
{
    // Switched on, the filters start from silence rather than from what they
    // held when the mode was last left.
    if (on && !oversampledSaturation)
        saturation.reset();
    oversampledSaturation = on;
}

int OrvaleFilterDSPKernel::getOversampledSaturationLatency() const noexcept
{
    return OversampledSaturation::getLatency();
}

bool OrvaleFilterDSPKernel::findKey (const float* keyChannels[maxChannels], int channels) const noexcept
{
    if (inputs.size() < 2 || inputs[1] == nullptr || inputs[1][0] == nullptr)
        return false;

    for (int c = 0; c < channels; ++c)
        keyChannels[c] = inputs[1][c] != nullptr ? inputs[1][c] : inputs[1][0];

    return true;
}

void OrvaleFilterDSPKernel::linkKeyChannels (const float* left, const float* right, uint64_t length) noexcept
{
    // The usual linked detector: the larger magnitude of the two sides, sample
    // by sample. The follower measures peaks, so it reads this exactly as it
    // would read the louder side at every instant.
    for (uint64_t i = 0; i < length; ++i)
        linkedKeyBuffer[i] = std::max (std::abs (left[i]), std::abs (right[i]));
}

bool OrvaleFilterDSPKernel::notesToHertz (float* notes, uint64_t length, uint64_t stride) noexcept
{
    auto convert = [] (float* values, uint64_t count)
    {
        VectorOps::multiply (values, values, kLogPerNote, count);
        VectorOps::exp (values, values, count);
        VectorOps::multiply (values, values, kNoteZeroHz, count);
    };

    // Without modulation the run is settled: one conversion (with the same
    // vector arithmetic, lane by lane) stands for all of it.
    const bool settled = VectorOps::isConstant (notes, length);
    if (settled || stride <= 1 || length <= 1)
    {
        const uint64_t count = settled ? std::min<uint64_t> (length, 1) : length;
        convert (notes, count);
        if (count < length)
            VectorOps::fill (notes + 1, notes[0], length - 1);
        return settled;
    }

    float picked[subBlockSize];
    uint64_t count = 0;
    for (uint64_t i = 0; i < length && count < subBlockSize; i += stride)
        picked[count++] = notes[i];
    convert (picked, count);
    for (uint64_t k = 0; k < count; ++k)
        notes[k * stride] = picked[k];
    return false;
}

void OrvaleFilterDSPKernel::publishModulation (uint64_t numSamples) noexcept
{
    // Only the last sub-block's cutoffs are current; the rest of the Frequency
    // run keeps its smoothed notes instead of stale values.
    const uint64_t count = std::min (numSamples, lastSubBlockLength);
    if (float* frequencyRun = parameterBuffers.getModulationBuffer (Index::Frequency, 0))
    {
        const float* cutoffHz = cutoffBuffers[0].data();
        VectorOps::multiply (frequencyRun, cutoffHz, kInverseNoteZeroHz, count);
        VectorOps::log (frequencyRun, frequencyRun, count);
        VectorOps::multiply (frequencyRun, frequencyRun, kNotesPerLog, count);
    }

    for (const auto& [index, perChannel] : modulatedParameters)
    {
        if (index >= monitorValues.size() || monitorValues[index] == nullptr)
            continue;

        const auto* parameter = parameterList->getRangedParameter (index);
        const float* run =
            parameterBuffers.getBuffer (perChannel ? (uint64_t) parameterBuffers.displayChannel : 0, index);
        if (parameter == nullptr || run == nullptr)
            continue;

        if (index < monitorFlags.size() && monitorFlags[index] != nullptr)
            monitorFlags[index]->store ((parameter->flags & ParameterFlags::monitorFlag) != 0,
                                        std::memory_order_relaxed);

        float v = run[0];
        if (!parameter->choiceValues.empty())
        {
            // The nearest entry; the first one on ties.
            float best = parameter->choiceValues.front();
            for (float choice : parameter->choiceValues)
                if (std::fabs (choice - v) < std::fabs (best - v))
                    best = choice;
            v = best;
        }
        else
        {
            v = std::clamp (v / parameter->dspScale, parameter->minimum, parameter->maximum);
        }

        if ((parameter->flags & ParameterFlags::plainMonitorValue) == 0)
            v = parameter->hasMapping() ? parameter->toNormalised (v)
                                        : (v - parameter->minimum) / (parameter->maximum - parameter->minimum);

        monitorValues[index][0].store (v, std::memory_order_relaxed);
    }
}
