#include "ProcessorTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr juce::uint32 chunkMagic = 0x21324356; // "VC2!"

/** A prepared filter whose state differs from the defaults, so a reset would show. */
std::unique_ptr<juce::AudioProcessor> makeCustomisedFilter()
{
    ProcessorTestSupport::useTemporaryHome();
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        if (ranged->getParameterID() == "Frequency")
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (3100.0f));
        else if (ranged->getParameterID() == "DoubleFilter")
            ranged->setValueNotifyingHost (1.0f);
        else if (ranged->getParameterID() == "LfoWaveform")
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (3.0f));
    }
    return processor;
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

juce::MemoryBlock chunk (juce::uint32 magic, juce::uint32 length, const juce::String& text, bool terminate = true)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out << text;
    if (terminate)
        out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock chunkWithText (const juce::String& text)
{
    return chunk (chunkMagic, (juce::uint32) text.getNumBytesAsUTF8(), text);
}

void expectNoChange (juce::AudioProcessor& processor, const juce::MemoryBlock& reference, const void* data, int size)
{
    processor.setStateInformation (data, size);
    const auto after = stateOf (processor);
    EXPECT_TRUE (after == reference) << "state changed by " << size << " bytes of bad data";

    // Put the reference back after a failure, so one bad case does not fail the rest.
    if (!(after == reference))
        processor.setStateInformation (reference.getData(), (int) reference.getSize());
}

const juce::String otherParameters = "<Parameters PresetName=\"X\" HasPresetBeenModified=\"1\">"
                                     "<PARAM id=\"Frequency\" value=\"150.0\"/><PARAM id=\"FilterType\" value=\"3.0\"/>"
                                     "</Parameters>";
} // namespace

TEST (RobustnessState, RandomBytesNeverChangeTheState)
{
    auto processor = makeCustomisedFilter();
    const auto reference = stateOf (*processor);

    std::mt19937 random (99u);
    std::uniform_int_distribution<int> byte (0, 255);
    std::uniform_int_distribution<int> length (0, 600);
    for (int round = 0; round < 300; ++round)
    {
        juce::MemoryBlock data ((size_t) length (random));
        for (size_t i = 0; i < data.getSize(); ++i)
            data[i] = (char) byte (random);
        // Every other round gets the right magic, so the header and parser see garbage too.
        if (round % 2 == 0 && data.getSize() >= 4)
        {
            const auto magic = juce::ByteOrder::swapIfBigEndian (chunkMagic);
            data.copyFrom (&magic, 0, 4);
        }
        expectNoChange (*processor, reference, data.getData(), (int) data.getSize());
    }
    expectNoChange (*processor, reference, reference.getData(), 0);
}

TEST (RobustnessState, EveryTruncationOfAValidChunkChangesNothing)
{
    auto processor = makeCustomisedFilter();
    const auto reference = stateOf (*processor);

    // A valid chunk with other values: any cut before its closing tag leaves an element
    // that is never closed, so none of its values may be applied.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + otherParameters;
    const auto other = chunkWithText (text);
    const int closingTagStart = 8 + text.indexOf ("</Parameters>");
    for (int size = 0; size < closingTagStart; ++size)
        expectNoChange (*processor, reference, other.getData(), size);
}

TEST (RobustnessState, BadHeadersAndForeignXmlChangeNothing)
{
    auto processor = makeCustomisedFilter();
    const auto reference = stateOf (*processor);
    const auto length = (juce::uint32) otherParameters.getNumBytesAsUTF8();

    const juce::MemoryBlock cases[] = {
        chunk (0x56433221, length, otherParameters),                              // magic bytes reversed
        chunk (0, length, otherParameters),                                       // no magic
        chunk (chunkMagic, 0, otherParameters),                                   // zero length
        chunk (chunkMagic, 0x80000000u, otherParameters),                         // top bit set
        chunk (chunkMagic, 0xFFFFFFFFu, otherParameters),                         // all bits set
        chunk (chunkMagic, 0x7FFFFFFFu, otherParameters.dropLastCharacters (14)), // huge, and cut short
        chunk (chunkMagic, 1, "A"),                                               // one byte that is no XML
        chunkWithText ("<Preset><PARAM id=\"Frequency\" value=\"150.0\"/></Preset>"),
        chunkWithText ("<plist version=\"1.0\"><dict><key>Frequency</key><real>150</real></dict></plist>"),
        chunkWithText ("<VST3PluginState><IComponent>AAAA</IComponent></VST3PluginState>"),
        chunkWithText ("<parameters><PARAM id=\"Frequency\" value=\"150.0\"/></parameters>"),
        chunkWithText ("Parameters"),
        chunkWithText (juce::String::repeatedString ("<Parameters>", 5000)),
    };
    for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); ++i)
    {
        SCOPED_TRACE ("case " + juce::String ((int) i));
        expectNoChange (*processor, reference, cases[i].getData(), (int) cases[i].getSize());
    }

    // Text that is not valid UTF-8 right after an opening bracket: found by fuzzing, it
    // made the XML reader step past the end of the text (visible under AddressSanitizer).
    const unsigned char invalidUtf8[] = {0x56, 0x43, 0x32, 0x21, 0x43, 0x01, 0x00, 0x00, 0x3c, 0x2e, 0xfb, 0x21, 0x60};
    expectNoChange (*processor, reference, invalidUtf8, (int) sizeof (invalidUtf8));
}

TEST (RobustnessState, TextThatWouldRunTheXmlReaderOutOfStackChangesNothing)
{
    // Each of these made the framework's reader recurse until the stack ran out:
    // nesting a few megabytes deep, quoted "/>" that only looks self-closing (also
    // after a form feed, which the reader skips as white space), and
    // an entity that expands into itself.
    auto processor = makeCustomisedFilter();
    const auto reference = stateOf (*processor);
    const int deep = 200000;
    const juce::String cases[] = {
        juce::String::repeatedString ("<Parameters>", deep),
        "<Parameters>" + juce::String::repeatedString ("<PARAM id=\"/>\">", deep) + "</Parameters>",
        "<Parameters>" + juce::String::repeatedString ("<PARAM id=\f\"/>\">", deep) + "</Parameters>",
        "<Parameters>" + juce::String::repeatedString ("<PARAM =\"<a>", deep),
        "<!DOCTYPE Parameters [<!ENTITY a \"&a;&a;\">]><Parameters>&a;</Parameters>",
        // An unknown entity that the framework's reader skipped to the next ';',
        // past the start of a comment that a hand-written guard believed in.
        "<Parameters>&x<!--;" + juce::String::repeatedString ("<b>", deep) + "-->",
        "<Parameters a=\"&x\"><!--;\">" + juce::String::repeatedString ("<b>", deep) + "-->",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 40));
        const auto bad = chunkWithText (text);
        expectNoChange (*processor, reference, bad.getData(), (int) bad.getSize());
    }
}

TEST (RobustnessState, NonNumericAndOutOfRangeValuesAreClampedAndTheAudioStaysFinite)
{
    for (const char* bad : {"nan", "inf", "-inf", "1e39", "-1e39", "abc", ""})
    {
        SCOPED_TRACE (juce::String ("value \"") + bad + "\"");
        ProcessorTestSupport::useTemporaryHome();
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        processor->setPlayConfigDetails (2, 2, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);

        juce::String text = "<Parameters PresetName=\"X\" HasPresetBeenModified=\"0\">";
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                text << "<PARAM id=\"" << ranged->getParameterID() << "\" value=\"" << bad << "\"/>";
        text << "</Parameters>";
        const auto data = chunkWithText (text);
        processor->setStateInformation (data.getData(), (int) data.getSize());

        for (auto* parameter : processor->getParameters())
        {
            const float value = parameter->getValue();
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
                << parameter->getName (64) << " = " << value;
        }

        juce::AudioBuffer<float> audio (2, 48000);
        juce::MidiBuffer midi;
        for (int start = 0; start < audio.getNumSamples(); start += 512)
        {
            const int n = juce::jmin (512, audio.getNumSamples() - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, n);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, 0.5f * std::sin (0.05f * (float) (start + i)));
            processor->processBlock (block, midi);
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, i))) << "channel " << c << " sample " << i;
    }
}
