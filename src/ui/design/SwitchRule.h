#pragma once

#include "ui/design/RelaxedAtomic.h"

#include <vector>

/**
    Shows the controls of group number currentValue and hides those of every other
    group; a value outside the groups hides them all. Controls that stand in for
    each other (RATE and SYNC RATE) are switched this way.
*/
struct SwitchRule
{
    const char* parameterId = "";
    /** Parameter indices, one group per value of the parameter. */
    std::vector<std::vector<int>> groups;
    RelaxedAtomic<bool> dirty { false };
    /** The parameter's last value, rounded toward zero; written by parameter listeners on any thread. */
    RelaxedAtomic<int> currentValue { 0 };
};
