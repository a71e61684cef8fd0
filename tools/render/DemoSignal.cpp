/*
 * Synthesises a stereo drum and bass loop straight into a float buffer. generate() turns the tempo
 * into a length in samples, walks a sixteenth-note grid to place the drum hits, lays the bass
 * under them and finally scales the sum down if its peak is too high. The helpers add to what the
 * buffer already holds, so it has to be cleared first and scaled last. The noise hits draw from
 * one shared random generator, which makes their order part of the result.
 */
#include "DemoSignal.h"

#include <cmath>
#include <random>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** A one-pole filter for shaping the noise bursts; low-pass, and high-pass as the remainder. */
struct OnePole
{
    // The pole is exp (-2 pi fc / fs): 6000 Hz at 48000 Hz gives about 0.46, 1800 Hz about 0.79.
    // The lower the cutoff, the closer it gets to 1 and the slower the output follows.
    explicit OnePole (double cutoffHz)
        : coefficient (std::exp (-twoPi * cutoffHz / DemoSignal::sampleRate))
    {
    }

    float lowPass (float x)
    {
        state = (float) ((1.0 - coefficient) * x + coefficient * state);
        return state;
    }

    double coefficient;
    float state = 0.0f;
};

void addKick (juce::AudioBuffer<float>& buffer, int start)
{
    const int length = (int) (0.35 * DemoSignal::sampleRate);
    double phase = 0.0;
    for (int i = 0; i < length && start + i < buffer.getNumSamples(); ++i)
    {
        const double t = i / DemoSignal::sampleRate;
        const double frequency = 45.0 + 110.0 * std::exp (-t * 30.0);
        // The phase is summed from the momentary frequency, which falls from 155 Hz towards 45 Hz,
        // so the sine stays continuous while its pitch drops.
        phase += twoPi * frequency / DemoSignal::sampleRate;
        const auto sample = (float) (0.8 * std::sin (phase) * std::exp (-t * 9.0));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.addSample (c, start + i, sample);
    }
}

void addNoiseBurst (juce::AudioBuffer<float>& buffer, int start, double seconds, double decay, float level,
                    double cutoffHz, bool highPass, std::mt19937& random)
{
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const int length = (int) (seconds * DemoSignal::sampleRate);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        // Each channel starts with a fresh filter while the generator runs on, so left and right
        // get different noise.
        OnePole shape (cutoffHz);
        for (int i = 0; i < length && start + i < buffer.getNumSamples(); ++i)
        {
            const float white = noise (random);
            const float low = shape.lowPass (white);
            const float coloured = highPass ? white - low : low;
            const auto envelope = (float) std::exp (-(i / DemoSignal::sampleRate) * decay);
            buffer.addSample (c, start + i, level * coloured * envelope);
        }
    }
}

void addBass (juce::AudioBuffer<float>& buffer, double samplesPerSixteenth, int sixteenths)
{
    // Semitones above A1 (55 Hz), one entry per eighth note; a repeating two-bar riff.
    static constexpr int riff[] = {0, 0, 12, 0, 3, 0, 10, 7, 0, 0, 12, 0, 5, 5, 3, 2};
    constexpr int riffLength = (int) (sizeof (riff) / sizeof (riff[0]));

    double phase = 0.0;
    OnePole smooth (1800.0);
    const int total = juce::jmin (buffer.getNumSamples(), (int) (samplesPerSixteenth * sixteenths));
    const double samplesPerEighth = 2.0 * samplesPerSixteenth;
    for (int i = 0; i < total; ++i)
    {
        // At 120 bpm an eighth lasts 12000 samples, so sample 30000 lies halfway through eighth 2
        // and plays riff entry 12, which is 110 Hz.
        const int eighth = (int) (i / samplesPerEighth);
        const double positionInNote = (i - eighth * samplesPerEighth) / samplesPerEighth;
        const double frequency = 55.0 * std::pow (2.0, riff[eighth % riffLength] / 12.0);
        phase += frequency / DemoSignal::sampleRate;
        // The phase stays within one cycle and carries over from note to note; the filter below
        // softens the saw's edges and the gate's cut.
        phase -= std::floor (phase);
        const double saw = 2.0 * phase - 1.0;
        // Short gate per note so the line is heard as separate plucks.
        const double gate = positionInNote < 0.8 ? std::exp (-positionInNote * 2.5) : 0.0;
        const auto sample = smooth.lowPass ((float) (0.35 * saw * gate));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.addSample (c, i, sample);
    }
}
} // namespace

juce::AudioBuffer<float> DemoSignal::generate (double bpm, int bars)
{
    const double samplesPerSixteenth = sampleRate * 60.0 / bpm / 4.0;
    const int sixteenths = bars * 16;
    const int length = (int) std::ceil (samplesPerSixteenth * sixteenths);

    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();

    std::mt19937 random (20260101u);
    for (int step = 0; step < sixteenths; ++step)
    {
        // Rounded from the exact position at each step, so fractions of a sample do not add up
        // over the bars.
        const int start = (int) std::lround (step * samplesPerSixteenth);
        const int inBar = step % 16;

        if (inBar == 0 || inBar == 8 || inBar == 10)
            addKick (buffer, start);
        if (inBar == 4 || inBar == 12)
            addNoiseBurst (buffer, start, 0.25, 14.0, 0.5f, 3500.0, false, random);
        // Hats fall on every eighth, the ones between the beats (steps 2, 6, 10 and 14) louder.
        if (inBar % 2 == 0)
            addNoiseBurst (buffer, start, 0.06, 60.0, inBar % 4 == 2 ? 0.22f : 0.14f, 6000.0, true, random);
    }

    addBass (buffer, samplesPerSixteenth, sixteenths);

    // Keep the mix clear of full scale so the plug-in's input gain has headroom to show.
    const float peak = buffer.getMagnitude (0, length);
    if (peak > 0.9f)
        buffer.applyGain (0.9f / peak);

    return buffer;
}
