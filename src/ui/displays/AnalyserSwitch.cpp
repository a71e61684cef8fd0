/*
 * A clickable caption that toggles, its opacity showing the state.
 */
#include "ui/displays/AnalyserSwitch.h"

AnalyserSwitch::AnalyserSwitch (const juce::String& caption, bool initiallyOn)
    : juce::Button (caption)
{
    setClickingTogglesState (true);
    setToggleState (initiallyOn, juce::dontSendNotification);
}

void AnalyserSwitch::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

int AnalyserSwitch::getTextWidth() const
{
    // Rounds up so the width never falls short of the text: 30.2 gives 31.
    return juce::roundToInt (std::ceil (font.getStringWidthFloat (getButtonText())));
}

void AnalyserSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // On is drawn at full alpha, highlighted or not; off at 0.35, or 0.6 while highlighted.
    const float alpha = getToggleState() ? 1.0f : (highlighted ? 0.6f : 0.35f);
    g.setColour (colour.withMultipliedAlpha (alpha));
    g.setFont (font);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centredRight, false);
}
