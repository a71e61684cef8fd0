#pragma once

#include "params/ParameterBase.h"
#include "params/ParameterTemplate.h"
#include "params/ParameterValue.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

/** A parameter with a range: the single description of its unit, mapping and
    text that the host layout, the kernel, the preset files and the editor all
    read. Every field except choiceIndex and the value holder is fixed after
    construction, so the description may be read from any thread. */
class Parameter : public ParameterBase
{
public:
    /** Builds a parameter from a template; flags and monitor count as given. */
    Parameter (int index, std::string id, const ParameterTemplate& source, float defaultValue,
               int monitorValueCount = 0);

    ~Parameter() override = default;

    /** The display text of a plain value: number and unit with no space
        ("800Hz", "-3dB", "1.5s"). maximumLength is accepted and ignored. */
    virtual std::string valueToText (float value, int maximumLength = 0) const;

    /** True when both mapping functions are present. */
    bool hasMapping() const noexcept { return normalisedToPlain != nullptr && plainToNormalised != nullptr; }

    /** Maps one normalised value (0..1) to plain units: the mapping when there
        is one, else linear over the range. */
    float toPlain (float normalised) const noexcept;

    /** Maps one plain value to 0..1: the mapping when there is one, else linear over the range. */
    float toNormalised (float plain) const noexcept;

    bool isStepped() const noexcept;

    float minimum;
    float maximum;
    float defaultValue;
    int kind;
    int flags;
    float dspScale;
    std::vector<float> choiceValues;
    /** The last position into choiceValues the kernel stored (written by the kernel on any thread). */
    std::atomic<int> choiceIndex {0};
    std::shared_ptr<const std::vector<ChoiceEntry>> choiceEntries;
    ParameterMappingFunction normalisedToPlain;
    ParameterMappingFunction plainToNormalised;
    ParameterCustomText customText;
    std::unique_ptr<ParameterValue> valueHolder;

protected:
    /** Creates the value holder for the current flags, kind and choice values. */
    void createValueHolder();

    /** Formats a number with the given decimals; ranges inside (-1, 1) always
        use two decimals without the leading zero (".25", "-.25"). */
    std::string formatNumber (double value, int decimals) const;

    /** A time in milliseconds: "999ms" below one second, "1.5s" from there. */
    std::string millisecondsText (double milliseconds) const;
};
