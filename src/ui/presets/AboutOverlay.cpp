/*
 * Fills the About panel with one picture, two centred labels and a link. The constructor decides
 * which picture becomes visible and sets all texts; resized then stacks everything from the top of
 * the panel and scales the fonts to match.
 */
#include "ui/presets/AboutOverlay.h"

#include "ui/theme/SharedTypeface.h"
#include "ui/presets/MakerAddresses.h"

AboutOverlay::AboutOverlay (const juce::XmlElement* appLogo, juce::Image secondaryImage)
{
    if (appLogo != nullptr)
        logo = juce::Drawable::createFromSVG (*appLogo);

    // Tests the parsed drawable rather than the argument, so an SVG that yields no drawable also
    // falls back to the image.
    if (logo != nullptr)
    {
        logo->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*logo);
    }
    else if (secondaryImage.isValid())
    {
        image.setImage (secondaryImage);
        addAndMakeVisible (image);
    }

    nameLabel.setText (JucePlugin_Name, juce::dontSendNotification);
    versionLabel.setText (juce::String ("version ") + JucePlugin_VersionString, juce::dontSendNotification);
    for (auto* label : {&nameLabel, &versionLabel})
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    const juce::URL site (MakerAddresses::homePage);
    // The link shows only the domain but opens the full address.
    link.setButtonText (site.getDomain());
    link.setURL (site);
    link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff00b8f8));
    addAndMakeVisible (link);
}

void AboutOverlay::resized()
{
    Overlay::resized();

    auto area = getPanelBounds().reduced (getPanelBounds().getHeight() / 12);
    // The height is shared out in eighths: four for the logo, one and a half for the name, one
    // each for version and link. A 480 high panel leaves 400 after the border, so a unit is 50 and
    // 25 pixels stay free at the bottom.
    const int unit = area.getHeight() / 8;
    auto logoArea = area.removeFromTop (unit * 4);
    if (logo != nullptr)
        logo->setTransformToFit (logoArea.toFloat(), juce::RectanglePlacement::centred);
    image.setBounds (logoArea);

    nameLabel.setBounds (area.removeFromTop (unit * 3 / 2));
    nameLabel.setFont (SharedTypeface::font (SharedTypeface::limitHeight (0.9f * (float) unit)));
    versionLabel.setBounds (area.removeFromTop (unit));
    versionLabel.setFont (SharedTypeface::font (SharedTypeface::limitHeight (0.7f * (float) unit)));
    link.setBounds (area.removeFromTop (unit).withSizeKeepingCentre (area.getWidth() / 3, unit));
    // The false keeps this font height; otherwise the button would resize the font to its own
    // height.
    link.setFont (SharedTypeface::font (SharedTypeface::limitHeight (0.7f * (float) unit)), false);
}
