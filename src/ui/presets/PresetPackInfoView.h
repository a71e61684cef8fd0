#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Information about the selected preset's category: picture, name, preset
    count, description and a link to its web page. Designs that do not show pack
    information keep it hidden. */
class PresetPackInfoView : public juce::Component
{
public:
    PresetPackInfoView();

    /** Shows a category; the picture is hidden when null, the count when below 1, the link when empty. */
    void showInfo (const juce::String& displayName, int presetCount, const juce::String& description,
                   const juce::URL& webUrl, const juce::Image& picture);

    void resized() override;

    juce::Label& getNameLabel() { return nameLabel; }
    juce::Label& getCountLabel() { return countLabel; }
    juce::Button& getWebLinkButton() { return webLinkButton; }

private:
    juce::ImageComponent imageComponent;
    juce::Label nameLabel, countLabel, descriptionLabel;
    juce::DrawableButton webLinkButton {"web", juce::DrawableButton::ImageFitted};
    juce::URL link;
};
