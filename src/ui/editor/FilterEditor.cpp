/*
 * Adapts the generic editor to the filter design. The base constructor has already built and sized
 * everything, so this constructor only adjusts finished containers, connects the header to the
 * preset commands and links the pad to its settings. Parameter changes pass through the base and
 * then into atomics of the filter view, while the timer serves presets, the HQ switch and the
 * header before the base tick. The destructor undoes the header's links, because the header
 * outlives this class's own members.
 */
#include "ui/editor/FilterEditor.h"

#include "params/OrvaleFilterParameterList.h"
#include "presets/SettingsFile.h"
#include "processor/EffectProcessor.h"
#include "processor/PluginProcessor.h"
#include "ui/containers/RadioContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/design/FilterDesign.h"
#include "ui/displays/FilterContainer.h"
#include "ui/displays/PeakMeterContainer.h"

namespace
{
using Index = OrvaleFilterParameterList;
} // namespace

// The base class takes ownership of both new objects and has built the containers by the time the
// body runs.
FilterEditor::FilterEditor (PluginProcessor& processorToShow)
    : Editor (processorToShow, new FilterDesign(), new ContainerBuilder())
{
    for (auto index : {Index::EnvelopeMeter, Index::LfoMeter, Index::Frequency, Index::FilterType, Index::DoubleFilter,
                       Index::LfoWaveform})
        hideCaption (index);

    // The cast yields null both for a missing container and for one of another type, so such an
    // index is simply skipped.
    for (auto index : {Index::InputGain, Index::Sensibility, Index::OutputGain, Index::EffectDryWet})
        if (auto* slider = dynamic_cast<SliderContainer*> (getContainer (index)))
        {
            // The slider was already laid out by the base constructor, so the layout has to be run
            // again for the flag to count.
            slider->narrow = true;
            slider->resized();
        }

    for (auto index : {Index::FilterType, Index::LfoWaveform})
        if (auto* radio = dynamic_cast<RadioContainer*> (getContainer (index)))
            radio->look.iconMode = true;
    if (auto* radio = dynamic_cast<RadioContainer*> (getContainer (Index::FilterType)))
    {
        radio->horizontal = true;
        radio->resized();
    }

    if (auto* meter = dynamic_cast<PeakMeterContainer*> (getContainer (Index::EnvelopeMeter)))
    {
        auto& view = meter->getView();
        view.stereo = false;
        view.narrow = true;
        view.bipolar = false;
        view.decibelScale = false;
        view.fillFromBottom = true;
        meter->setShowsKeyMark (true);
    }
    if (auto* meter = dynamic_cast<PeakMeterContainer*> (getContainer (Index::LfoMeter)))
    {
        auto& view = meter->getView();
        view.stereo = true;
        view.narrow = true;
        view.bipolar = true;
        view.decibelScale = false;
        view.fillFromBottom = false;
    }

    // The commands object must exist before it becomes the header's delegate. Browser and About
    // overlay become children of the editor, not of the header, so they can cover the area below
    // the bar; they are added without being made visible.
    if (auto* header = design->header.get())
    {
        presetCommands = std::make_unique<EditorPresetCommands> (pluginProcessor, *header);
        header->setProcessor (&pluginProcessor);
        header->setDelegate (presetCommands.get());
        addChildComponent (header->getBrowser());
        addChildComponent (header->getAboutOverlay());
        presetCommands->editorOpened();
        // During the base constructor the virtual call reached only Editor::resized(), so the two
        // overlays get their bounds here.
        resized();
    }

    if (auto* pad = dynamic_cast<FilterContainer*> (getContainer (Index::Frequency)))
    {
        // Set before the two calls below, which return at once while filterView is null. They
        // supply the starting values, as the listener reports only later changes.
        filterView = &pad->getView();
        if (auto* value = pluginProcessor.valueTreeState.getRawParameterValue ("FilterType"))
            showFilterType (value->load());
        if (auto* value = pluginProcessor.valueTreeState.getRawParameterValue ("DoubleFilter"))
            showFilterCount (value->load());

        // The spectrum switch is the user's, kept with the favourites, never in a state or a preset.
        filterView->setSpectrumShown (SettingsFile::readSwitch (SettingsFile::spectrumKey, true));
        filterView->onAnalyserSwitched = [] (bool on) { SettingsFile::writeSwitch (SettingsFile::spectrumKey, on); };

        // HQ is the instance's (kept in the host's state); the timer keeps the
        // switch in step when a restored state changes it.
        if (auto* effectProcessor = dynamic_cast<EffectProcessor*> (&pluginProcessor))
        {
            filterView->setHighQualityShown (effectProcessor->isHighQuality());
            filterView->onHighQualitySwitched = [effectProcessor] (bool on) { effectProcessor->setHighQuality (on); };
        }
    }
}

FilterEditor::~FilterEditor()
{
    // The header belongs to the design, which the base destructor deletes, whereas presetCommands
    // is destroyed before that. The header must therefore let go of its delegate now, and its two
    // overlays leave the editor while they still exist.
    if (auto* header = design->header.get())
    {
        header->setDelegate (nullptr);
        removeChildComponent (&header->getBrowser());
        removeChildComponent (&header->getAboutOverlay());
    }
}

void FilterEditor::timerCallback()
{
    // Null when the design has no header, since the constructor creates the commands only together
    // with one.
    if (presetCommands != nullptr)
        presetCommands->timerTick();

    if (filterView != nullptr)
        if (auto* effectProcessor = dynamic_cast<EffectProcessor*> (&pluginProcessor))
            filterView->setHighQualityShown (effectProcessor->isHighQuality());

    // A host shows the editor by making it visible inside its own window, which
    // the header is not told about; the timer notices when it is on screen.
    if (auto* header = design->header.get())
        header->startVersionCheckOnceShown();

    // Runs last, so containers tick after preset work and the HQ state are up to date.
    Editor::timerCallback();
}

void FilterEditor::resized()
{
    // The base call comes first because it sets the overlay bounds copied below.
    Editor::resized();
    if (auto* header = design->header.get())
    {
        // The preset overlays cover the same content area as the control editor overlay.
        header->getBrowser().setBounds (controlEditorOverlay->getBounds());
        header->getAboutOverlay().setBounds (controlEditorOverlay->getBounds());
    }
}

void FilterEditor::parameterChanged (const juce::String& parameterId, float newValue)
{
    // The base stores the value for the rules; the pad's own copies are kept separately from them.
    Editor::parameterChanged (parameterId, newValue);

    if (parameterId == "FilterType")
        showFilterType (newValue);
    else if (parameterId == "DoubleFilter")
        showFilterCount (newValue);
}

// Both may run on the audio thread: they only store atomics the pad reads on its next tick.
void FilterEditor::showFilterType (float value)
{
    if (filterView == nullptr)
        return;
    // Rounds to the nearest type and keeps 1 to 3; other values become 0, so 2.0 gives 2 and 4.0
    // gives 0.
    const int type = juce::roundToInt (value);
    filterView->displayedType = (type >= 1 && type <= 3) ? type : 0;
    filterView->dirty = true;
}

// The switch is rounded before the test: 0.4 counts as off and gives one filter, 1.0 gives two.
void FilterEditor::showFilterCount (float value)
{
    if (filterView == nullptr)
        return;
    filterView->displayedFilterCount = juce::roundToInt (value) != 0 ? 2 : 1;
    filterView->dirty = true;
}

// Setting the label height to 0 as well as hiding the label hands its space to the control, once
// resized() has run the layout again. Indices without a container are ignored.
void FilterEditor::hideCaption (int parameterIndex)
{
    if (auto* container = getContainer (parameterIndex))
    {
        container->showLabel = false;
        container->labelHeight = 0;
        container->captionLabel.setVisible (false);
        container->resized();
    }
}
