#pragma once

#include "ui/containers/UIContainer.h"

#include <string>
#include <vector>

/**
    Turns one control description into its container. Knows the slider, knob,
    on/off and radio kinds; the filter XY pad and the meter kinds get their
    containers from the display code, and every other kind yields no container.
*/
class ContainerBuilder
{
public:
    virtual ~ContainerBuilder() = default;

    /**
        A new container the caller owns, or null for a kind without one. Kinds
        that show a second axis need at least one extra parameter; a design that
        gives none is broken, and the builder then throws std::out_of_range
        instead of building.
    */
    virtual UIContainer* build (const ParameterBase* parameter, std::string caption, int kind,
                                std::vector<const ParameterBase*> extraParameters, std::vector<std::string> itemLabels,
                                std::vector<float> extraValues);
};
