/*
 * Holds what the parameter containers share: caption, colour, disabled state, edge marks and the
 * right-click that asks the delegate for a control editor. Subclasses extend setColour(),
 * setDisabled() and resized() by calling these versions first. For resized() that order matters,
 * because it sets labelHeight, from which they place their controls.
 */
#include "ui/containers/UIContainer.h"

#include "params/Parameter.h"
#include "ui/theme/UIMetrics.h"
#include "ui/theme/IconPath.h"
#include "ui/theme/SharedTypeface.h"

UIContainer::UIContainer (const ParameterBase* parameterToShow, const juce::String& captionText)
    : parameter (parameterToShow)
    , caption (captionText.toUpperCase())
{
    captionLabel.setText (caption, juce::dontSendNotification);
    captionLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (captionLabel);

    // Right-clicks anywhere inside count: on the bare margins around the control
    // (the container's own presses) and on the control and caption inside.
    setInterceptsMouseClicks (true, true);
    addMouseListener (&childPresses, true);
}

UIContainer::~UIContainer()
{
    // The forwarder is a member, so it is unregistered before it is destroyed.
    removeMouseListener (&childPresses);
}

void UIContainer::ChildPressForwarder::mouseDown (const juce::MouseEvent& event)
{
    // The container's own presses reach this listener too, but mouseDown() already gets them
    // directly; forwarding them would request the editor twice.
    if (event.eventComponent != &owner)
        owner.mouseDown (event);
}

void UIContainer::setColour (uint32_t argb)
{
    colour = juce::Colour (argb);
    repaint();
}

void UIContainer::setDisabled (bool shouldBeDisabled)
{
    disabled = shouldBeDisabled;
    repaint();
}

void UIContainer::timerTick()
{
    repaint();
}

float UIContainer::computeLabelHeight() const
{
    return showLabel ? 1.2f * UIMetrics::baseFontHeight() : 0.0f;
}

float UIContainer::horizontalMargin (bool flag) const
{
    return flag ? UIMetrics::margin() : 0.0f;
}

float UIContainer::verticalMargin (bool flag) const
{
    // Twice the horizontal margin.
    return flag ? 2.0f * UIMetrics::margin() : 0.0f;
}

juce::String UIContainer::getRequestTitle() const
{
    // The caption wins when there is one; without a parameter the title may be empty.
    if (caption.isNotEmpty() || parameter == nullptr)
        return caption;

    const auto id = juce::String::fromUTF8 (parameter->id.c_str());
    juce::String title;
    for (int i = 0; i < id.length(); ++i)
    {
        const auto c = id[i];
        // Splits the id before each capital: "filterCutoff" becomes "FILTER CUTOFF", while
        // "LFORate" becomes "L F O RATE". The index test prevents a leading space.
        if (i > 0 && juce::CharacterFunctions::isUpperCase (c))
            title << ' ';
        title << c;
    }
    return title.toUpperCase();
}

void UIContainer::mouseDown (const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr || parameter == nullptr)
        return;

    ControlEditorRequest request;
    request.title = getRequestTitle();
    // Null when the parameter isn't a Parameter; the request is still sent.
    request.parameter = dynamic_cast<const Parameter*> (parameter);
    delegate->controlEditorRequested ({request});
}

void UIContainer::paint (juce::Graphics& g)
{
    const auto lineThickness = UIMetrics::lineThickness();
    // Missing entries count as no mark, so an empty list draws none.
    const bool leftMark = edgeMarks.size() > 0 && edgeMarks[0];
    const bool rightMark = edgeMarks.size() > 1 && edgeMarks[1];
    if (leftMark || rightMark)
    {
        // Halfway down the area below the caption: height 100 and label 20 give 20 + 40 = 60.
        const auto y = (float) labelHeight + (float) (getHeight() - labelHeight) * 0.5f;
        const auto length = 0.8f * UIMetrics::margin();
        const auto width = (float) getWidth();
        juce::Path marks;
        if (leftMark)
        {
            marks.startNewSubPath (0.0f, y);
            marks.lineTo (length, y);
        }
        if (rightMark)
        {
            marks.startNewSubPath (width, y);
            marks.lineTo (width - length, y);
        }
        g.setColour (colour);
        g.strokePath (marks, juce::PathStrokeType (1.5f * lineThickness, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }

    if (captionIcon != nullptr)
    {
        const auto icon = captionIcon->getPath (0.0f, 0.0f, (float) getWidth(), (float) labelHeight);
        if (!icon.isEmpty())
        {
            g.setColour (juce::Colours::white);
            g.strokePath (icon, juce::PathStrokeType (lineThickness, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }
    }
}

void UIContainer::resized()
{
    if (!showLabel)
    {
        // A zero height lets subclasses use the same formulas and fill the whole container when
        // the caption is hidden.
        labelHeight = 0;
        captionLabel.setBounds (0, 0, getWidth(), 0);
        return;
    }
    // The height is cut to whole pixels before the font is derived from it: a label of 18 gets a
    // font height of 14.4.
    labelHeight = (int) computeLabelHeight();
    captionLabel.setBounds (0, 0, getWidth(), labelHeight);
    captionLabel.setFont (SharedTypeface::font ((float) labelHeight * 0.8f));
}

juce::RangedAudioParameter* UIContainer::findStateParameter (juce::AudioProcessorValueTreeState& state) const
{
    if (parameter == nullptr)
        return nullptr;
    // An id the state doesn't know gives null, so callers must test the result before attaching.
    return state.getParameter (juce::String::fromUTF8 (parameter->id.c_str()));
}
