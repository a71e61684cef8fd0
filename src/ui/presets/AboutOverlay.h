#pragma once

#include "ui/containers/Overlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The About panel the header opens from the product name or the app logo:
    the app logo, the product name, its version and a link to the maker's site. */
class AboutOverlay : public Overlay
{
public:
    /** appLogo (an SVG document) may be null; secondaryImage is shown when there is no logo. */
    AboutOverlay (const juce::XmlElement* appLogo, juce::Image secondaryImage);

    void resized() override;

    juce::Label& getNameLabel() { return nameLabel; }
    juce::Label& getVersionLabel() { return versionLabel; }

private:
    std::unique_ptr<juce::Drawable> logo;
    juce::ImageComponent image;
    juce::Label nameLabel, versionLabel;
    juce::HyperlinkButton link;
};
