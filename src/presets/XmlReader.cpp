#include "XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
/**
    Builds the element tree from expat's callbacks without recursion. Children
    are collected per open element and linked into it when it closes: the
    framework's append walks its whole child list, which would make a flat
    document of many siblings quadratic.
*/
class TreeBuilder
{
public:
    explicit TreeBuilder (XML_Parser p)
        : parser (p)
    {
    }

    ~TreeBuilder()
    {
        for (auto& element : open)
            for (auto* child : element.children)
                delete child;
    }

    std::unique_ptr<juce::XmlElement> takeRoot() { return std::move (root); }

    static void XMLCALL startElement (void* user, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*> (user)->start (name, attributes);
    }

    static void XMLCALL endElement (void* user, const XML_Char*) { static_cast<TreeBuilder*> (user)->end(); }

    static void XMLCALL characters (void* user, const XML_Char* text, int length)
    {
        static_cast<TreeBuilder*> (user)->pendingText.append (text, static_cast<size_t> (length));
    }

    static void XMLCALL startCdata (void* user) { static_cast<TreeBuilder*> (user)->addPendingText (false); }

    static void XMLCALL endCdata (void* user) { static_cast<TreeBuilder*> (user)->addPendingText (true); }


    static void XMLCALL startDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*,
                                      int hasInternalSubset)
    {
        if (hasInternalSubset != 0)
            static_cast<TreeBuilder*> (user)->refuse();
    }

    static void XMLCALL entityDeclaration (void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (user)->refuse();
    }

    /** An entity that no declaration we read defines (possible only with an
        external document type, which is never loaded). */
    static void XMLCALL skippedEntity (void* user, const XML_Char*, int) { static_cast<TreeBuilder*> (user)->refuse(); }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<juce::XmlElement*> children; // owned until linked in end()
    };

    void refuse()
    {
        stopped = true;
        XML_StopParser (parser, XML_FALSE);
    }

    void start (const XML_Char* name, const XML_Char** attributes)
    {
        // A stopped parser may still deliver the call-backs it has in hand.
        if (stopped)
            return;

        addPendingText (false);

        if (static_cast<int> (open.size()) >= XmlReader::maximumDepth)
            return refuse();

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        int count = 0;

        for (auto attribute = attributes; attribute[0] != nullptr; attribute += 2)
        {
            if (++count > XmlReader::maximumAttributes)
                return refuse();

            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attribute[0])),
                                   juce::String::fromUTF8 (attribute[1]));
        }

        open.push_back ({std::move (element), {}});
    }

    void end()
    {
        if (stopped || open.empty())
            return;

        addPendingText (false);

        auto closing = std::move (open.back());
        open.pop_back();

        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (*child);

        closing.children.clear();

        if (open.empty())
            root = std::move (closing.element);
        else
            open.back().children.push_back (closing.element.release());
    }

    /** Turns the text read since the last tag into a text element: always for
        a CDATA section, otherwise only when it holds more than white space. */
    void addPendingText (bool always)
    {
        if (!open.empty() && !stopped)
        {
            auto text = juce::String::fromUTF8 (pendingText.data(), static_cast<int> (pendingText.size()));

            if (always || text.containsNonWhitespaceChars())
                open.back().children.push_back (juce::XmlElement::createTextElement (text));
        }

        pendingText.clear();
    }

    XML_Parser parser;
    bool stopped = false;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string pendingText;
};

struct ParserDeleter
{
    void operator() (XML_ParserStruct* parser) const { XML_ParserFree (parser); }
};
} // namespace

std::unique_ptr<juce::XmlElement> XmlReader::parse (const char* utf8, size_t size)
{
    if (utf8 == nullptr)
        return {};

    size = static_cast<size_t> (std::find (utf8, utf8 + size, '\0') - utf8);

    if (size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return {};

    // The encoding given here overrides any the declaration names.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
        return {};

    TreeBuilder builder (parser.get());
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), TreeBuilder::startElement, TreeBuilder::endElement);
    XML_SetCharacterDataHandler (parser.get(), TreeBuilder::characters);
    XML_SetCdataSectionHandler (parser.get(), TreeBuilder::startCdata, TreeBuilder::endCdata);
    XML_SetStartDoctypeDeclHandler (parser.get(), TreeBuilder::startDoctype);
    XML_SetEntityDeclHandler (parser.get(), TreeBuilder::entityDeclaration);
    XML_SetSkippedEntityHandler (parser.get(), TreeBuilder::skippedEntity);
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    if (XML_Parse (parser.get(), utf8, static_cast<int> (size), XML_TRUE) != XML_STATUS_OK)
        return {};

    return builder.takeRoot();
}
