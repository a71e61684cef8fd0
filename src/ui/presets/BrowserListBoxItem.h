#pragma once

#include "ui/presets/BrowserItem.h"
#include "ui/presets/BrowserItemButton.h"

class Preset;

/** Told when the favourite star of a preset row was clicked. */
class BrowserListBoxItemDelegate
{
public:
    virtual ~BrowserListBoxItemDelegate() = default;
    virtual void favouriteToggled (Preset& preset) = 0;
};

/** The component of one visible browser row: the icon button and the item's name.
    Clicks beside the star fall through to the list, which selects the row. */
class BrowserListBoxItem : public juce::Component
{
public:
    explicit BrowserListBoxItem (BrowserListBoxItemDelegate* delegate);

    /** Shows another item in this (reused) row component. */
    void setItem (BrowserItem newItem);

    void paint (juce::Graphics&) override;
    void resized() override;

    BrowserItemButton& getButton() { return button; }
    const BrowserItem& getItem() const { return item; }

private:
    BrowserItem item;
    BrowserListBoxItemDelegate* delegate;
    BrowserItemButton button;
};
