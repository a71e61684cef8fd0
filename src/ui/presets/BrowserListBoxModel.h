#pragma once

#include "ui/presets/BrowserItem.h"
#include "ui/presets/BrowserListBoxItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class BrowserListBoxModel;

/** Told what the user did in a browser list. */
class BrowserListBoxModelDelegate
{
public:
    virtual ~BrowserListBoxModelDelegate() = default;

    /** A row was selected; item is empty when the selection became empty (row -1). */
    virtual void itemSelected (BrowserListBoxModel& model, BrowserItem item, int row) = 0;
    virtual void favouriteToggled() = 0;
};

/** The rows of one browser list: either categories or presets, never both. */
class BrowserListBoxModel : public juce::ListBoxModel, public BrowserListBoxItemDelegate
{
public:
    explicit BrowserListBoxModel (bool listsCategories);

    void setItems (std::vector<BrowserItem> newItems) { items = std::move (newItems); }
    const std::vector<BrowserItem>& getItems() const { return items; }
    bool listsCategories() const { return categories; }

    void setDelegate (BrowserListBoxModelDelegate* d) { delegate = d; }

    /** While set, selection changes are not reported (the browser moving the selection itself). */
    bool suppressSelectionReports = false;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void favouriteToggled (Preset& preset) override;

private:
    std::vector<BrowserItem> items;
    const bool categories;
    BrowserListBoxModelDelegate* delegate = nullptr;
};
