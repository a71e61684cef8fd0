/*
 * Tests a rule by looking up each condition's last value in its accepted list.
 */
#include "ui/design/EnableRule.h"

#include <algorithm>

bool EnableRule::isSatisfied() const
{
    // No conditions gives true; an empty accepted list gives false.
    return std::all_of (conditions.begin(), conditions.end(), [] (const EnableCondition& condition) {
        const int value = condition.currentValue;
        return std::find (condition.acceptedValues.begin(), condition.acceptedValues.end(), value)
               != condition.acceptedValues.end();
    });
}
