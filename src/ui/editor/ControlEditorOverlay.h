#pragma once

#include "ui/editor/ControlEditorParameter.h"
#include "ui/containers/Overlay.h"

#include <memory>
#include <utility>
#include <vector>

/**
    The small panel where the user types exact values: one row per requested
    parameter (an XY pad asks for two), side by side in the middle of the editor.
*/
class ControlEditorOverlay : public Overlay, public ControlEditorParameterDelegate
{
public:
    explicit ControlEditorOverlay (int numRows = 2);

    /**
        Shows the rows for the requests whose parameter the value-tree state knows,
        at most one per row. Does nothing when it knows none of them.
    */
    void showRequests (juce::AudioProcessorValueTreeState& state, const std::vector<ControlEditorRequest>& requests);

    void editingFinished() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::vector<std::unique_ptr<ControlEditorParameter>> rows;
    std::vector<std::pair<juce::RangedAudioParameter*, ControlEditorRequest>> entries;
};
