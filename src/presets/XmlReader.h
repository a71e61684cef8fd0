#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/**
    Reads XML that comes from outside the process (host state chunks, preset
    files, pack information, the settings file) into a juce::XmlElement tree.

    The framework's own reader descends once per nested element, so deep enough
    text runs it out of stack. This one is a streaming parser (expat) that keeps
    the open elements in a list of its own: what it checks is what it reads.
    It refuses, rather than reads:
    - text that is not well-formed XML (an unclosed root, junk after it, an
      undefined entity);
    - elements nested deeper than maximumDepth, or carrying more than
      maximumAttributes attributes;
    - a document type with declarations of its own (entities among them): our
      documents name theirs at most, and declarations are what entity bombs and
      surprises in default attribute values are made of.

    The tree it builds is the one the framework's reader builds from the same
    well-formed text: attributes in document order, a run of text between two
    tags (comments inside it left out) as one text element unless it is only
    white space, each CDATA section as a text element of its own, line breaks
    as "\n".

    Thread-safe: each call has its own parser.
*/
class XmlReader
{
public:
    /** Deeper nesting is refused. Our documents nest three levels. */
    static constexpr int maximumDepth = 64;

    /** More attributes on one element are refused; ours carry two at most. */
    static constexpr int maximumAttributes = 64;

    /** Parses UTF-8 text (whatever encoding the declaration names). The text
        ends at the first zero byte, as a string of the framework's would.
        Returns null when the text is refused. */
    static std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t size);
};
