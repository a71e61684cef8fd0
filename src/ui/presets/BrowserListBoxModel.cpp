/*
 * Feeds a list box from the items vector and passes user actions on to the delegate. Backgrounds
 * are painted here, while names and icons come from reused row components. setItems only swaps the
 * data, so the list box must then be told to update its content.
 */
#include "ui/presets/BrowserListBoxModel.h"

#include "ui/theme/Palette.h"

BrowserListBoxModel::BrowserListBoxModel (bool listsCategories)
    : categories (listsCategories)
{
}

int BrowserListBoxModel::getNumRows()
{
    return (int) items.size();
}

void BrowserListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (row < 0 || row >= getNumRows())
        return;

    const auto base = juce::Colour (Palette::background);
    const auto colour =
        rowIsSelected ? juce::Colour (Palette::accentBlue) : base.brighter (row % 2 == 0 ? 0.04f : 0.08f);
    // The one pixel inset leaves a thin line between rows.
    g.setColour (colour);
    g.fillRect (1, 1, width - 2, height - 2);
}

juce::Component* BrowserListBoxModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // Rows past the end keep whatever component they have; the list hides it.
    if (row < 0 || row >= getNumRows())
        return existing;

    auto* component = dynamic_cast<BrowserListBoxItem*> (existing);

    if (component == nullptr)
    {
        // The list hands over ownership of the old component, so one of another type must be
        // deleted before it is replaced. Deleting null is harmless, which covers a first request.
        delete existing;
        component = new BrowserListBoxItem (this);
    }

    component->setItem (items[(size_t) row]);
    return component;
}

void BrowserListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    if (delegate == nullptr || suppressSelectionReports)
        return;

    BrowserItem item;
    // Row -1, or any row outside the items, reports an empty item together with the row number as
    // received.
    if (lastRowSelected >= 0 && lastRowSelected < getNumRows())
        item = items[(size_t) lastRowSelected];

    delegate->itemSelected (*this, item, lastRowSelected);
}

void BrowserListBoxModel::favouriteToggled (Preset&)
{
    if (delegate != nullptr)
        delegate->favouriteToggled();
}
