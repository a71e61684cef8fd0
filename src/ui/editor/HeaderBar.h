#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/**
    The bar across the top of the editor showing the product's and the maker's
    logos. It takes the design's header options in the order the full preset
    header takes them, so that header can stand in its place.
*/
class HeaderBar : public juce::Component
{
public:
    HeaderBar (juce::XmlElement* appLogo, juce::Image headerImage, juce::Image secondaryHeaderImage,
               juce::XmlElement* makerLogo, std::vector<juce::String> presetTags, bool showsPackInfo,
               juce::String productCode);

    void paint (juce::Graphics&) override;

private:
    std::unique_ptr<juce::Drawable> appLogo, makerLogo;
    juce::Image headerImage;
};
