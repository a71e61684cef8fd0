/*
 * Ties a toggle button to a state parameter through a button attachment and draws it with a look
 * the container owns. Accent colour and disabled state live both in the base class and in the
 * look, so the setters update both before repainting.
 */
#include "ui/containers/OnOffContainer.h"

OnOffContainer::OnOffContainer (const ParameterBase* parameterToShow, const juce::String& captionText,
                                std::vector<std::string> itemLabels)
    : UIContainer (parameterToShow, captionText)
{
    // With any other number of labels the look keeps its own texts.
    if (itemLabels.size() == 2)
    {
        look.offText = juce::String::fromUTF8 (itemLabels[0].c_str());
        look.onText = juce::String::fromUTF8 (itemLabels[1].c_str());
    }
    look.accentColour = colour.getARGB();
    look.disabled = disabled;
    button.setLookAndFeel (&look);
    addAndMakeVisible (button);
}

OnOffContainer::~OnOffContainer()
{
    // The attachment goes first because it refers to the button. The button must then release the
    // look, which is declared after it and so is destroyed before it.
    attachment.reset();
    button.setLookAndFeel (nullptr);
}

void OnOffContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    if (auto* stateParameter = findStateParameter (state))
        attachment = std::make_unique<juce::ButtonParameterAttachment> (*stateParameter, button, state.undoManager);
}

void OnOffContainer::setColour (uint32_t argb)
{
    UIContainer::setColour (argb);
    look.accentColour = argb;
    button.repaint();
}

void OnOffContainer::setDisabled (bool shouldBeDisabled)
{
    UIContainer::setDisabled (shouldBeDisabled);
    look.disabled = shouldBeDisabled;
    button.repaint();
}

void OnOffContainer::resized()
{
    UIContainer::resized();

    const auto left = horizontalMargin (marginLeft);
    const auto right = horizontalMargin (marginRight);
    const auto top = verticalMargin (marginTop);
    const auto bottom = verticalMargin (marginBottom);
    const auto width = (float) getWidth();
    const auto baseHeight = (float) (getHeight() - labelHeight);
    // Example for a square without margins, 90 wide and 100 high with a label of 20: b and c are
    // 30, x is (90 - 30) / 2 = 30 and y is (80 - 30) / 2 + 20 = 45.
    const auto b = square ? width / 3.0f : width;
    const auto c = square ? width / 3.0f : baseHeight;

    button.setBounds ((int) (left + (width - b) * 0.5f), (int) ((baseHeight - c) * 0.5f + (float) labelHeight + top),
                      (int) (b - (left + right)), (int) (c - (top + bottom)));
}
