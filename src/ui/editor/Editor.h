#pragma once

#include "ui/containers/ContainerBuilder.h"
#include "ui/containers/UIContainerDelegate.h"
#include "ui/design/PluginDesign.h"
#include "ui/editor/ControlEditorOverlay.h"
#include "ui/editor/PageSelector.h"
#include "ui/editor/PageSelectorDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

class PluginProcessor;

/**
    The plug-in's window, built entirely from a PluginDesign: one container per
    described parameter placed into the design's sections, the header bar, the
    control editor overlay and, for several pages, a page selector.

    Parameter changes may arrive on the audio thread; the listener only stores
    the values the design's rules need and marks them dirty. All component work
    happens on the message thread in the timer, which applies the rules and lets
    containers refresh themselves.

    The window keeps the design's aspect ratio between the design's zoom limits,
    and its size lives in the processor, so reopening the editor restores it.
*/
class Editor : public juce::AudioProcessorEditor,
               public juce::AudioProcessorValueTreeState::Listener,
               public UIContainerDelegate,
               public PageSelectorDelegate,
               public juce::Timer
{
public:
    /** Takes ownership of design and builder (the builder is deleted once all containers are built). */
    Editor (PluginProcessor& processor, PluginDesign* design, ContainerBuilder* builder);
    ~Editor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void timerCallback() override;
    void pageSelected (int index) override;
    void controlEditorRequested (std::vector<ControlEditorRequest> requests) override;

    /** The opening width: the preferred width, or 80 % of the display's usable width when that is less. */
    static float computeOpeningWidth (int preferredWidth, int displayWidth);
    /** The opening height for an opening width: the design's aspect ratio kept. */
    static float computeOpeningHeight (float openingWidth, int preferredWidth, int preferredHeight);

    /** The container of a parameter index, or null when it has none. */
    UIContainer* getContainer (int parameterIndex) const;

    /** The rules are evaluated on the timer; this applies every dirty rule now. */
    void applyRules();

    std::map<int, UIContainer*> containers;
    PluginProcessor& pluginProcessor;
    std::unique_ptr<PluginDesign> design;
    std::unique_ptr<ControlEditorOverlay> controlEditorOverlay;
    std::unique_ptr<PageSelector> pageSelector;
    bool initialised = false;
    /** The design's rules, fetched once; the editor deletes them. */
    std::vector<EnableRule*> enableRules;
    std::vector<SwitchRule*> switchRules;

private:
    /** Where a parameter's value goes for the rules: filled at construction so the listener never allocates. */
    struct RuleInput
    {
        juce::String parameterId;
        RelaxedAtomic<int>* currentValue;
        RelaxedAtomic<bool>* dirty;
    };

    void buildContainers (ContainerBuilder& builder);
    void collectRuleInputs();
    void initialiseRules();
    void setInitialSize();

    std::vector<RuleInput> ruleInputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
