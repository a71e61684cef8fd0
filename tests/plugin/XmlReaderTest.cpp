/*
 * Holds the XML reader to two duties: to build the same tree as the framework's parser for
 * acceptable text, and to return null for the rest. The first is checked on handwritten samples,
 * the embedded presets, host state chunks and a freshly created preset, each parsed by both
 * readers and compared. The second feeds in malformed, oversized and entity-laden text. The last
 * tests pin down where the text ends and that a very long list of siblings is read in order.
 */
#include "presets/XmlReader.h"
#include "processor/FilterProcessor.h"

#include "ProcessorTestSupport.h"

#include <OrvaleBinaryData.h>

#include <gtest/gtest.h>

namespace
{
// Goes through UTF-8 and passes a length without the terminator. Text that is not valid UTF-8
// needs the overload below, since a juce::String is meant to hold decoded characters.
std::unique_ptr<juce::XmlElement> read (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return XmlReader::parse (utf8.data(), utf8.size());
}

// Hands the bytes over untouched, so broken UTF-8 sequences reach the reader as written.
std::unique_ptr<juce::XmlElement> read (const std::string& bytes)
{
    return XmlReader::parse (bytes.data(), bytes.size());
}

/** Both trees, attribute by attribute and text by text, with a readable difference. */
void expectSameTree (const juce::XmlElement* ours, const juce::XmlElement* framework)
{
    // The framework's tree is checked first: if it is null, the sample itself is unsuitable and
    // says nothing about our reader.
    ASSERT_NE (framework, nullptr);
    ASSERT_NE (ours, nullptr);
    const auto format = juce::XmlElement::TextFormat().singleLine();
    // The false makes the order of attributes count, so a reader that returned them rearranged
    // would fail.
    EXPECT_TRUE (ours->isEquivalentTo (framework, false))
        << "ours:      " << ours->toString (format) << "\nframework: " << framework->toString (format);
    EXPECT_EQ (ours->getNumChildElements(), framework->getNumChildElements());
}

// A depth of 3 with <a> gives <a><a><a></a></a></a>, so depth counts the root as level one.
juce::String nested (const juce::String& open, const juce::String& close, int depth)
{
    return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
}
} // namespace

TEST (XmlReader, ReadsWellFormedTextAsTheFrameworkReaderDoes)
{
    const char* cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n<plist version=\"1.0\">\r\n  <dict>\r\n"
        "    <key>Frequency</key>\r\n    <real>5273.77</real>\r\n    <integer>0</integer>\r\n    <key/>\r\n"
        "  </dict>\r\n</plist>\r\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters PresetName=\"A &amp; B &lt;&quot;&#233;&#x263A;\" "
        "HasPresetBeenModified=\"1\"><PARAM id=\"Frequency\" value=\"800.0\"/><PARAM value=\"-3.0\" id=\"X\"/>"
        "</Parameters>",
        "<r>  leading and trailing white space stay with text  <a/>\n\t \n<b>x</b>tail</r>",
        "<r>one run <!-- a comment inside it --> of text<?pi ignored?></r>",
        "<r>\r\nline\r\nbreaks\rbecome\nfeeds\r\n</r>",
        "<r>  <![CDATA[<not markup> & kept]]>  <![CDATA[]]></r>",
        "<r a='single' b=\"double\" c = \"spaced\"/>",
        "\xef\xbb\xbf<r>after a byte-order mark</r>",
        "<r>\xc3\xa9t\xc3\xa9 &#8364; \xf0\x9f\x8e\xb5</r>",
        "<r><a><b><c>deep enough for our files</c></b></a></r>   \n<!-- after the root -->\n",
    };

    for (const auto* text : cases)
    {
        SCOPED_TRACE (text);
        const auto utf8 = std::string (text);
        // Our earlier reading took a byte-order mark off before the framework saw the text.
        const auto withoutMark = utf8.rfind ("\xef\xbb\xbf", 0) == 0 ? text + 3 : text;
        // Both trees are temporaries that live until the call returns, so the raw pointers stay
        // valid during the comparison.
        expectSameTree (read (utf8).get(), juce::parseXML (juce::String::fromUTF8 (withoutMark)).get());
    }
}

TEST (XmlReader, ReadsEveryFileOurWritersProducedAsBefore)
{
    ProcessorTestSupport::useTemporaryHome();
    int files = 0;

    // Every factory preset in the embedded archive.
    juce::MemoryInputStream stream (OrvaleBinaryData::FactoryPresets_zip,
                                    (size_t) OrvaleBinaryData::FactoryPresets_zipSize, false);
    // The zip file reads through the stream, and the stream refers to the embedded data without
    // copying it, so the stream has to outlive the zip file.
    juce::ZipFile zip (stream);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        // Names ending in a slash are folders and hold no XML.
        if (zip.getEntry (i)->filename.endsWith ("/"))
            continue;
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        juce::MemoryBlock bytes;
        in->readIntoMemoryBlock (bytes);
        SCOPED_TRACE (zip.getEntry (i)->filename);
        expectSameTree (XmlReader::parse (static_cast<const char*> (bytes.getData()), bytes.getSize()).get(),
                        juce::parseXML (bytes.toString()).get());
        ++files;
    }
    // Without a fixed count the loop would also pass on an empty archive. The number has to follow
    // when presets are added or removed.
    EXPECT_EQ (files, 30);

    // The state chunk a host keeps in its projects (the fixture from an earlier
    // version, and one written now), and a user preset as the library writes it.
    std::vector<juce::MemoryBlock> chunks;
    chunks.emplace_back();
    ASSERT_TRUE (juce::File (ORVALE_HOST_REFERENCE_DIR "/bandpass-envelope-state.chunk").loadFileAsData (chunks.back()));
    FilterProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    chunks.emplace_back();
    processor.getStateInformation (chunks.back());

    for (const auto& chunk : chunks)
    {
        // The length is a little-endian number at byte 4 and the text starts at byte 8: a length
        // of 100 means bytes 8 to 107. The reader gets exactly that span.
        const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (chunk.getData(), 4));
        const auto text = static_cast<const char*> (chunk.getData()) + 8;
        expectSameTree (XmlReader::parse (text, length).get(),
                        juce::parseXML (juce::String::fromUTF8 (text, (int) length)).get());
    }

    const auto preset = processor.presetParser->createPresetXml (processor.valueTreeState.copyState(),
                                                                 processor.getParameterList(), {"Bass", "Dark"});
    juce::MemoryOutputStream written;
    preset->writeTo (written);
    const auto presetText = written.toString();
    expectSameTree (read (presetText).get(), juce::parseXML (presetText).get());
}

TEST (XmlReader, RefusesWhatCouldHurtOrIsNotWellFormed)
{
    const auto limit = XmlReader::maximumDepth;
    // Far above the limit, so a reader that recursed for each level before checking the depth
    // would risk running out of stack.
    const auto deep = 100000;

    EXPECT_NE (read (nested ("<a>", "</a>", limit)), nullptr) << "nesting up to the limit reads";

    juce::String manyAttributes = "<r";
    // The <= is deliberate: names start at a0, so a limit of 4 would produce a0 to a4, five
    // attributes and one too many.
    for (int i = 0; i <= XmlReader::maximumAttributes; ++i)
        manyAttributes << " a" << i << "='1'";
    manyAttributes << "/>";

    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Each text must give null. The entity sample would expand to a mere "xx", so refusal cannot
    // depend on the expanded size. Declarations inside the document type are refused, even the
    // attribute default that uses no entity, whereas the property list sample above, which only
    // names an external document type, must still be read. With such an external type, XML lets a
    // parser skip an undefined entity without an error, so that case needs its own check.
    const Case cases[] = {
        {"one level deeper than the limit", nested ("<a>", "</a>", limit + 1)},
        {"nested a hundred thousand deep", nested ("<a>", "</a>", deep)},
        // The framework's reader skips an unknown entity to the next ';' anywhere,
        // past a comment's start: a hand-written guard read one level here.
        {"an unknown entity hiding a comment's start",
         "<Parameters>&x<!--;" + juce::String::repeatedString ("<b>", deep) + "-->"},
        {"the same inside an attribute",
         "<Parameters a=\"&x\"><!--;\">" + juce::String::repeatedString ("<b>", deep) + "-->"},
        {"an undefined entity", "<r>&nothing;</r>"},
        {"an undefined entity with an external document type", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&nothing;</r>"},
        {"entities that expand into each other",
         "<!DOCTYPE r [<!ENTITY a \"&b;&b;\"><!ENTITY b \"x\">]><r>&a;</r>"},
        {"an external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>"},
        {"a default attribute declared in the document",
         "<!DOCTYPE r [<!ATTLIST r value CDATA \"5\">]><r/>"},
        {"too many attributes", manyAttributes},
        {"a root never closed", "<Parameters><PARAM id=\"Frequency\" value=\"800.0\"/>"},
        {"text after the root", "<r/><s/>"},
        {"mismatched tags", "<r><a></b></r>"},
        {"a duplicated attribute", "<r a='1' a='2'/>"},
        {"not XML at all", "hello there"},
        {"nothing", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (read (c.text), nullptr);
    }

    // 0xC3 opens a two-byte character, but 0x28 is an ordinary bracket and not a continuation
    // byte.
    EXPECT_EQ (read (std::string ("<r>\xc3\x28</r>")), nullptr) << "invalid UTF-8";
    // The last character lacks its third byte, so decoding must stop at the given length and not
    // look beyond it.
    EXPECT_EQ (read (std::string ("<r>\xef\xbf")), nullptr) << "UTF-8 cut short at the end";
    // A null pointer has to be refused before the length is used for reading.
    EXPECT_EQ (XmlReader::parse (nullptr, 10), nullptr);
}

TEST (XmlReader, TextEndsAtTheFirstZeroByte)
{
    // The explicit 31 is 8 bytes of XML, the zero and 22 bytes of garbage; without it the string
    // would stop at the zero and the test would check nothing.
    const std::string text ("<r>x</r>\0garbage that is no XML", 31);
    const auto xml = XmlReader::parse (text.data(), text.size());
    // Text after the root is refused elsewhere, so a tree here proves that the bytes behind the
    // zero were ignored.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getAllSubText(), "x");
}

TEST (XmlReader, AFlatDocumentOfManySiblingsReadsInOrder)
{
    // The framework appends a child by walking all of its siblings; the reader
    // must not, or a megabyte of siblings takes minutes.
    const int count = 200000;
    const auto xml = read ("<r>" + juce::String::repeatedString ("<a/>", count) + "<last/></r>");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), count + 1);
    // Indexes start at 0, so the element after 200000 siblings has index 200000; finding it there
    // shows that the order was kept.
    EXPECT_TRUE (xml->getChildElement (count)->hasTagName ("last"));
}
