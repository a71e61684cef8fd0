/*
 * Holds one parameter's description, converts its values between the normalised and plain scales,
 * and writes them as text. The constructor copies the template's fields and then builds the value
 * holder from them. valueToText picks a format from the custom text, the choices or the kind, in
 * that order, and leaves the digits to formatNumber.
 */
#include "params/Parameter.h"

#include "params/ParameterKind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Parameter::Parameter (int indexToUse, std::string idToUse, const ParameterTemplate& source, float defaultValueToUse,
                      int monitorValueCountToUse)
    : ParameterBase (indexToUse, std::move (idToUse), monitorValueCountToUse)
    , minimum (source.minimum)
    , maximum (source.maximum)
    , defaultValue (defaultValueToUse)
    , kind (source.kind)
    , flags (source.flags)
    , dspScale (source.dspScale)
    , choiceValues (source.choiceValues)
    , choiceEntries (source.choiceEntries)
    , normalisedToPlain (source.normalisedToPlain)
    , plainToNormalised (source.plainToNormalised)
    , customText (source.customText)
{
    // Must follow the member initialisers, because it reads flags, kind and choiceValues.
    createValueHolder();
}

void Parameter::createValueHolder()
{
    valueHolder = std::make_unique<ParameterValue>();

    // The smoother stays null for stepped parameters, so code using the holder has to check for
    // it.
    if (!isStepped())
        valueHolder->smoother = std::make_unique<ParameterSmoother>();

    // With choices present the value is a position in the list, and isInteger stays false even for
    // the integer kind.
    valueHolder->isInteger = kind == ParameterKind::integer && choiceValues.empty();
}

bool Parameter::isStepped() const noexcept
{
    return (flags & ParameterFlags::stepped) != 0;
}

float Parameter::toPlain (float normalised) const noexcept
{
    if (hasMapping())
    {
        // The mapping functions work in place on an array with a count, so a single value goes in
        // as a copy of length 1.
        float value = normalised;
        normalisedToPlain (minimum, maximum, &value, 1);
        return value;
    }

    // Nothing is clamped: over a range of 0 to 100, an input of 1.5 gives 150.
    return minimum + (maximum - minimum) * normalised;
}

float Parameter::toNormalised (float plain) const noexcept
{
    if (hasMapping())
    {
        float value = plain;
        plainToNormalised (minimum, maximum, &value, 1);
        return value;
    }

    // The linear case divides by the width of the range, so minimum and maximum must differ.
    return (plain - minimum) / (maximum - minimum);
}

std::string Parameter::formatNumber (double value, int decimals) const
{
    // Both limits must be strictly inside, so a range of 0 to 1 keeps the requested decimals and
    // its leading zero.
    const bool insideUnitRange = std::abs (minimum) < 1.0f && std::abs (maximum) < 1.0f;

    if (insideUnitRange)
        decimals = 2;

    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", decimals, value);
    std::string result (text);

    if (insideUnitRange)
    {
        // rfind with start position 0 can match only at the front, which makes it a prefix test.
        if (result.rfind ("0.", 0) == 0)
            result.erase (0, 1);
        else if (result.rfind ("-0.", 0) == 0)
            result.erase (1, 1);
    }

    return result;
}

namespace
{
long roundToLong (float value) noexcept
{
    // std::lround has no defined result for NaN or infinity, so those become 0, meaning the first
    // choice or Off.
    return std::isfinite (value) ? std::lround (value) : 0;
}

} // namespace

std::string Parameter::millisecondsText (double milliseconds) const
{
    if (milliseconds < 1000.0)
        return formatNumber (milliseconds, 0) + "ms";

    return formatNumber (milliseconds / 1000.0, 1) + "s";
}

std::string Parameter::valueToText (float value, int) const
{
    if (customText)
        return customText (static_cast<int> (roundToLong (value)));

    if (!choiceValues.empty())
    {
        const long last = static_cast<long> (choiceValues.size()) - 1;
        // The value is a position, not the number shown. It is rounded and then clamped, so with
        // 15 choices 20 shows the last one.
        const double v = choiceValues[static_cast<size_t> (std::clamp (roundToLong (value), 0L, last))];

        char text[64];
        std::snprintf (text, sizeof (text), "%.6f", v);
        const std::string full (text);
        const auto point = full.find ('.');
        const auto lastNonZero = full.find_last_not_of ('0');
        // Drops trailing zeros. For "0.375000" the point is at 1 and the last non-zero digit at 4,
        // giving 3 decimals; for "4.000000" the search stops at the point itself, giving none.
        const int decimals = lastNonZero > point ? static_cast<int> (lastNonZero - point) : 0;
        return formatNumber (v, decimals);
    }

    switch (kind)
    {
        case ParameterKind::number:
            return formatNumber (value, 1);
        case ParameterKind::integer:
            return formatNumber (value, 0);
        case ParameterKind::onOff:
            // Rounding comes first, so 0.5 reads On and 0.4 reads Off; anything that does not
            // round to 1 is Off.
            return roundToLong (value) == 1 ? "On" : "Off";
        case ParameterKind::percent:
            return formatNumber (value, 0) + "%";
        case ParameterKind::seconds:
            return formatNumber (value, 1) + "s";
        case ParameterKind::time:
            return millisecondsText (value);
        case ParameterKind::degrees:
            // The two bytes are the degree sign in UTF-8.
            return formatNumber (value, 0) + "\xC2\xB0";
        case ParameterKind::rate:
        {
            if ((flags & ParameterFlags::rateInHertz) != 0)
                return formatNumber (value, 2) + "Hz";

            // Shown as its period, which is what a producer sets by ear.
            const double period = 1000.0 / static_cast<double> (value);
            // The rate is in cycles per second: 2 becomes 500ms and 0.5 becomes 2.0s.
            return millisecondsText (period);
        }
        case ParameterKind::frequency:
            // Small values keep one decimal, so 9.5 reads 9.5Hz, while 800 reads 800Hz.
            return formatNumber (value, (value > -10.0f && value < 10.0f) ? 1 : 0) + "Hz";
        case ParameterKind::decibel:
            return formatNumber (value, 0) + "dB";
        default:
            return formatNumber (value, 1);
    }
}
