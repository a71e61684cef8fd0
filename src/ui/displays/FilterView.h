#pragma once

#include "ui/displays/AnalyserSwitch.h"
#include "ui/displays/FrequencyAnalyser.h"
#include "ui/displays/XYControlView.h"

#include <cstdint>
#include <functional>

class AnalyserTap;

/** The filter pad's view: the response of the chosen filter type over a
    logarithmic frequency axis, with the cutoff and resonance as text above it.

    The bright curve is the response at the parameter values; the darker one is
    the response at the cutoff the envelope and the LFO are producing right now,
    as the engine publishes it. Horizontal drags move the cutoff in equal pitch
    steps (the middle of the pad is the geometric middle of the range).

    Both curves are caches: any change of a parameter, a live value, the hover
    state or the displayed type or count clears them, and the next paint
    rebuilds them.

    Behind the curves, while its "SPECTRUM" switch (top right) is on, the pad
    shows the live spectrum of the filter's input (dim, behind) and output (in
    front) on the same frequency axis, 0 dB at the top down to -90 dB at the
    bottom (see FrequencyAnalyser). The view reads the processor's analyser tap
    only while it is showing on screen with the switch on; otherwise the audio
    thread copies nothing and the timer analyses nothing. With the switch off
    the pad draws its curves, label and outline exactly as it does without a
    spectrum; only the switch's own name, dimmed, stands in the corner.
*/
class FilterView : public XYControlView
{
public:
    /** Top of the drawn frequency axis, Hz: just under Nyquist of the 44.1 kHz design rate (22050 × 200 / 201). */
    static constexpr double maxDrawnFrequency = 21940.29850746269;

    FilterView();
    ~FilterView() override;

    void refresh() override;
    void setFromNormalised (float position, juce::RangedAudioParameter* parameter, const RangeInfo& range) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Builds the response outline for a cutoff and resonance at the view's current size. */
    juce::Path createResponsePath (float frequency, float resonanceDb) const;

    /** hertz(n) = 8.175799 exp(0.057762265 n); 0 at and below note -1500, notes above 1499 count as 1499. */
    static float hertzFromNote (float note);

    const juce::Path& getResponsePath() const { return responsePath; }
    const juce::Path& getModulatedPath() const { return modulatedPath; }
    juce::Label& getValueLabel() { return valueLabel; }

    /** Turns the spectrum on or off (as the switch does), without telling onAnalyserSwitched. */
    void setSpectrumShown (bool shouldShow);
    bool isSpectrumShown() const { return spectrumSwitch.getToggleState(); }
    /** Called when the user flips the switch, with the new state (the editor stores it). */
    std::function<void (bool)> onAnalyserSwitched;

    /** Whether the view reads the tap now: switch on, showing on screen, the processor has a tap. */
    bool isReadingSpectrum() const { return analyserTap != nullptr && readingSpectrum; }
    const FrequencyAnalyser& getFrequencyAnalyser() const { return analyser; }
    AnalyserSwitch& getAnalyserSwitch() { return spectrumSwitch; }

    /** Shows the HQ setting on the "HQ" switch (left of "SPECTRUM"), without telling onHighQualitySwitched. */
    void setHighQualityShown (bool on);
    /** Called when the user flips the "HQ" switch, with the new state (the editor sets the processor's). */
    std::function<void (bool)> onHighQualitySwitched;
    AnalyserSwitch& getHighQualitySwitch() { return highQualitySwitch; }

    /** Fill colours of the input and the output spectrum. */
    static juce::Colour inputSpectrumColour();
    static juce::Colour outputSpectrumColour();

    /** BiquadType of the drawn response; set by the filter editor from FilterType. */
    std::atomic<int> displayedType {0};
    /** 2 draws two sections in series (DoubleFilter on), 1 draws one. */
    std::atomic<int> displayedFilterCount {1};
    float minFrequency = 12.0f;
    uint64_t octaves = 11;
    float decibelRange = 24.0f;

private:
    void clearPaths();
    /** Starts or stops reading the tap as the switch and the visibility say; analyses. Returns whether to repaint. */
    bool followSpectrum();
    void stopReadingSpectrum();
    void paintSpectrum (juce::Graphics& g) const;
    juce::Path createSpectrumPath (const std::vector<float>& levels) const;

    juce::Label valueLabel;
    juce::Path responsePath;
    juce::Path modulatedPath;

    AnalyserSwitch spectrumSwitch;
    AnalyserSwitch highQualitySwitch {"HQ", false};
    FrequencyAnalyser analyser;
    AnalyserTap* analyserTap = nullptr;
    bool readingSpectrum = false;
};
