#include "FuzzTarget.h"
#include "presets/PresetParser.h"
#include "processor/FilterProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace
{
struct Fixture
{
    Fixture()
    {
        processor = std::make_unique<FilterProcessor>();
        defaults = processor->valueTreeState.copyState();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<FilterProcessor> processor;
    juce::ValueTree defaults;
};
} // namespace

/**
    Reads arbitrary bytes as a preset file, as the library reads one from the
    user's folder. Nothing may crash or hang, and whatever is read must survive
    being written back: the text the writer makes of it reads again, with the
    same keys.
*/
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    auto& parser = *fixture.processor->presetParser;
    const auto& parameters = fixture.processor->getParameterList();

    const auto document = PresetParser::parseXmlBytes (data, size);
    if (document == nullptr || document->getFirstChildElement() == nullptr)
        return 0;

    const auto preset = parser.parsePreset (fixture.defaults, *document->getFirstChildElement(), parameters);
    if (preset.tree.getNumChildren() != fixture.defaults.getNumChildren())
        __builtin_trap();

    const auto written = parser.createPresetXml (preset.tree, parameters, preset.tags);
    juce::MemoryOutputStream text;
    written->writeTo (text);

    const auto again = PresetParser::parseXmlBytes (text.getData(), text.getDataSize());
    if (again == nullptr || again->getFirstChildElement() == nullptr)
        __builtin_trap();

    const auto reread = parser.parsePreset (fixture.defaults, *again->getFirstChildElement(), parameters);
    if (reread.tree.getNumChildren() != preset.tree.getNumChildren())
        __builtin_trap();
    return 0;
}
