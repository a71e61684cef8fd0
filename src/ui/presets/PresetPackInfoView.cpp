/*
 * Shows a pack's picture, name, preset count, description and web link in one column; showInfo
 * replaces all of them together, and the link button opens whichever address was stored last.
 */
#include "ui/presets/PresetPackInfoView.h"

#include "ui/presets/WebUrlPath.h"

PresetPackInfoView::PresetPackInfoView()
{
    addChildComponent (imageComponent);
    for (auto* label : {&nameLabel, &countLabel, &descriptionLabel})
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (*label);
    }
    descriptionLabel.setJustificationType (juce::Justification::centredTop);

    juce::DrawablePath icon;
    icon.setPath (WebUrlPath().getPath (0.0f, 0.0f, 100.0f, 100.0f));
    icon.setFill (juce::FillType (juce::Colours::transparentBlack));
    icon.setStrokeFill (juce::FillType (juce::Colours::white));
    icon.setStrokeType (juce::PathStrokeType (5.0f));
    // The button keeps its own copy of the drawable, so the local icon may go out of scope.
    webLinkButton.setImages (&icon);
    webLinkButton.onClick = [this]
    {
        if (!link.isEmpty())
            link.launchInDefaultBrowser();
    };
    addChildComponent (webLinkButton);
}

void PresetPackInfoView::showInfo (const juce::String& displayName, int presetCount, const juce::String& description,
                                   const juce::URL& webUrl, const juce::Image& picture)
{
    // An invalid picture is hidden, but its space stays reserved because the layout depends on
    // size alone. A count below 1 gives an empty label, 12 gives "12 presets".
    imageComponent.setImage (picture);
    imageComponent.setVisible (picture.isValid());
    nameLabel.setText (displayName, juce::dontSendNotification);
    countLabel.setText (presetCount < 1 ? juce::String() : juce::String (presetCount) + " presets",
                        juce::dontSendNotification);
    descriptionLabel.setText (description, juce::dontSendNotification);
    link = webUrl;
    webLinkButton.setVisible (!webUrl.isEmpty());
}

void PresetPackInfoView::resized()
{
    auto area = getLocalBounds();
    const int unit = area.getHeight() / 10;
    // Takes a square as wide as the view. At 300 by 600 the unit is 60: the picture gets 240 by
    // 240, name and count 60 each, the link 60 at the bottom and the description the 120 left
    // between.
    imageComponent.setBounds (area.removeFromTop (area.getWidth()).reduced (unit / 2));
    nameLabel.setBounds (area.removeFromTop (unit));
    countLabel.setBounds (area.removeFromTop (unit));
    webLinkButton.setBounds (area.removeFromBottom (unit).withSizeKeepingCentre (unit, unit));
    descriptionLabel.setBounds (area);
}
