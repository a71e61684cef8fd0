#include "FuzzTarget.h"
#include "presets/PresetParser.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** Reads arbitrary bytes as a pack information file: nothing may crash or hang. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static PresetParser parser;

    const auto document = PresetParser::parseXmlBytes (data, size);
    if (document == nullptr || document->getFirstChildElement() == nullptr)
        return 0;

    const auto info = parser.parsePackInfo (*document->getFirstChildElement());
    // The URL's text is taken apart when it is used; make sure that is safe too.
    (void) info.webUrl.getDomain();
    (void) info.webUrl.getSubPath();
    return 0;
}
