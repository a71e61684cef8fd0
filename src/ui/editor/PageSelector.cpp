/*
 * Keeps one radio button per page and reports a click to the delegate by the button's index.
 */
#include "ui/editor/PageSelector.h"

// The look is declared after the buttons and so destroyed before them; they must stop referring to
// it first.
PageSelector::~PageSelector()
{
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void PageSelector::setPages (const juce::StringArray& names, int selectedIndex)
{
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
    buttons.clear();

    for (int i = 0; i < names.size(); ++i)
    {
        auto button = std::make_unique<juce::ToggleButton> (names[i]);
        button->setRadioGroupId (1);
        button->setLookAndFeel (&look);
        button->setToggleState (i == selectedIndex, juce::dontSendNotification);
        button->onClick = [this, i] {
            if (delegate != nullptr)
                delegate->pageSelected (i);
        };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }
    resized();
}

void PageSelector::resized()
{
    if (buttons.empty())
        return;
    const auto n = (float) buttons.size();
    // One pixel stays free on each side: a width of 302 with three buttons puts them at 1, 101 and
    // 201, each 100 wide.
    const auto w = getWidth() < 3 ? 0.0f : (float) (getWidth() - 2) / n;
    const auto h = getHeight() < 3 ? 0 : getHeight() - 2;
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds ((int) (1.0f + (float) i * w), 1, (int) w, h);
}
