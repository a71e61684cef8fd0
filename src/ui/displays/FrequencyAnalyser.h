#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class AnalyserTap;

namespace juce::dsp
{
class FFT;
}

/** Turns the filter's input and output, as the analyser tap hands them over,
    into two smoothed spectra on the pad's own frequency axis, one level per
    pixel column. It runs in the editor's timer (message thread); the audio
    thread only ever copies into the tap.

    Analysis: Hann-windowed frames of 4096 samples at 44.1 and 48 kHz (the
    length follows the rate: 2048 at 22.05 and 32 kHz, 8192 at 88.2 and
    96 kHz, 16384 at 176.4 and 192 kHz, so every rate resolves the same ten-odd
    hertz), a new frame every quarter frame (about 21 ms), each transformed
    zero-padded to twice its length. Where the pixel columns are denser than
    the bins (the low octaves) a column reads between the bins, on the
    parabola through the levels of the three nearest ones: a smooth line
    instead of a comb of bins, with a tone's peak at its own frequency (40 Hz
    and 50 Hz played in turn peak at their own columns; played together they
    merge, as in any frame short enough to follow a drum hit). Where the
    columns are sparser (the upper octaves), a column shows the loudest bin
    across its width, so a tone reads its own level wherever it falls, and
    noise reads a few dB above its average power per bin there.

    Levels: dB relative to a full-scale sine (a 0 dBFS sine reads about 0 dB
    at its frequency), tilted by +4.5 dB per octave around 1 kHz, the convention under
    which most music looks flat (pink noise rises 1.5 dB per octave, white noise
    4.5). A level rises at once to each new frame and falls by 24 dB per second
    of the clock; levels under the floor are clamped there and never drawn,
    so silence, denormal tails and noise of the arithmetic show nothing.
*/
class FrequencyAnalyser
{
public:
    /** The top and the bottom of the drawn level axis, dB. */
    static constexpr float topDecibels = 0.0f;
    static constexpr float bottomDecibels = -90.0f;
    /** Levels rest here (below the drawn axis) when there is nothing. */
    static constexpr float floorDecibels = -100.0f;
    /** No level reads higher: far above the top, but never so far that it
        takes more than a few seconds to fall back. */
    static constexpr float ceilingDecibels = 48.0f;
    static constexpr float tiltDecibelsPerOctave = 4.5f;
    static constexpr float tiltPivotHertz = 1000.0f;
    static constexpr float fallDecibelsPerSecond = 24.0f;
    /** Frames analysed per update at most: after a stalled timer, the newest ones. */
    static constexpr int maxFramesPerUpdate = 4;

    FrequencyAnalyser();
    ~FrequencyAnalyser();

    /** The frame length for a sample rate: 4096 at 44.1 and 48 kHz, scaled with the rate (2048 ... 32768). */
    static int frameLengthFor (double sampleRate);

    /** Sets the axis: width pixel columns, column x at minFrequency * 2^(x * octaves / width),
        as the pad draws its response. Clears the levels. */
    void setAxis (int width, float minFrequency, float octaves);
    int getWidth() const noexcept { return width; }

    /** Drains the tap, analyses the completed frames (at most maxFramesPerUpdate,
        the newest) and lets the levels fall by the time since the last update.
        A new rate or generation of the tap starts over. Returns whether any
        level changed. */
    bool update (AnalyserTap& tap, double nowSeconds);

    /** Forgets the history and the levels (when reading starts again). */
    void reset();

    /** Per pixel column, the tilted level in dB (floorDecibels when nothing is there). */
    const std::vector<float>& getInputLevels() const noexcept { return inputLevels; }
    const std::vector<float>& getOutputLevels() const noexcept { return outputLevels; }

    /** Whether any column stands above the bottom of the axis. */
    bool hasSignal() const noexcept;

    /** Frames analysed since construction (for tests and measurements). */
    uint64_t getFramesAnalysed() const noexcept { return framesAnalysed; }
    /** The rate the analysis runs at now. */
    double getSampleRate() const noexcept { return sampleRate; }

private:
    /** One pixel column's share of the padded bins. */
    struct Column
    {
        int firstBin = 0;
        int count = 0;
        float tilt = 0.0f;
        /** Narrower than a bin: read between the bins instead (see analyse()). */
        bool betweenBins = false;
        float centre = 0.0f;
    };

    void configure (double rate);
    void buildColumns();
    void clearLevels();
    void append (const float* input, const float* output, int count);
    /** Analyses the frame in history and raises levels where it stands higher; returns whether any rose. */
    bool analyse (const std::vector<float>& history, std::vector<float>& levels);

    double sampleRate = 0.0;
    uint32_t generation = 0;
    bool configured = false;
    int frameLength = 0;
    int hop = 0;
    int writePosition = 0;
    int samplesSinceFrame = 0;
    double lastUpdate = -1.0;
    uint64_t framesAnalysed = 0;

    int width = 0;
    float minFrequency = 12.0f;
    float octaves = 11.0f;

    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window;
    float powerScale = 1.0f;
    std::vector<float> inputHistory;
    std::vector<float> outputHistory;
    std::vector<float> fftData;
    std::vector<float> power;
    std::vector<float> inputSamples;
    std::vector<float> outputSamples;
    std::vector<Column> columns;
    std::vector<float> inputLevels;
    std::vector<float> outputLevels;
};
