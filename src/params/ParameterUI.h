#pragma once

#include "params/ParameterBase.h"

/** A value only the editor shows (a meter): no range, not a host parameter,
    never stored in the state or in presets. The kernel publishes its live
    values through its monitor values. */
class ParameterUI : public ParameterBase
{
public:
    using ParameterBase::ParameterBase;
};
