/*
 * Manages a fixed set of rows that are created once and reused for each request. showRequests()
 * pairs the requests with parameters of the state, lays out as many rows as it found and fills
 * them; a row that is done calls editingFinished(), which hides the whole panel.
 */
#include "ui/editor/ControlEditorOverlay.h"

#include "params/Parameter.h"

ControlEditorOverlay::ControlEditorOverlay (int numRows)
{
    for (int i = 0; i < numRows; ++i)
    {
        auto row = std::make_unique<ControlEditorParameter>();
        row->delegate = this;
        addChildComponent (*row);
        rows.push_back (std::move (row));
    }
}

void ControlEditorOverlay::showRequests (juce::AudioProcessorValueTreeState& state,
                                         const std::vector<ControlEditorRequest>& requests)
{
    std::vector<std::pair<juce::RangedAudioParameter*, ControlEditorRequest>> found;
    for (const auto& request : requests)
    {
        if (request.parameter == nullptr || found.size() == rows.size())
            continue;
        if (auto* adapter = state.getParameter (juce::String::fromUTF8 (request.parameter->id.c_str())))
            found.emplace_back (adapter, request);
    }
    if (found.empty())
        return;

    // Replaced only now, so a call that finds no parameter leaves the current panel as it was.
    entries = std::move (found);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setVisible (i < entries.size());
    // Called directly because the number of rows may have changed while the overlay's size has
    // not.
    resized();
    setVisible (true);
    toFront (true);
    // Each setRequest() takes the keyboard focus, so going backwards leaves it in the first row.
    // The rows must be visible by then.
    for (auto i = entries.size(); i-- > 0;)
        rows[i]->setRequest (entries[i].first, entries[i].second);
}

void ControlEditorOverlay::editingFinished()
{
    setVisible (false);
}

void ControlEditorOverlay::paint (juce::Graphics& g)
{
    if (entries.empty())
        return;
    g.setColour (juce::Colour (0xff003d52));
    g.fillRoundedRectangle (getPanelBounds().toFloat(), 0.015f * (float) panelHeight);
}

void ControlEditorOverlay::resized()
{
    if (entries.empty())
        return;

    const auto n = (int) entries.size();
    const auto w = getWidth(), h = getHeight();
    // At 1000 by 400, two rows give a panel at (200, 140) of 600 by 120, with 300 for each row;
    // one row gives a panel 200 wide at x 400.
    panelY = (int) (0.35 * h);
    panelHeight = h - 2 * panelY;
    panelX = (int) ((0.4 / n) * w);
    panelWidth = w - 2 * panelX;
    for (int i = 0; i < n && i < (int) rows.size(); ++i)
        rows[(size_t) i]->setBounds ((int) (panelX + i * panelWidth / n), panelY, panelWidth / n, panelHeight);
}
