/*
 * Ties a slider to its state parameter through an attachment and separately polls the engine's
 * live value. attach() makes the binding and remembers the processor; timerTick() copies a changed
 * live value into the look and repaints. The live value goes only to the look, so the slider's own
 * value and the parameter stay untouched by it.
 */
#include "ui/containers/SliderContainer.h"

#include "params/Parameter.h"
#include "processor/PluginProcessor.h"
#include "ui/theme/UIMetrics.h"

SliderContainer::SliderContainer (const ParameterBase* parameterToShow, const juce::String& captionText,
                                  std::vector<std::string> itemLabels)
    : UIContainer (parameterToShow, captionText)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 78, 30);
    needsTimerTick = false;
    look.accentColour = colour.getARGB();
    look.parameter = dynamic_cast<const Parameter*> (parameterToShow);
    look.itemLabels = std::move (itemLabels);
    slider.setLookAndFeel (&look);
    addAndMakeVisible (slider);
}

SliderContainer::~SliderContainer()
{
    // The attachment refers to the slider, so it goes first. The look is declared after the slider
    // and is destroyed before it, hence the release.
    attachment.reset();
    slider.setLookAndFeel (nullptr);
}

void SliderContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    if (auto* stateParameter = findStateParameter (state))
        attachment = std::make_unique<juce::SliderParameterAttachment> (*stateParameter, slider, state.undoManager);
    processor = &state.processor;
    findLiveValues();
    if (liveValue != nullptr)
        needsTimerTick = true;
}

void SliderContainer::setColour (uint32_t argb)
{
    UIContainer::setColour (argb);
    look.accentColour = argb;
    // The look caches its paths, so each change to what it draws clears them before the repaint.
    look.clearCachedPaths();
    slider.repaint();
}

void SliderContainer::setDisabled (bool shouldBeDisabled)
{
    UIContainer::setDisabled (shouldBeDisabled);
    look.disabled = shouldBeDisabled;
    look.clearCachedPaths();
    slider.repaint();
}

void SliderContainer::timerTick()
{
    // Looked up again at each tick, so pointers from an earlier tick aren't relied on.
    findLiveValues();
    if (liveValue == nullptr || liveFlag == nullptr)
        return;
    const auto live = liveValue->load (std::memory_order_relaxed);
    // An unchanged value ends the tick here, which spares the path rebuild and repaint.
    if (live == lastLiveValue)
        return;
    lastLiveValue = live;
    look.liveFlag = liveFlag->load (std::memory_order_relaxed);
    look.liveValue = lastLiveValue;
    look.clearCachedPaths();
    slider.repaint();
}

void SliderContainer::resized()
{
    UIContainer::resized();

    const bool rotary = slider.isRotary();
    // A rotary slider ignores the margin flags and takes all the space below the caption.
    const auto left = rotary ? 0.0f : horizontalMargin (marginLeft);
    const auto right = rotary ? 0.0f : horizontalMargin (marginRight);
    const auto top = rotary ? 0.0f : verticalMargin (marginTop);
    const auto bottom = rotary ? 0.0f : verticalMargin (marginBottom);

    const auto availableWidth = (float) getWidth() - (left + right);
    // A narrow slider 100 wide with a label height of 20 and no margins gets 100 - 20 + 6 = 86
    // pixels, centred at x = 7.
    const auto sliderWidth = narrow ? (int) availableWidth - labelHeight + 6 : (int) availableWidth;
    const auto sliderHeight = (int) ((float) getHeight() - (top + bottom)) - labelHeight;
    slider.setBounds ((getWidth() - sliderWidth) / 2, labelHeight + (int) top, sliderWidth, sliderHeight);
}

void SliderContainer::findLiveValues()
{
    // Reset first, so every early return below reports no live value.
    liveValue = nullptr;
    liveFlag = nullptr;
    auto* pluginProcessor = dynamic_cast<PluginProcessor*> (processor);
    if (pluginProcessor == nullptr || parameter == nullptr || pluginProcessor->kernel == nullptr)
        return;

    // The engine creates its monitor values at its first prepare, so they may appear later.
    const auto& kernel = *pluginProcessor->kernel;
    // A negative index would turn into a huge size_t and fail both size checks. The lists are
    // checked separately, so a value can be found without a flag.
    const auto index = (size_t) parameter->index;
    if (index < kernel.monitorValues.size())
        liveValue = kernel.monitorValues[index].get();
    if (index < kernel.monitorFlags.size())
        liveFlag = kernel.monitorFlags[index].get();
}
