#include "FuzzTarget.h"
#include "presets/SettingsFile.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/**
    Reads arbitrary bytes as the settings file. Nothing may crash, hang or take
    more memory than the limits allow, and whatever is read must come back
    unchanged through the writer.
*/
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto values = SettingsFile::decode (data, size);

    const auto bytes = SettingsFile::encode (values);
    const auto again = SettingsFile::decode (bytes.getData(), bytes.getSize());

    if (again.size() != values.size())
        __builtin_trap();

    for (int i = 0; i < values.size(); ++i)
        if (again[values.getAllKeys()[i]] != values.getAllValues()[i])
            __builtin_trap();
    return 0;
}
