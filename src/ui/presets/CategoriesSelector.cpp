/*
 * Offers tags as toggle buttons and keeps the list of selected ones. A button's upper-case text is
 * the only record of its tag, so tags are recovered by lower-casing it and must be lower case to
 * match. Clicks update selectedTags and report the whole list, while setSelectedTags changes it
 * silently. Call setSelectedTags after setTags, since new buttons start switched off.
 */
#include "ui/presets/CategoriesSelector.h"

#include "ui/theme/Palette.h"

void CategoriesSelector::setTags (const juce::StringArray& tags)
{
    // Destroys the old buttons but leaves selectedTags as it is.
    buttons.clear();

    for (const auto& tag : tags)
    {
        auto button = std::make_unique<juce::TextButton> (tag.toUpperCase());
        button->setClickingTogglesState (true);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::background).brighter (0.04f));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::accentBlue));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
        auto* raw = button.get();
        // The raw pointer cannot outlive its button, because the button itself owns this callback.
        button->onClick = [this, raw] { buttonToggled (*raw); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    // New buttons have no bounds yet, and the component's own size has not changed to trigger a
    // layout.
    resized();
}

void CategoriesSelector::setSelectedTags (const juce::StringArray& tags)
{
    for (auto& button : buttons)
        button->setToggleState (tags.contains (button->getButtonText().toLowerCase()), juce::dontSendNotification);

    // Tags without a button are kept too and stay in later reports.
    selectedTags = tags;
}

void CategoriesSelector::buttonToggled (juce::TextButton& button)
{
    const auto tag = button.getButtonText().toLowerCase();

    if (button.getToggleState())
        selectedTags.add (tag);
    else
        selectedTags.removeString (tag);

    if (delegate != nullptr)
        delegate->tagsChanged (selectedTags);
}

void CategoriesSelector::resized()
{
    if (buttons.empty())
        return;

    const float width = (float) getWidth();
    const float height = (float) getHeight();
    // Width follows text length; the extra 1 is padding, so short tags are not squeezed.
    const auto weightOf = [] (const juce::TextButton& b) { return (float) b.getButtonText().length() + 1.0f; };

    if (singleRow)
    {
        float totalWeight = 0.0f;
        for (auto& b : buttons)
            totalWeight += weightOf (*b);

        float x = 0.0f;
        for (auto& b : buttons)
        {
            // Shares the full width by weight: at width 280, texts of 4 and 8 letters weigh 5 and
            // 9 and get 100 and 180.
            const float w = weightOf (*b) / totalWeight * width;
            b->setBounds ((int) x, 0, (int) w, (int) height);
            x += w;
        }
        return;
    }

    // Fixed-size buttons fill rows left to right; a row ends before a button would reach the edge.
    std::vector<std::vector<std::pair<juce::TextButton*, float>>> rows (1);
    float rowWidth = 0.0f;
    for (auto& b : buttons)
    {
        // A weight of 9.5 takes a third of the width: at width 300, a 4 letter tag gets about 52.
        const float w = weightOf (*b) / 9.5f * width / 3.0f;
        // The first button of a row is accepted even if it is too wide, so no row stays empty.
        if (!rows.back().empty() && rowWidth + w >= width)
        {
            rows.emplace_back();
            rowWidth = 0.0f;
        }
        rows.back().emplace_back (b.get(), w);
        rowWidth += w;
    }

    const float rowHeight = height / (float) rows.size();
    for (size_t k = 0; k < rows.size(); ++k)
    {
        float used = 0.0f;
        for (auto& [button, w] : rows[k])
            used += w;

        // Centres each row in the width it leaves unused.
        float x = (width - used) * 0.5f;
        const float y = (float) k * height / (float) rows.size();
        for (auto& [button, w] : rows[k])
        {
            button->setBounds ((int) x, (int) y, (int) w, (int) rowHeight);
            x += w;
        }
    }
}
