#include "ui/editor/FilterEditor.h"

#include "ui/containers/RadioContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/design/FilterDesign.h"

namespace
{
namespace Index
{
constexpr int frequency = 0, inputGain = 2, sensibility = 3, filterType = 4, envelopeMeter = 8, lfoWaveform = 11,
              lfoMeter = 16, doubleFilter = 17, outputGain = 18, effectDryWet = 19;
}
} // namespace

FilterEditor::FilterEditor (PluginProcessor& processorToShow)
    : Editor (processorToShow, new FilterDesign(), new ContainerBuilder())
{
    using namespace Index;

    for (auto index : { envelopeMeter, lfoMeter, frequency, filterType, doubleFilter, lfoWaveform })
        hideCaption (index);

    for (auto index : { inputGain, sensibility, outputGain, effectDryWet })
        if (auto* slider = dynamic_cast<SliderContainer*> (getContainer (index)))
        {
            slider->narrow = true;
            slider->resized();
        }

    for (auto index : { filterType, lfoWaveform })
        if (auto* radio = dynamic_cast<RadioContainer*> (getContainer (index)))
            radio->look.iconMode = true;
    if (auto* radio = dynamic_cast<RadioContainer*> (getContainer (filterType)))
    {
        radio->horizontal = true;
        radio->resized();
    }
}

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

