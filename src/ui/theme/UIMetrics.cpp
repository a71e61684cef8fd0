/*
 * Turns an opening height into unit sizes once, then scales them by zoom() at every read.
 * computeFromHeight() leaves currentHeight alone, so zoom() is 1 only when that has been set to
 * the same height.
 */
#include "ui/theme/UIMetrics.h"

#include "ui/theme/SharedTypeface.h"

float UIMetrics::referenceHeight = 1.0f;
float UIMetrics::currentHeight = 1.0f;
float UIMetrics::lineUnit = 1.0f;
float UIMetrics::fontUnit = 1.0f;
float UIMetrics::marginUnit = 1.0f;
float UIMetrics::headerUnit = 1.0f;
float UIMetrics::pageSelectorUnit = 1.0f;
float UIMetrics::bottomBarUnit = 1.0f;
float UIMetrics::contentFraction = 1.0f;

void UIMetrics::computeFromHeight (float h0, bool hasSeveralPages, bool hasBottomBar)
{
    referenceHeight = h0;
    lineUnit = 1.5f * h0 / 360.0f;
    fontUnit = 20.0f * h0 / 360.0f;
    marginUnit = 2.2f * h0 / 360.0f;
    headerUnit = 35.0f * h0 / 360.0f;
    pageSelectorUnit = hasSeveralPages ? 25.0f * h0 / 360.0f : 0.0f;
    bottomBarUnit = hasBottomBar ? 50.0f * h0 / 360.0f : 0.0f;
    // The share left for the pages, so h0 must not be 0: at 360 with both bars it is (360 - 35 -
    // 25 - 50) / 360, about 0.69.
    contentFraction = (h0 - headerUnit - pageSelectorUnit - bottomBarUnit) / h0;
}

float UIMetrics::zoom()
{
    return currentHeight / referenceHeight;
}

float UIMetrics::headerHeight()
{
    return zoom() * headerUnit;
}

float UIMetrics::pageSelectorHeight()
{
    return zoom() * pageSelectorUnit;
}

float UIMetrics::bottomBarHeight()
{
    return zoom() * bottomBarUnit;
}

float UIMetrics::lineThickness()
{
    return juce::jmax (1.0f, zoom() * contentFraction * lineUnit);
}

float UIMetrics::baseFontHeight()
{
    // Unlike the bar heights, this also shrinks with contentFraction: 20 becomes about 13.9 in
    // that example.
    return zoom() * contentFraction * fontUnit;
}

juce::Font UIMetrics::baseFont()
{
    return SharedTypeface::font (baseFontHeight());
}

float UIMetrics::margin()
{
    return juce::jmax (1.0f, zoom() * contentFraction * marginUnit);
}
