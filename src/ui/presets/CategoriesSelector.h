#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Told when the user switches a tag of a CategoriesSelector on or off. */
class CategoriesSelectorDelegate
{
public:
    virtual ~CategoriesSelectorDelegate() = default;

    /** A copy of the selection: lower-case tags in the order they were switched on. */
    virtual void tagsChanged (juce::StringArray tags) = 0;
};

/** A set of toggle buttons, one per preset tag, that the browser and the save-as dialog filter and tag with. */
class CategoriesSelector : public juce::Component
{
public:
    CategoriesSelector() = default;

    /** One toggle button per tag, showing the tag upper-cased; replaces the previous buttons. */
    void setTags (const juce::StringArray& tags);

    /** Switches each button on exactly when its tag is in the list, without telling the delegate. */
    void setSelectedTags (const juce::StringArray& tags);

    const juce::StringArray& getSelectedTags() const { return selectedTags; }

    void setDelegate (CategoriesSelectorDelegate* d) { delegate = d; }

    /** Lays every button out in one row instead of centred rows of fixed-size buttons. */
    bool singleRow = false;

    /** The browser recolours the buttons' texts to mark the selected preset's tags. */
    const std::vector<std::unique_ptr<juce::TextButton>>& getButtons() const { return buttons; }

    void resized() override;

private:
    void buttonToggled (juce::TextButton& button);

    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    juce::StringArray selectedTags;
    CategoriesSelectorDelegate* delegate = nullptr;
};
