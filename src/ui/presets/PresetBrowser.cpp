/*
 * Lays out the browser panel and turns list, search, tag, button and dialog events into calls on
 * one delegate; apart from opening a dialog or hiding the panel, what the user does has no effect
 * while that delegate is null. Data comes in through setCategories and setPresetList, which
 * rebuild the row items, and showSelection then brings the buttons, tags, pack info and save
 * dialog in line with the current preset. Selections made by code are wrapped in a flag on the
 * list model, so that they are not taken for clicks and sent back to the delegate.
 */
#include "ui/presets/PresetBrowser.h"

#include "presets/Preset.h"
#include "presets/PresetCategory.h"
#include "ui/theme/Palette.h"
#include "ui/theme/UIMetrics.h"
#include "ui/theme/SharedTypeface.h"

PresetBrowser::PresetBrowser (std::vector<juce::String> presetTags, bool showsPackInfo)
    : tags (std::move (presetTags))
    , packInfoShown (showsPackInfo)
{
    const auto background = juce::Colour (Palette::background);

    addChildComponent (tagSelector);
    tagSelector.setDelegate (this);
    // Without pack info the view never becomes a child and stays off screen, though showSelection
    // still fills it.
    if (packInfoShown)
        addAndMakeVisible (packInfoView);

    categoriesModel.setDelegate (this);
    presetsModel.setDelegate (this);
    for (auto* list : {&categoriesList, &presetsList})
    {
        // The alpha is on the 0 to 255 scale, so 0xb2 (178) is about 70 % opaque and the panel
        // colour shows through. The cast selects that overload rather than the one taking a float
        // from 0 to 1.
        list->setColour (juce::ListBox::backgroundColourId, background.withAlpha ((juce::uint8) 0xb2));
        list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (Palette::accentBlue));
        addAndMakeVisible (*list);
    }

    searchField.setTextToShowWhenEmpty ("SEARCH...", juce::Colour (Palette::grey));
    searchField.setColour (juce::TextEditor::backgroundColourId, background.brighter (0.04f));
    searchField.setColour (juce::TextEditor::outlineColourId, background);
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (Palette::accentBlue));
    searchField.setFont (SharedTypeface::font (searchField.getFont().getHeight()));
    searchField.onTextChange = [this]
    {
        if (delegate != nullptr)
            delegate->searchTextChanged (searchField.getText());
    };
    addAndMakeVisible (searchField);

    const std::pair<juce::TextButton*, juce::uint32> buttons[] = {{&saveButton, Palette::accentBlue},
                                                                  {&saveAsButton, Palette::accentBlue},
                                                                  {&deleteButton, Palette::accentRed},
                                                                  {&doneButton, Palette::grey}};
    for (auto [button, textOn] : buttons)
    {
        button->setLookAndFeel (&look);
        button->setColour (juce::TextButton::buttonColourId, background.brighter (0.04f));
        button->setColour (juce::TextButton::buttonOnColourId, background);
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (textOn));
        addAndMakeVisible (*button);
    }

    saveButton.onClick = [this]
    {
        // One dialog serves both SAVE and DELETE, so the mode has to be set each time before it is
        // shown; confirmed() receives a mode and chooses the action by it.
        confirmDialog.setMode (ConfirmDialog::overwriteMode);
        confirmDialog.setVisible (true);
    };
    deleteButton.onClick = [this]
    {
        confirmDialog.setMode (ConfirmDialog::deleteMode);
        confirmDialog.setVisible (true);
    };
    saveAsButton.onClick = [this] { saveAsDialog.setVisible (true); };
    doneButton.onClick = [this] { setVisible (false); };

    // Both stay disabled until showSelection is given a user preset, since they act on the current
    // preset.
    saveButton.setEnabled (false);
    deleteButton.setEnabled (false);

    // The selector was added hidden and appears only when there are tags; resized() tests the same
    // list to decide how much height it gets.
    if (!tags.empty())
    {
        juce::StringArray tagList;
        for (const auto& t : tags)
            tagList.add (t);
        tagSelector.setTags (tagList);
        tagSelector.setVisible (true);
        saveAsDialog.getTagSelector().setTags (tagList);
    }

    addChildComponent (confirmDialog);
    addChildComponent (saveAsDialog);
    addChildComponent (messageDialog);
}

// The buttons only borrow the look, so they let go of it here, before any member is destroyed,
// whatever order the members are declared in.
PresetBrowser::~PresetBrowser()
{
    for (auto* button : {&saveButton, &saveAsButton, &deleteButton, &doneButton})
        button->setLookAndFeel (nullptr);
}

void PresetBrowser::setCategories (const juce::Array<PresetCategory*>& categories)
{
    std::vector<BrowserItem> items;
    for (auto* c : categories)
        items.push_back ({c, nullptr});
    categoriesModel.setItems (std::move (items));
    refreshLists();
}

// The items hold plain pointers, so the presets must outlive their stay in the list. Clicks are
// reported as row numbers, which makes the order given here the meaning of every index passed to
// presetSelected.
void PresetBrowser::setPresetList (const juce::Array<Preset*>& presets)
{
    std::vector<BrowserItem> items;
    for (auto* p : presets)
        items.push_back ({nullptr, p});
    presetsModel.setItems (std::move (items));
    refreshLists();
}

void PresetBrowser::refreshLists()
{
    categoriesList.updateContent();
    presetsList.updateContent();
    // Toggling a favourite leaves the number of rows unchanged, so the repaint is requested
    // explicitly to get the stars redrawn.
    presetsList.repaint();
}

void PresetBrowser::showFilter (const juce::String& searchText, const PresetCategory* category)
{
    searchField.setText (searchText, juce::dontSendNotification);

    const auto& items = categoriesModel.getItems();
    // Stays -1 for a null category or one that is not listed, and the selection is then cleared.
    int row = -1;

    for (int i = 0; i < (int) items.size(); ++i)
        if (category != nullptr && items[(size_t) i].category == category)
            row = i;

    // Set before the selection changes and restored on leaving the function, because the list box
    // calls its model during selectRow and deselectAllRows.
    const juce::ScopedValueSetter<bool> quiet (categoriesModel.suppressSelectionReports, true);

    if (row >= 0)
        categoriesList.selectRow (row);
    else
        categoriesList.deselectAllRows();
}

void PresetBrowser::showFileProblem (const juce::String& message)
{
    messageDialog.showMessage (message);
}

void PresetBrowser::selectPresetRowQuietly (int row)
{
    const juce::ScopedValueSetter<bool> quiet (presetsModel.suppressSelectionReports, true);
    presetsList.selectRow (row);
}

void PresetBrowser::deselectPresetRowsQuietly()
{
    const juce::ScopedValueSetter<bool> quiet (presetsModel.suppressSelectionReports, true);
    presetsList.deselectAllRows();
}

// With a null preset the row is still selected and SAVE and DELETE are disabled, but the tag
// colours, pack info and save dialog keep their previous contents.
void PresetBrowser::showSelection (int row, Preset* preset)
{
    selectPresetRowQuietly (row);

    const bool isUser = preset != nullptr && preset->isUser;
    saveButton.setEnabled (isUser);
    deleteButton.setEnabled (isUser);

    if (preset == nullptr)
        return;

    // Button texts are lowered before the comparison, so a button reading "Bass" matches the
    // stored tag "bass".
    for (auto& button : tagSelector.getButtons())
        button->setColour (juce::TextButton::textColourOffId,
                           preset->tags.contains (button->getButtonText().toLowerCase()) ? juce::Colours::white
                                                                                         : juce::Colour (0x00000000));

    if (const auto* category = preset->category)
        packInfoView.showInfo (category->displayName, category->presetCount, category->description, category->webUrl,
                               category->image);

    // The default preset does not prefill the save dialog; the name and tags from the preset
    // before it remain.
    if (!preset->isDefault)
    {
        saveAsDialog.getNameField().setText (preset->name, juce::sendNotification);
        saveAsDialog.getTagSelector().setSelectedTags (preset->tags);
    }
}

void PresetBrowser::itemSelected (BrowserListBoxModel& model, BrowserItem item, int row)
{
    if (delegate == nullptr)
        return;

    if (model.listsCategories())
    {
        // An emptied category selection keeps the filter as it is.
        if (item.category == nullptr)
            return;
        // Cleared before the delegate is called: done afterwards, it would also wipe out a row
        // selected during that call.
        deselectPresetRowsQuietly();
        delegate->categorySelected (*item.category, row);
        return;
    }

    if (item.preset != nullptr)
        delegate->presetSelected (row);
}

void PresetBrowser::favouriteToggled()
{
    if (delegate != nullptr)
        delegate->favouritesChanged();
}

void PresetBrowser::confirmed (int mode)
{
    if (delegate == nullptr)
        return;

    if (mode == ConfirmDialog::deleteMode)
    {
        // The row is dropped quietly before the deletion, so no row stays selected for the preset
        // about to go; overwriting keeps its selection.
        deselectPresetRowsQuietly();
        delegate->deleteRequested();
    }
    else if (mode == ConfirmDialog::overwriteMode)
    {
        delegate->saveRequested();
    }
}

void PresetBrowser::saveAs (juce::String name, juce::StringArray selectedTags)
{
    if (delegate != nullptr)
        delegate->saveAsRequested (name, selectedTags);
}

void PresetBrowser::tagsChanged (juce::StringArray selectedTags)
{
    if (delegate != nullptr)
        delegate->tagsSelected (selectedTags);
}

void PresetBrowser::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (Palette::accentBlue).darker (2.0f).withAlpha ((juce::uint8) 0xe6));
    g.fillRoundedRectangle (panel.toFloat(), 0.015f * (float) panel.getHeight());
}

void PresetBrowser::resized()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const int px = (int) (0.02f * w);
    const int py = (int) (0.01f * h);
    panel = {px, py, juce::jmax (0, getWidth() - 2 * px), juce::jmax (0, getHeight() - 2 * py)};
    // The overlay base closes the browser on presses outside this panel.
    panelX = panel.getX();
    panelY = panel.getY();
    panelWidth = panel.getWidth();
    panelHeight = panel.getHeight();

    // Here e is the full gap and f half of it, so neighbours that each inset by f end up e apart.
    // A panel 1000 high gives e = 30 and f = 15.
    const float e = 0.03f * (float) panel.getHeight();
    const float f = e / 2.0f;

    auto content = panel.toFloat();
    if (packInfoShown)
    {
        packInfoView.setBounds ((int) (content.getX() + f), (int) (content.getY() + f),
                                (int) (0.3f * content.getWidth() - e), (int) (content.getHeight() - e));
        content = content.withTrimmedLeft (0.3f * content.getWidth());
    }

    const float X = content.getX(), Y = content.getY(), Wc = content.getWidth(), Hc = content.getHeight();
    // B is the height above the button row and t the categories' share of it. With Hc = 1000, B is
    // 890: with tags the categories end near 507, search takes the next 98 and the tags start near
    // 605. Without tags the categories reach 792, search fills the rest, and the tag height, which
    // would be negative, is clamped to 0.
    const float B = 0.89f * Hc;
    const float t = tags.empty() ? 0.89f : 0.57f;
    const float C = t * B;

    categoriesList.setBounds ((int) (X + f), (int) (Y + f), (int) (0.35f * Wc - e), (int) (C - f));
    presetsList.setBounds ((int) (X + 0.35f * Wc + f), (int) (Y + f), (int) (0.65f * Wc - e), (int) (B - f));
    searchField.setBounds ((int) (X + f), (int) (Y + C + f), (int) (0.35f * Wc - e), (int) (0.11f * B - f));
    tagSelector.setBounds ((int) (X + f), (int) (Y + (t + 0.11f) * B + f), (int) (0.35f * Wc - e),
                           juce::jmax (0, (int) ((0.89f - t) * B - f)));

    // Applied to text already typed as well, which setFont alone would leave at the old size.
    searchField.applyFontToAllText (SharedTypeface::font (SharedTypeface::limitHeight (0.75f * 0.11f * B)));
    const int rowHeight = juce::jmax (1, (int) (0.1f * B));
    categoriesList.setRowHeight (rowHeight);
    presetsList.setRowHeight (rowHeight);

    const float m = UIMetrics::margin();
    juce::TextButton* buttons[] = {&saveButton, &saveAsButton, &deleteButton, &doneButton};
    for (int j = 0; j < 4; ++j)
        buttons[j]->setBounds ((int) (X + f + (float) j * Wc / 4.0f), (int) (Y + B + f),
                               (int) (Wc / 4.0f - m - e / 4.0f), (int) (Hc - B - e));

    confirmDialog.setBounds (panel);
    saveAsDialog.setBounds (panel);
    messageDialog.setBounds (panel);
}

void PresetBrowser::visibilityChanged()
{
    if (!isVisible())
        return;

    // Each call puts its component above the earlier ones, so the order leaves the dialogs over
    // the list and the message dialog on top of them all.
    presetsList.toFront (true);
    confirmDialog.toFront (true);
    saveAsDialog.toFront (true);
    messageDialog.toFront (true);
}
