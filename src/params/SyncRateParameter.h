#pragma once

#include "params/Parameter.h"
#include "params/SyncRate.h"

#include <vector>

/** A tempo-synced rate: its value is an index into rates, and its text is the
    musical length ("4bars", "1bar", "3/16").

    In rate mode 0 it is a stepped integer whose changes reach the kernel as
    numerator / denominator; in rate mode 1 it is smoothed over the lengths in
    choiceValues. */
class SyncRateParameter : public Parameter
{
public:
    /** defaultRate must be one of rates; otherwise the default is index 0. */
    SyncRateParameter (int index, std::string id, const ParameterTemplate& source, std::vector<SyncRate> rates,
                       int rateMode, SyncRate defaultRate);

    ~SyncRateParameter() override = default;

    std::string valueToText (float value, int maximumLength = 0) const override;

    /** The rate at a value rounded to the nearest index and clamped to the table. */
    SyncRate rateAt (float value) const noexcept;

    const std::vector<SyncRate> rates;
};
