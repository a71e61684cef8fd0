/*
 * Shows one item as a square icon button with its name beside it. setItem passes the item on to
 * the button and loads the star's state; a click on the star goes the other way, first into the
 * preset and then to the delegate.
 */
#include "ui/presets/BrowserListBoxItem.h"

#include "presets/Preset.h"
#include "presets/PresetCategory.h"
#include "ui/theme/SharedTypeface.h"

BrowserListBoxItem::BrowserListBoxItem (BrowserListBoxItemDelegate* d)
    : delegate (d)
{
    // The row ignores clicks itself but still lets its child button receive them.
    setInterceptsMouseClicks (false, true);
    button.onClick = [this]
    {
        if (item.preset == nullptr)
            return;
        // The toggle has already flipped when onClick runs, so this is the new state. The item is
        // read at click time, so a reused row changes the preset it shows now.
        item.preset->setFavourite (button.getToggleState());
        if (delegate != nullptr)
            delegate->favouriteToggled (*item.preset);
    };
    addAndMakeVisible (button);
}

void BrowserListBoxItem::setItem (BrowserItem newItem)
{
    item = newItem;
    button.item = newItem;

    if (item.preset != nullptr)
    {
        button.setEnabled (true);
        button.setInterceptsMouseClicks (true, false);
        // No notification, because it would run onClick and report a favourite change the user
        // never made.
        button.setToggleState (item.preset->isFavourite, juce::dontSendNotification);
    }
    else
    {
        // A reused row may have shown a preset before, so enabling, clicks and star are all reset.
        button.setEnabled (false);
        button.setInterceptsMouseClicks (false, false);
        button.setToggleState (false, juce::dontSendNotification);
    }

    repaint();
}

void BrowserListBoxItem::paint (juce::Graphics& g)
{
    juce::String name;
    if (item.preset != nullptr)
        name = item.preset->name;
    else if (item.category != nullptr)
        name = item.category->name;

    const int rowHeight = getHeight();
    g.setColour (juce::Colours::white);
    g.setFont (SharedTypeface::font (SharedTypeface::limitHeight (0.75f * (float) rowHeight)));
    // The text starts 4 pixels after a square as wide as the row is high: at height 24 it begins
    // at 28.
    g.drawText (name, rowHeight + 4, 1, getWidth() - rowHeight - 4, rowHeight - 2, juce::Justification::centredLeft,
                true);
}

void BrowserListBoxItem::resized()
{
    const int rowHeight = getHeight();
    button.setBounds (1, 1, rowHeight - 2, rowHeight - 2);
}
