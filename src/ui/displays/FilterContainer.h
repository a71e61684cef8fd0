#pragma once

#include "ui/displays/FilterView.h"
#include "ui/displays/XYControlContainer.h"

/** The filter pad: cutoff (x) and resonance (y) over the drawn filter response. */
class FilterContainer : public XYControlContainer<FilterView>
{
public:
    using XYControlContainer<FilterView>::XYControlContainer;
};
