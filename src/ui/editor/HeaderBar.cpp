/*
 * Draws the header bar from back to front: background, optional image stretched over it, the two
 * logos at the outer ends and a thin line at the bottom.
 */
#include "ui/editor/HeaderBar.h"

#include "ui/editor/Palette.h"

namespace
{
std::unique_ptr<juce::Drawable> drawableFrom (juce::XmlElement* svg)
{
    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}

void drawLogo (juce::Graphics& g, juce::Drawable* logo, juce::Rectangle<float> area, int placement)
{
    if (logo == nullptr)
        return;
    // Fit the drawn wordmark itself, not its square canvas, so it reads at header height.
    const auto content = logo->getDrawableBounds();
    if (content.isEmpty())
        return;
    const auto transform = juce::RectanglePlacement (placement).getTransformToFit (content, area);
    logo->draw (g, 1.0f, transform);
}
} // namespace

// The unnamed arguments are accepted but not used. A null logo element leaves its drawable null,
// and drawLogo() then skips it.
HeaderBar::HeaderBar (juce::XmlElement* app, juce::Image image, juce::Image, juce::XmlElement* maker,
                      std::vector<juce::String>, bool, juce::String)
    : appLogo (drawableFrom (app))
    , makerLogo (drawableFrom (maker))
    , headerImage (image)
{
}

void HeaderBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.fillAll (juce::Colour (Palette::background));
    if (headerImage.isValid())
        g.drawImage (headerImage, bounds, juce::RectanglePlacement::fillDestination);

    // A bar of 1000 by 60 is inset by 15 on each side to 970 by 30. Each logo gets 291 of that
    // width, starting at 15 and 694.
    const auto inset = bounds.reduced (bounds.getHeight() * 0.25f);
    drawLogo (g, appLogo.get(), inset.withWidth (inset.getWidth() * 0.3f),
              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
    drawLogo (g, makerLogo.get(), inset.withTrimmedLeft (inset.getWidth() * 0.7f),
              juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);

    g.setColour (juce::Colour (Palette::accentBlue).withAlpha (0.5f));
    g.fillRect (bounds.withTop (bounds.getBottom() - 1.0f));
}
