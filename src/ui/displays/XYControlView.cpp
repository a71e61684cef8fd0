/*
 * Turns mouse positions into two parameter values and draws the pad. A left press opens an undo
 * transaction and a change gesture on both parameters, move() writes the values during the drag,
 * and the release closes the gestures. Positions are atomics because parameter changes may arrive
 * from other threads; those changes only raise the dirty flag, which refresh() turns into a
 * repaint.
 */
#include "ui/displays/XYControlView.h"

#include "ui/theme/UIMetrics.h"

void XYControlView::refresh()
{
    // Reading and clearing are one atomic step, so a change that arrives afterwards raises the
    // flag again and is drawn on the next tick.
    if (dirty.exchange (false))
        repaint();
}

void XYControlView::setFromNormalised (float position, juce::RangedAudioParameter* parameter, const RangeInfo& range)
{
    // In a range of 100 to 500, position 0.25 gives 200.
    setPlainValue (parameter, range.min + (range.max - range.min) * position);
}

void XYControlView::setPlainValue (juce::RangedAudioParameter* parameter, float plain)
{
    if (parameter == nullptr)
        return;

    // The pad maps its axis linearly, but the parameter's own range may be skewed or stepped.
    // Plain values are therefore compared, and the host's 0...1 value comes from that range.
    const auto& stateRange = parameter->getNormalisableRange();
    const float current = stateRange.convertFrom0to1 (parameter->getValue());

    if (plain != current)
        parameter->setValueNotifyingHost (stateRange.convertTo0to1 (stateRange.snapToLegalValue (plain)));
}

// A range without width gives 0 instead of a division by zero. The result is not limited: a value
// outside the range gives a position outside 0...1.
void XYControlView::normalise (float value, float* position, const RangeInfo& range)
{
    *position = (range.max != range.min) ? (value - range.min) / (range.max - range.min) : 0.0f;
}

void XYControlView::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    dirty = true;
}

void XYControlView::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    dirty = true;
}

void XYControlView::mouseDown (const juce::MouseEvent& e)
{
    // Leaves dragging false, so the drag and release that follow a right press are ignored too.
    if (e.mods.isRightButtonDown())
        return;

    // Everything one drag changes is undone in one step.
    if (valueTreeState != nullptr && valueTreeState->undoManager != nullptr)
        valueTreeState->undoManager->beginNewTransaction();

    // The gestures must be open before move() sends the first value to the host.
    beginGestures();
    dragging = true;
    move (e);
}

void XYControlView::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || !dragging)
        return;

    move (e);
}

void XYControlView::mouseUp (const juce::MouseEvent& e)
{
    // A drag under way is still finished here, even with the right button down, so that its
    // gestures get closed.
    if (e.mods.isRightButtonDown() && !dragging)
        return;

    // A pad that does not hold its position springs back to the minimum of both ranges. This
    // happens before endGestures(), so the return belongs to the same gesture.
    if (!keepOnRelease)
    {
        xValue = 0.0f;
        yValue = 0.0f;
        setFromNormalised (0.0f, xParameter, xRange);
        setFromNormalised (0.0f, yParameter, yRange);
        repaint();
    }

    dragging = false;
    endGestures();
}

void XYControlView::move (const juce::MouseEvent& e)
{
    // At least 1, so a pad without a size causes no division by zero.
    const float w = juce::jmax (1.0f, (float) getWidth());
    const float h = juce::jmax (1.0f, (float) getHeight());
    // A drag can leave the pad, hence the limits. Screen y grows downwards and is flipped: on a
    // pad of 200 by 100, the point (50, 25) gives x 0.25 and y 0.75.
    const float x = juce::jlimit (0.0f, 1.0f, e.position.x / w);
    const float y = juce::jlimit (0.0f, 1.0f, 1.0f - e.position.y / h);

    xValue = x;
    yValue = y;
    setFromNormalised (x, xParameter, xRange);
    setFromNormalised (y, yParameter, yRange);
    repaint();
}

// Hosts record automation only between a parameter's begin and end of gesture.
void XYControlView::beginGestures()
{
    // The flag keeps begin and end calls paired when either method is called twice.
    if (gesturesOpen)
        return;
    if (xParameter != nullptr)
        xParameter->beginChangeGesture();
    if (yParameter != nullptr)
        yParameter->beginChangeGesture();
    gesturesOpen = true;
}

void XYControlView::endGestures()
{
    if (!gesturesOpen)
        return;
    if (xParameter != nullptr)
        xParameter->endChangeGesture();
    if (yParameter != nullptr)
        yParameter->endChangeGesture();
    gesturesOpen = false;
}

void XYControlView::drawOutline (juce::Graphics& g) const
{
    g.setColour (juce::Colours::white);
    g.drawRect (getLocalBounds().toFloat(), 0.5f * UIMetrics::lineThickness());
}

void XYControlView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float x = xValue.load();
    const float y = yValue.load();
    const float line = UIMetrics::lineThickness();

    if (!handleOnlyWhileDragging || dragging)
    {
        if (tintBackground)
        {
            g.fillAll (colour.withAlpha (0.7f * x));
            g.fillAll (juce::Colours::white.withAlpha (0.7f * y));
        }

        if (showHandle)
        {
            const float d = line * (hover ? 14.0f : 12.0f);
            // Keeps the whole handle inside the pad: with a diameter of 12 on a width of 100, the
            // centre stays between 6 and 94. The inner jmax stops the upper limit from falling
            // below the lower one on a pad smaller than the handle.
            const float cx = juce::jlimit (d / 2.0f, juce::jmax (d / 2.0f, w - d / 2.0f), w * x);
            const float cy = juce::jlimit (d / 2.0f, juce::jmax (d / 2.0f, h - d / 2.0f), (1.0f - y) * h);

            if (!tintBackground)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 76));
                g.drawLine (0.0f, cy, w, cy, line);
                g.drawLine (cx, 0.0f, cx, h, line);
            }

            g.setColour (juce::Colours::white);
            g.fillEllipse (cx - d / 2.0f, cy - d / 2.0f, d, d);
            g.setColour (colour);
            // The coloured disc covers 90 % of the white one, which leaves a thin white ring.
            const float inner = 0.9f * d;
            g.fillEllipse (cx - inner / 2.0f, cy - inner / 2.0f, inner, inner);
        }
    }

    drawOutline (g);
}
