/*
 * Paints the icon for whatever item the row has put into the button. A preset gives a star whose
 * fill follows the toggle state; a category gives a picture, a filled star or a pack outline,
 * depending on its type. An item with neither paints nothing, which is the state before the first
 * assignment.
 */
#include "ui/presets/BrowserItemButton.h"

#include "presets/Preset.h"
#include "presets/PresetCategory.h"
#include "ui/theme/UIMetrics.h"
#include "ui/presets/PresetPackPath.h"
#include "ui/presets/StarPath.h"

void BrowserItemButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    auto colour = juce::Colours::white;
    // Only presets react to the mouse, since category icons cannot be clicked.
    if (item.preset != nullptr && (highlighted || down))
        colour = colour.darker (0.2f);

    const juce::PathStrokeType outline (UIMetrics::margin(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (colour);

    if (item.preset != nullptr)
    {
        const auto star = StarPath().getPath (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
        // A favourite is filled and then outlined as well, so the star keeps the same outer size
        // in both states.
        if (getToggleState())
            g.fillPath (star);
        g.strokePath (star, outline);
        return;
    }

    if (item.category == nullptr)
        return;

    switch (item.category->categoryType)
    {
        case PresetCategory::userPresets:
            // Without a valid picture the icon area stays blank. A valid one is stretched to the
            // bounds, ignoring its proportions.
            if (item.category->image.isValid())
                g.drawImage (item.category->image, bounds, juce::RectanglePlacement::stretchToFit);
            break;
        case PresetCategory::favourites:
            g.fillPath (StarPath().getPath (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight()));
            break;
        case PresetCategory::pack:
        case PresetCategory::archiveFolder:
            g.strokePath (
                PresetPackPath().getPath (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight()),
                outline);
            break;
        default:
            break;
    }
}
