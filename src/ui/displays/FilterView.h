#pragma once

#include "ui/displays/XYControlView.h"

#include <cstdint>

/** The filter pad's view: the response of the chosen filter type over a
    logarithmic frequency axis, with the cutoff and resonance as text above it.

    The bright curve is the response at the parameter values; the darker one is
    the response at the cutoff the envelope and the LFO are producing right now,
    as the engine publishes it. Horizontal drags move the cutoff in equal pitch
    steps (the middle of the pad is the geometric middle of the range).

    Both curves are caches: any change of a parameter, a live value, the hover
    state or the displayed type or count clears them, and the next paint
    rebuilds them.
*/
class FilterView : public XYControlView
{
public:
    /** Top of the drawn frequency axis, Hz: just under Nyquist of the 44.1 kHz design rate (22050 × 200 / 201). */
    static constexpr double maxDrawnFrequency = 21940.29850746269;

    FilterView();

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

    /** BiquadType of the drawn response; set by the filter editor from FilterType. */
    std::atomic<int> displayedType {0};
    /** 2 draws two sections in series (DoubleFilter on), 1 draws one. */
    std::atomic<int> displayedFilterCount {1};
    float minFrequency = 12.0f;
    uint64_t octaves = 11;
    float decibelRange = 24.0f;

private:
    void clearPaths();

    juce::Label valueLabel;
    juce::Path responsePath;
    juce::Path modulatedPath;
};
