#pragma once

#include "ui/look/CommonLookAndFeel.h"

#include <string>
#include <vector>

/**
    Draws the vertical sliders and the rotary knobs with their value text and,
    for parameters the engine modulates, a mark joining the set value to the live
    (modulated) value. The drawn paths are cached and rebuilt only when the value
    or the bounds change, or when the owner clears them.
*/
class SliderLookAndFeel : public CommonLookAndFeel
{
public:
    /** Shown instead of the value when not empty. */
    juce::String overrideText;
    /** When not empty, the value text is the label at the slider's integer value (SYNC RATE's steps). */
    std::vector<std::string> itemLabels;
    bool waveformIconMode = false;
    juce::String iconName;
    bool liveFlag = false;
    /** The live value as a proportion 0 ... 1 of the slider's range. */
    float liveValue = 0.0f;

    /** Forces the next paint to rebuild the cached paths. */
    void clearCachedPaths();

    /** The text shown for a slider value, following overrideText, itemLabels and then the parameter. */
    juce::String getValueText (double value) const;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

private:
    bool cacheIsStale (double value, int x, int y, int width, int height);

    struct CacheKey
    {
        double value = 0.0;
        int x = 0, y = 0, width = -1, height = -1;
        bool valid = false;
    } cacheKey;

    juce::Path trackPath, valuePath, sparePath;
};
