#pragma once

#include "ui/design/RelaxedAtomic.h"

#include <vector>

/** One condition of an enable rule: the named parameter's value must be one of acceptedValues. */
struct EnableCondition
{
    const char* parameterId = "";
    std::vector<int> acceptedValues;
    /** The parameter's last value, rounded toward zero; written by parameter listeners on any thread. */
    RelaxedAtomic<int> currentValue { 0 };
};

/**
    Enables its target controls exactly while every condition holds. The editor
    re-evaluates the rule on its timer when a listener has marked it dirty.
*/
struct EnableRule
{
    std::vector<EnableCondition> conditions;
    /** Parameter indices of the controls enabled or disabled. */
    std::vector<int> targets;
    RelaxedAtomic<bool> dirty { false };

    /** True when every condition's current value is among its accepted values. */
    bool isSatisfied() const;
};
