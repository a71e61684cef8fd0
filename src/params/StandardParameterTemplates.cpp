/*
 * Fills a fixed table of parameter ranges and hands its entries out by number. The constructor
 * builds the rows through makeTemplate, which joins each range to its flags, scale and conversion
 * curve, and operator[] reads them back. A row's position is its number, so the order of the rows
 * is part of what callers depend on.
 */
#include "params/StandardParameterTemplates.h"

#include "params/ParameterKind.h"
#include "params/ParameterMappings.h"

namespace
{
// Selects the pair of conversion functions that makeTemplate installs; linear installs none.
enum class Mapping
{
    linear,
    cubic,
    pitch
};

ParameterTemplate makeTemplate (float minimum, float maximum, int kind, int flags, float dspScale, Mapping mapping)
{
    ParameterTemplate source;
    source.minimum = minimum;
    source.maximum = maximum;
    source.kind = kind;
    source.flags = flags;
    source.dspScale = dspScale;

    // Both directions are set together because each has to undo the other; a mixed pair would
    // change a value converted there and back. For linear the functions keep what
    // ParameterTemplate gives them by default.
    if (mapping == Mapping::cubic)
    {
        source.normalisedToPlain = ParameterMappings::cubicNormalisedToPlain;
        source.plainToNormalised = ParameterMappings::cubicPlainToNormalised;
    }
    else if (mapping == Mapping::pitch)
    {
        source.normalisedToPlain = ParameterMappings::pitchNormalisedToPlain;
        source.plainToNormalised = ParameterMappings::pitchPlainToNormalised;
    }

    return source;
}
} // namespace

StandardParameterTemplates::StandardParameterTemplates()
{
    constexpr int stepped = ParameterFlags::stepped;
    const auto lin = Mapping::linear;

    // Rows count from 0, so moving one changes what a number means. Rows 6 and 9 share the range 0
    // to 100 but differ in dspScale, 1 against 0.01. Rows 18 and 21 share 20 to 20000 but use the
    // cubic and the pitch curve, with different flags.
    templates = {{
        makeTemplate (0.0f, 1.0f, ParameterKind::onOff, 0, 1.0f, lin),
        makeTemplate (0.0f, 1.0f, ParameterKind::onOff, stepped, 1.0f, lin),
        makeTemplate (0.0f, 1.0f, ParameterKind::number, 0, 1.0f, lin),
        makeTemplate (0.0f, 1.0f, ParameterKind::number, stepped, 1.0f, lin),
        makeTemplate (-1.0f, 1.0f, ParameterKind::number, 0, 1.0f, lin),
        makeTemplate (-1.0f, 1.0f, ParameterKind::number, stepped, 1.0f, lin),
        makeTemplate (0.0f, 100.0f, ParameterKind::percent, 0, 1.0f, lin),
        makeTemplate (0.0f, 100.0f, ParameterKind::percent, stepped, 1.0f, lin),
        makeTemplate (-100.0f, 100.0f, ParameterKind::percent, 0, 1.0f, lin),
        makeTemplate (0.0f, 100.0f, ParameterKind::percent, 0, 0.01f, lin),
        makeTemplate (-100.0f, 100.0f, ParameterKind::percent, 0, 0.01f, lin),
        makeTemplate (-100.0f, 100.0f, ParameterKind::percent, stepped, 1.0f, lin),
        makeTemplate (-0.5f, 0.5f, ParameterKind::number, 0, 1.0f, lin),
        makeTemplate (-2.0f, 2.0f, ParameterKind::integer, 0, 1.0f, lin),
        makeTemplate (-12.0f, 12.0f, ParameterKind::integer, 0, 1.0f, lin),
        makeTemplate (-50.0f, 50.0f, ParameterKind::percent, 0, 1.0f, lin),
        makeTemplate (0.01f, 0.99f, ParameterKind::number, 0, 1.0f, lin),
        makeTemplate (-180.0f, 180.0f, ParameterKind::degrees, 0, 1.0f, lin),
        makeTemplate (20.0f, 20000.0f, ParameterKind::frequency, ParameterFlags::linearFrequencyRamp, 1.0f,
                      Mapping::cubic),
        makeTemplate (-24.0f, 24.0f, ParameterKind::decibel, ParameterFlags::plainMonitorValue, 1.0f, lin),
        makeTemplate (0.0625f, 40.0f, ParameterKind::rate, 0, 1.0f, Mapping::cubic),
        makeTemplate (20.0f, 20000.0f, ParameterKind::frequency, ParameterFlags::plainMonitorValue, 1.0f,
                      Mapping::pitch),
        makeTemplate (0.0f, 16000.0f, ParameterKind::time, 0, 1.0f, Mapping::cubic),
    }};
}

const ParameterTemplate& StandardParameterTemplates::operator[] (size_t number) const noexcept
{
    // The index is unsigned, so one test is enough: 22 gives the last row, while 23, or a negative
    // int converted to size_t, falls back to row 0.
    return templates[number < count ? number : 0];
}
