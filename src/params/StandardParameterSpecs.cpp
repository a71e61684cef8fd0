/*
 * Fills a fixed table of parameter descriptions that callers fetch by number. The constructor
 * builds every row through makeSpec, which turns a mapping choice into a matching pair of
 * conversion functions. A row's position is its number, so the order of the table is part of its
 * meaning.
 */
#include "params/StandardParameterSpecs.h"

#include "params/ParameterKind.h"
#include "params/ParameterMappings.h"

namespace
{
enum class Mapping
{
    linear,
    cubic,
    pitch
};

// The linear choice assigns no functions and leaves both mapping pointers as ParameterSpec
// initialises them. The other choices set both directions together, so that converting to plain
// units and back returns the same value.
ParameterSpec makeSpec (float minimum, float maximum, int kind, int flags, float dspScale, Mapping mapping)
{
    ParameterSpec spec;
    spec.minimum = minimum;
    spec.maximum = maximum;
    spec.kind = kind;
    spec.flags = flags;
    spec.dspScale = dspScale;

    if (mapping == Mapping::cubic)
    {
        spec.normalisedToPlain = ParameterMappings::cubicNormalisedToPlain;
        spec.plainToNormalised = ParameterMappings::cubicPlainToNormalised;
    }
    else if (mapping == Mapping::pitch)
    {
        spec.normalisedToPlain = ParameterMappings::pitchNormalisedToPlain;
        spec.plainToNormalised = ParameterMappings::pitchPlainToNormalised;
    }

    return spec;
}
} // namespace

StandardParameterSpecs::StandardParameterSpecs()
{
    constexpr int stepped = ParameterFlags::stepped;
    const auto lin = Mapping::linear;

    // Numbering starts at 0 with the smoothed on/off row and ends at 22 with the time row;
    // inserting or reordering rows changes what existing numbers mean. Rows that look alike differ
    // in one detail: 6 and 9 are both 0 to 100 percent, but with a dspScale of 1 against 0.01.
    // Rows 18 and 21 both span 20 to 20000 Hz, yet the cubic one is at about 2518 Hz halfway and
    // the pitch one near 632 Hz.
    specs = {{
        makeSpec (0.0f, 1.0f, ParameterKind::onOff, 0, 1.0f, lin),
        makeSpec (0.0f, 1.0f, ParameterKind::onOff, stepped, 1.0f, lin),
        makeSpec (0.0f, 1.0f, ParameterKind::number, 0, 1.0f, lin),
        makeSpec (0.0f, 1.0f, ParameterKind::number, stepped, 1.0f, lin),
        makeSpec (-1.0f, 1.0f, ParameterKind::number, 0, 1.0f, lin),
        makeSpec (-1.0f, 1.0f, ParameterKind::number, stepped, 1.0f, lin),
        makeSpec (0.0f, 100.0f, ParameterKind::percent, 0, 1.0f, lin),
        makeSpec (0.0f, 100.0f, ParameterKind::percent, stepped, 1.0f, lin),
        makeSpec (-100.0f, 100.0f, ParameterKind::percent, 0, 1.0f, lin),
        makeSpec (0.0f, 100.0f, ParameterKind::percent, 0, 0.01f, lin),
        makeSpec (-100.0f, 100.0f, ParameterKind::percent, 0, 0.01f, lin),
        makeSpec (-100.0f, 100.0f, ParameterKind::percent, stepped, 1.0f, lin),
        makeSpec (-0.5f, 0.5f, ParameterKind::number, 0, 1.0f, lin),
        makeSpec (-2.0f, 2.0f, ParameterKind::integer, 0, 1.0f, lin),
        makeSpec (-12.0f, 12.0f, ParameterKind::integer, 0, 1.0f, lin),
        makeSpec (-50.0f, 50.0f, ParameterKind::percent, 0, 1.0f, lin),
        makeSpec (0.01f, 0.99f, ParameterKind::number, 0, 1.0f, lin),
        makeSpec (-180.0f, 180.0f, ParameterKind::degrees, 0, 1.0f, lin),
        makeSpec (20.0f, 20000.0f, ParameterKind::frequency, ParameterFlags::linearFrequencyRamp, 1.0f, Mapping::cubic),
        makeSpec (-24.0f, 24.0f, ParameterKind::decibel, ParameterFlags::plainMonitorValue, 1.0f, lin),
        makeSpec (0.0625f, 40.0f, ParameterKind::rate, 0, 1.0f, Mapping::cubic),
        makeSpec (20.0f, 20000.0f, ParameterKind::frequency, ParameterFlags::plainMonitorValue, 1.0f, Mapping::pitch),
        makeSpec (0.0f, 16000.0f, ParameterKind::time, 0, 1.0f, Mapping::cubic),
    }};
}

const ParameterSpec& StandardParameterSpecs::operator[] (size_t number) const noexcept
{
    // A number at or beyond count yields row 0, the smoothed on/off spec, so the reference is
    // valid for any argument.
    return specs[number < count ? number : 0];
}
