/*
 * Feeds host blocks to the kernel in one of two modes: directly, or through fixed blocks of
 * gridSize samples with oversampled saturation and added latency. When the requested mode differs
 * from the running one, process() goes through fade-out, switch, muted wait and fade-in, cutting
 * the host block wherever a phase ends. Each piece goes through runExact or runGrid and then
 * applyGain. The kernel's bus pointers and transport are redirected meanwhile and put back at the
 * end, so they must hold the host's values before each process() call.
 */
#include "dsp/KernelRunner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KernelRunner::KernelRunner (FilterDSPKernel& kernelToRun)
    : kernel (kernelToRun)
{
    for (int c = 0; c < maxChannels; ++c)
    {
        pendingInput[(size_t) c].assign (gridSize, 0.0f);
        pendingKey[(size_t) c].assign (gridSize, 0.0f);
        readyOutput[(size_t) c].assign (gridSize, 0.0f);
        // These pointers stay valid because clearGrid() refills the vectors in place; resizing
        // them would leave the kernel with dangling buffers.
        gridInputs[c] = pendingInput[(size_t) c].data();
        gridKey[c] = pendingKey[(size_t) c].data();
        gridOutputs[c] = readyOutput[(size_t) c].data();
    }
}

void KernelRunner::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    // 10 ms, for example 480 samples at 48 kHz. At least 1, because applyGain() divides by it.
    fadeLength = std::max<uint64_t> (1, (uint64_t) std::lround (0.01 * sampleRate));
    phase = Phase::steady;
    phasePosition = 0;
    // A prepare starts the stream anew: the oversampling filters too.
    kernel.setOversampledSaturation (false);
    // Takes up the requested mode at once, without a fade. switchMode() clears the grid only for
    // high quality, hence the separate clear after it.
    switchMode (requested.load (std::memory_order_relaxed));
    clearGrid();
}

int KernelRunner::getLatency (bool highQuality) const noexcept
{
    // A grid's output can be played only after that grid has filled, which costs gridSize samples
    // on top of the oversampling delay.
    return highQuality ? (int) gridSize + kernel.getOversampledSaturationLatency() : 0;
}

void KernelRunner::switchMode (bool highQuality) noexcept
{
    kernel.setOversampledSaturation (highQuality);
    // Output left from the last time the grid ran would otherwise be played first; cleared, it
    // starts with gridSize samples of silence.
    if (highQuality)
        clearGrid();
    running.store (highQuality, std::memory_order_relaxed);
}

void KernelRunner::clearGrid() noexcept
{
    for (int c = 0; c < maxChannels; ++c)
    {
        std::fill (pendingInput[(size_t) c].begin(), pendingInput[(size_t) c].end(), 0.0f);
        std::fill (pendingKey[(size_t) c].begin(), pendingKey[(size_t) c].end(), 0.0f);
        std::fill (readyOutput[(size_t) c].begin(), readyOutput[(size_t) c].end(), 0.0f);
    }
    // The next sample then opens a new grid, which makes runGrid() take a fresh transport and key
    // state.
    filled = 0;
}

TransportInfo KernelRunner::transportAt (uint64_t offset) const noexcept
{
    TransportInfo transport = hostTransport;
    // The musical position moves only while playing, the sample count in either case. At 120 bpm
    // and 48 kHz, an offset of 24000 samples adds 24000 * 2 / 48000 = 1 quarter note.
    if (transport.isPlaying)
        transport.ppqPosition += (double) offset * (transport.bpm / 60.0) / sampleRate;
    transport.timeInSamples += (double) offset;
    return transport;
}

void KernelRunner::process (uint64_t numSamples, uint64_t offsetInHostBlock) noexcept
{
    const bool runsFree = phase == Phase::steady && requested.load (std::memory_order_relaxed) == running.load();
    // Without samples or main buffers the phase does not advance, so a fade under way waits for
    // the next usable block.
    if (numSamples == 0 || kernel.inputs.empty() || kernel.outputs.empty() || kernel.inputs[0] == nullptr
        || kernel.outputs[0] == nullptr || (runsFree && !running.load()))
    {
        // The exact mode as it always was: the block goes straight to the kernel.
        kernel.process (numSamples);
        return;
    }

    hostInputs = kernel.inputs[0];
    hostKey = kernel.inputs.size() > 1 ? kernel.inputs[1] : nullptr;
    hostOutputs = kernel.outputs[0];
    hostTransport = kernel.transportInfo;

    if (phase == Phase::steady && requested.load (std::memory_order_relaxed) != running.load())
    {
        phase = Phase::fadingOut;
        phasePosition = 0;
    }

    for (uint64_t position = 0; position < numSamples;)
    {
        // A piece never crosses the end of a phase, so mode and phase are fixed within it. With a
        // fadeLength of 480 and phasePosition at 400, a 256-sample block starts with a piece of 80
        // and the remaining 176 belong to the next phase.
        uint64_t length = numSamples - position;
        if (phase == Phase::fadingOut || phase == Phase::fadingIn)
            length = std::min (length, fadeLength - phasePosition);
        else if (phase == Phase::muted)
            length = std::min (length, mutedLength - phasePosition);

        if (running.load (std::memory_order_relaxed))
            runGrid (position, length, offsetInHostBlock);
        else
            runExact (position, length, numSamples, offsetInHostBlock);
        // Must come before phasePosition and phase move on, since the gain is worked out from
        // both.
        applyGain (position, length);

        position += length;
        if (phase == Phase::steady)
            continue;

        phasePosition += length;
        if (phase == Phase::fadingOut && phasePosition >= fadeLength)
        {
            // Read again because the request may have been taken back during the fade-out; then
            // nothing is switched and the fade-in follows directly. A request that changes after
            // this point is not acted on until the phase is steady again.
            const bool target = requested.load (std::memory_order_relaxed);
            mutedLength = 0;
            if (target != running.load())
            {
                switchMode (target);
                // Stays silent until the new mode's delayed signal arrives. The exact mode has no
                // latency, so it goes straight to the fade-in.
                mutedLength = (uint64_t) getLatency (target);
            }
            phase = mutedLength > 0 ? Phase::muted : Phase::fadingIn;
            phasePosition = 0;
        }
        else if (phase == Phase::muted && phasePosition >= mutedLength)
        {
            phase = Phase::fadingIn;
            phasePosition = 0;
        }
        else if (phase == Phase::fadingIn && phasePosition >= fadeLength)
        {
            phase = Phase::steady;
            phasePosition = 0;
        }
    }

    // runGrid() leaves the kernel pointing at the grid buffers, so the host's pointers and
    // transport are put back here.
    kernel.inputs[0] = hostInputs;
    if (kernel.inputs.size() > 1)
        kernel.inputs[1] = hostKey;
    kernel.outputs[0] = hostOutputs;
    kernel.transportInfo = hostTransport;
}

void KernelRunner::runExact (uint64_t start, uint64_t length, uint64_t numSamples, uint64_t offsetInHostBlock) noexcept
{
    if (start == 0 && length == numSamples)
    {
        kernel.process (length);
        return;
    }

    // A shorter block inside the host's (a switch falls inside it): the kernel
    // gets pointers at its offset and the transport at its first sample.
    for (int c = 0; c < maxChannels; ++c)
    {
        // All maxChannels entries are read, whatever the kernel's channel count, so the host's
        // arrays must be that long, with null for an absent channel.
        offsetInputs[c] = hostInputs[c] != nullptr ? hostInputs[c] + start : nullptr;
        offsetOutputs[c] = hostOutputs[c] != nullptr ? hostOutputs[c] + start : nullptr;
        offsetKey[c] = hostKey != nullptr && hostKey[c] != nullptr ? hostKey[c] + start : nullptr;
    }
    kernel.inputs[0] = offsetInputs;
    if (kernel.inputs.size() > 1 && hostKey != nullptr)
        kernel.inputs[1] = offsetKey;
    kernel.outputs[0] = offsetOutputs;
    kernel.transportInfo = transportAt (offsetInHostBlock + start);
    kernel.process (length);
    kernel.inputs[0] = hostInputs;
    if (kernel.inputs.size() > 1)
        kernel.inputs[1] = hostKey;
    kernel.outputs[0] = hostOutputs;
    kernel.transportInfo = hostTransport;
}

void KernelRunner::runGrid (uint64_t start, uint64_t length, uint64_t offsetInHostBlock) noexcept
{
    const int channels = std::min (kernel.getNumChannels(), maxChannels);
    const bool keyPresent = hostKey != nullptr && hostKey[0] != nullptr;

    for (uint64_t done = 0; done < length;)
    {
        // Stops at the end of the grid or of the piece, whichever is nearer: with 10 slots free
        // and 64 samples to go, 10 are copied, the kernel runs, and the other 54 start on the next
        // grid.
        const uint64_t count = std::min (gridSize - filled, length - done);
        const uint64_t at = start + done;

        // One grid can span several host blocks, so its transport and key layout are fixed at its
        // first sample. A key that appears later in the grid counts from the next one; one that
        // disappears leaves zeros.
        if (filled == 0)
        {
            gridTransport = transportAt (offsetInHostBlock + at);
            gridKeyed = keyPresent;
            gridStereoKey = keyPresent && hostKey[1] != nullptr;
        }

        // The input first: the host's output may be the same buffer.
        for (int c = 0; c < channels; ++c)
        {
            float* pending = pendingInput[(size_t) c].data() + filled;
            if (hostInputs[c] != nullptr)
                std::memcpy (pending, hostInputs[c] + at, count * sizeof (float));
            else
                std::fill_n (pending, count, 0.0f);
        }
        for (int k = 0; k < maxChannels; ++k)
        {
            float* pending = pendingKey[(size_t) k].data() + filled;
            if (keyPresent && hostKey[k] != nullptr)
                std::memcpy (pending, hostKey[k] + at, count * sizeof (float));
            else
                std::fill_n (pending, count, 0.0f);
        }
        // The slots read here still hold the previous grid's result, as the kernel overwrites them
        // only once this grid is full. That makes the delay exactly gridSize samples, whatever the
        // host's block lengths.
        for (int c = 0; c < channels; ++c)
            if (hostOutputs[c] != nullptr)
                std::memcpy (hostOutputs[c] + at, readyOutput[(size_t) c].data() + filled, count * sizeof (float));

        filled += count;
        done += count;

        if (filled == gridSize)
        {
            // A key without a second channel is passed as null, not as the zeros stored in its
            // buffer.
            gridKey[1] = gridStereoKey ? pendingKey[1].data() : nullptr;
            kernel.inputs[0] = gridInputs;
            if (kernel.inputs.size() > 1)
                kernel.inputs[1] = gridKeyed ? gridKey : noKey;
            kernel.outputs[0] = gridOutputs;
            kernel.transportInfo = gridTransport;
            kernel.process (gridSize);
            filled = 0;
        }
    }
}

void KernelRunner::applyGain (uint64_t start, uint64_t length) noexcept
{
    if (phase == Phase::steady)
        return;

    const int channels = std::min (kernel.getNumChannels(), maxChannels);
    const float step = 1.0f / (float) fadeLength;
    for (int c = 0; c < channels; ++c)
    {
        float* out = hostOutputs[c];
        if (out == nullptr)
            continue;
        out += start;
        for (uint64_t i = 0; i < length; ++i)
        {
            const auto p = (float) (phasePosition + i);
            // With a fadeLength of 480 the fade-out runs from 1 down to 1/480 and the fade-in from
            // 1/480 up to 1, so it joins the steady phase without a step.
            const float gain = phase == Phase::muted     ? 0.0f
                               : phase == Phase::fadingIn ? (p + 1.0f) * step
                                                          : 1.0f - p * step;
            out[i] *= gain;
        }
    }
}
