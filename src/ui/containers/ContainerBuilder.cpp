/*
 * Picks the container class from the kind code and hands it the decoded caption and the parameter,
 * cast to the type that class takes. Cast results aren't checked here, so a parameter of another
 * type reaches the container as null and doesn't stop the build.
 */
#include "ui/containers/ContainerBuilder.h"

#include "params/Parameter.h"
#include "params/ParameterUI.h"
#include "ui/containers/ContainerKind.h"
#include "ui/containers/KnobContainer.h"
#include "ui/containers/OnOffContainer.h"
#include "ui/containers/RadioContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/displays/FilterContainer.h"
#include "ui/displays/PeakMeterContainer.h"

UIContainer* ContainerBuilder::build (const ParameterBase* parameter, std::string caption, int kind,
                                      std::vector<const ParameterBase*> extraParameters,
                                      std::vector<std::string> itemLabels, std::vector<float>)
{
    const auto captionText = juce::String::fromUTF8 (caption.c_str());
    // Stays null for a null parameter or one that isn't a Parameter. The peak meter makes its own
    // cast, to ParameterUI.
    const auto* ranged = dynamic_cast<const Parameter*> (parameter);

    switch (kind)
    {
        case ContainerKind::slider:
            return new SliderContainer (ranged, captionText, std::move (itemLabels));
        case ContainerKind::knob:
            return new KnobContainer (ranged, captionText, std::move (itemLabels));
        case ContainerKind::onOff:
            return new OnOffContainer (ranged, captionText, std::move (itemLabels));
        case ContainerKind::radio:
            return new RadioContainer (ranged, captionText, std::move (itemLabels));
        case 1:
            // The second axis is part of the description; a pad without one is a broken design.
            (void) extraParameters.at (0);
            return nullptr;
        // Only a missing second parameter throws; one that is present but isn't a Parameter is
        // passed on as null.
        case 6:
            return new XYControlContainer<XYControlView> (
                ranged, dynamic_cast<const Parameter*> (extraParameters.at (0)), captionText);
        case ContainerKind::filterXYPad:
            return new FilterContainer (ranged, dynamic_cast<const Parameter*> (extraParameters.at (0)), captionText);
        case ContainerKind::peakMeter:
            return new PeakMeterContainer (dynamic_cast<const ParameterUI*> (parameter), captionText);
        // Index 4 demands at least five extra parameters: with four this throws, with five the
        // result is null.
        case 10:
            (void) extraParameters.at (4);
            return nullptr;
        default:
            return nullptr;
    }
}
