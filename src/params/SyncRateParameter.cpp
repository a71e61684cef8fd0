/*
 * Turns a table of musical lengths into a parameter whose value is a table index. The constructor
 * adapts the given template and looks up the default's index; rateAt turns a value back into a
 * length, which valueToText prints.
 */
#include "params/SyncRateParameter.h"

#include "params/ParameterKind.h"

#include <algorithm>
#include <cmath>

namespace
{
ParameterTemplate makeSyncRateTemplate (const ParameterTemplate& source, int rateMode)
{
    ParameterTemplate result;
    result.minimum = source.minimum;
    result.maximum = source.maximum;
    result.kind = ParameterKind::integer;
    result.flags = source.flags;
    result.dspScale = 1.0f;

    if (rateMode == 0)
        result.flags |= ParameterFlags::stepped;
    else
        result.choiceValues = source.choiceValues;

    return result;
}

// Both numbers must match: 2/4 is not found as 1/2, although the lengths are equal.
float defaultIndex (const std::vector<SyncRate>& rates, SyncRate defaultRate)
{
    for (size_t i = 0; i < rates.size(); ++i)
        if (rates[i].numerator == defaultRate.numerator && rates[i].denominator == defaultRate.denominator)
            return static_cast<float> (i);

    return 0.0f;
}
} // namespace

// The base is initialised before rates, so defaultIndex still sees the full table and the move
// comes afterwards.
SyncRateParameter::SyncRateParameter (int indexToUse, std::string idToUse, const ParameterTemplate& source,
                                      std::vector<SyncRate> ratesToUse, int rateMode, SyncRate defaultRate)
    : Parameter (indexToUse, std::move (idToUse), makeSyncRateTemplate (source, rateMode),
                 defaultIndex (ratesToUse, defaultRate))
    , rates (std::move (ratesToUse))
{
}

SyncRate SyncRateParameter::rateAt (float value) const noexcept
{
    if (rates.empty())
        return {};

    const long last = static_cast<long> (rates.size()) - 1;
    // NaN and infinities cannot be rounded to a long, so they give index 0. With 10 rates, 3.6
    // gives index 4 and 12 gives 9.
    const long i = std::isfinite (value) ? std::clamp (std::lround (value), 0L, last) : 0L;
    return rates[static_cast<size_t> (i)];
}

std::string SyncRateParameter::valueToText (float value, int) const
{
    const auto rate = rateAt (value);

    // Tested first, so that 0/1 reads "0" and not "0bars".
    if (rate.numerator == 0)
        return "0";

    if (rate.denominator == 1)
        return rate.numerator == 1 ? "1bar" : std::to_string (rate.numerator) + "bars";

    return std::to_string (rate.numerator) + "/" + std::to_string (rate.denominator);
}
