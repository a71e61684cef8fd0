/*
 * Shows a parameter as exclusive buttons and carries changes both ways. A click runs
 * buttonClicked(), which turns the index into a normalised value and notifies the host. A
 * parameter change runs parameterChanged(), which leaves the index in atomics for timerTick() to
 * show. attach() registers the listener and the destructor removes it, so the state must outlive
 * the container.
 */
#include "ui/containers/RadioContainer.h"

#include "params/Parameter.h"
#include "ui/theme/UIMetrics.h"

RadioContainer::RadioContainer (const ParameterBase* parameterToShow, const juce::String& captionText,
                                std::vector<std::string> itemLabels)
    : UIContainer (parameterToShow, captionText)
{
    needsTimerTick = true;
    look.accentColour = colour.getARGB();
    look.disabled = disabled;

    std::vector<juce::String> texts;
    for (const auto& label : itemLabels)
        texts.push_back (juce::String::fromUTF8 (label.c_str()));
    // Without labels the parameter names its own integer steps: a range of 0 to 3 gives four
    // buttons. If it isn't a Parameter either, the group stays empty.
    if (texts.empty())
        if (const auto* ranged = dynamic_cast<const Parameter*> (parameterToShow))
            for (int value = (int) ranged->minimum; value <= (int) ranged->maximum; ++value)
                texts.push_back (juce::String::fromUTF8 (ranged->valueToText ((float) value).c_str()));

    for (size_t i = 0; i < texts.size(); ++i)
    {
        auto button = std::make_unique<juce::ToggleButton> (texts[i]);
        button->setRadioGroupId (1);
        button->setLookAndFeel (&look);
        button->onClick = [this, i] { buttonClicked (i); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }
}

RadioContainer::~RadioContainer()
{
    // valueTreeState is set only once attach() has registered the listener. Removing it here stops
    // callbacks into a destroyed container.
    if (valueTreeState != nullptr && parameter != nullptr)
        valueTreeState->removeParameterListener (juce::String::fromUTF8 (parameter->id.c_str()), this);
    // The look is declared after the buttons and so dies before them; they must let go of it
    // first.
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void RadioContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    adapter = findStateParameter (state);
    if (adapter == nullptr)
        return;
    const auto id = adapter->paramID;
    state.addParameterListener (id, this);
    valueTreeState = &state;
    // Sends the current value down the normal change path, so the first tick selects the right
    // button.
    if (auto* value = state.getRawParameterValue (id))
        parameterChanged (id, value->load());
}

void RadioContainer::parameterChanged (const juce::String&, float newValue)
{
    const auto count = (int) buttons.size();
    // With five buttons, a normalised 0.5 becomes round(0.5 * 4) = 2; otherwise the value itself
    // is the index, with its fraction cut off.
    const auto index = normalisedIndex ? juce::roundToInt (newValue * (float) (count - 1)) : (int) newValue;
    // The index is written before the flag, and timerTick() reads them in the opposite order, so a
    // raised flag guarantees an index at least that recent. Several changes between ticks collapse
    // into the last.
    pendingIndex.store (index);
    pending.store (true);
}

void RadioContainer::buttonClicked (size_t index)
{
    if (valueTreeState != nullptr && valueTreeState->undoManager != nullptr)
        valueTreeState->undoManager->beginNewTransaction();
    // A button switched off by its radio group can also report a click; its toggle state is then
    // false, so only the newly chosen button writes the parameter.
    if (! buttons[index]->getToggleState() || adapter == nullptr)
        return;

    const auto count = buttons.size();
    // The reverse of parameterChanged(): index 2 of five gives 2 / 4 = 0.5. The count test avoids
    // dividing by zero with a single button.
    const auto value = normalisedIndex && count > 1 ? (float) index / (float) (count - 1) : (float) index;
    const auto normalised = adapter->convertTo0to1 (value);
    if (normalised == adapter->getValue())
        return;
    adapter->beginChangeGesture();
    adapter->setValueNotifyingHost (normalised);
    adapter->endChangeGesture();
}

void RadioContainer::setColour (uint32_t argb)
{
    UIContainer::setColour (argb);
    look.accentColour = argb;
    for (auto& button : buttons)
        button->repaint();
}

void RadioContainer::setDisabled (bool shouldBeDisabled)
{
    UIContainer::setDisabled (shouldBeDisabled);
    look.disabled = shouldBeDisabled;
    for (auto& button : buttons)
        button->repaint();
}

void RadioContainer::timerTick()
{
    if (! pending.exchange (false))
        return;
    const auto index = pendingIndex.load();
    // An index without a button leaves the selection as it was. No notification is sent, so
    // showing a change doesn't write it back to the parameter.
    if (index >= 0 && index < (int) buttons.size())
        buttons[(size_t) index]->setToggleState (true, juce::dontSendNotification);
}

void RadioContainer::resized()
{
    UIContainer::resized();

    const auto n = (int) buttons.size();
    if (n == 0)
        return;

    const auto lineThickness = UIMetrics::lineThickness();
    const auto spacing = 0.5f * lineThickness;
    const auto left = horizontalMargin (marginLeft);
    const auto right = horizontalMargin (marginRight);
    const auto top = verticalMargin (marginTop);
    const auto bottom = verticalMargin (marginBottom);
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto label = (float) labelHeight;

    float bw, bh;
    if (horizontal)
    {
        // The gaps come off before the width is shared: 302 wide, no margins, three buttons and a
        // spacing of 1 give (302 - 2) / 3 = 100, at x = 0, 101 and 202.
        bw = (width - (left + right) - (float) (n - 1) * spacing) / (float) n;
        bh = height - label - (top + bottom);
    }
    else
    {
        bw = width - (left + right);
        if (narrow)
            bw -= label - 6.0f * lineThickness;
        bh = (height - label - (top + bottom) - (float) (n - 1) * spacing) / (float) n;
    }

    for (int r = 0; r < n; ++r)
    {
        const auto x = horizontal ? (float) r * bw + (float) r * spacing + left : (width - bw) * 0.5f;
        const auto y = horizontal ? top + label : top + label + (float) r * bh + (float) r * spacing;
        buttons[(size_t) r]->setBounds ((int) x, (int) y, (int) bw, (int) bh);
    }
}
