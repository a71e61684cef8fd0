#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Process-wide unit sizes from which every editor component derives its line
    widths, font heights and margins.

    The units are fixed when an editor computes its first size (from the opening
    height H0) and scale with the current height afterwards, so that every part of
    the editor grows and shrinks together when the window is resized. They are
    plain statics shared by all editor instances and written only on the message
    thread; all start at 1.0 until an editor has computed them.
*/
struct UIMetrics
{
    static float referenceHeight;
    static float currentHeight;
    static float lineUnit;
    static float fontUnit;
    static float marginUnit;
    static float headerUnit;
    static float pageSelectorUnit;
    static float bottomBarUnit;
    static float contentFraction;

    /** Fixes the units from the opening height of an editor. */
    static void computeFromHeight (float openingHeight, bool hasSeveralPages, bool hasBottomBar);

    /** currentHeight / referenceHeight. */
    static float zoom();

    static float headerHeight();
    static float pageSelectorHeight();
    static float bottomBarHeight();

    /** At least one pixel. */
    static float lineThickness();

    static float baseFontHeight();

    /** The shared Oswald Light typeface at the base font height. */
    static juce::Font baseFont();

    /** At least one pixel. */
    static float margin();
};
