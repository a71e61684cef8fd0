#pragma once

#include "ui/containers/ContainerKind.h"

#include <cstdint>
#include <string>
#include <vector>

/** How one parameter is shown: which control kind, with which caption and item labels. */
struct ControlDescriptor
{
    /** Shown above the control, upper-cased by the container; may be empty. */
    std::string caption;
    /** A ContainerKind code; negative means the parameter gets no control. */
    int kind = ContainerKind::none;
    /** Indices of further parameters the same control edits (an XY pad's second axis). */
    std::vector<int> extraParameters;
    /** Item texts, icon names or step texts, depending on the kind. */
    std::vector<std::string> itemLabels;
    /** Element 0: mark at the left edge; element 1: mark at the right edge. */
    std::vector<bool> edgeMarks { false, false };
    std::vector<float> extraValues;
    /** ARGB; the editor overwrites it with the colour of the section holding the control. */
    uint32_t colour = 0xff000000;
};
