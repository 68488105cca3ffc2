// Parsing XML that comes from outside with TernBoundedDomParser: a document type
// declaration, elements nested deeper than 256 levels or an element with more than 1,000
// attributes end the parse; no DTD, schema or external entity is loaded, entity expansion
// is limited, and every parse error ends the parse.
#pragma once

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/sax/InputSource.hpp>

#include <string_view>

class TernSafeXmlParser {
public:
    // The parsed document, owned by the caller (release it); null when the input is not a
    // well-formed document with a document element, is refused by the bounds above, or the
    // parser fails in any other way.
    static xercesc::DOMDocument* Parse(const xercesc::InputSource& source);
    // The same for bytes in memory. The XML library is started when no one has (one count
    // of it, held for good), so that a caller need not have.
    static xercesc::DOMDocument* Parse(std::string_view bytes);
    // Whether Parse returns a document for these bytes: the check that lets a text from
    // outside reach a parser without these bounds (JUCE's recursive one), whose depth is
    // then that of a document counted in this parser's own callbacks.
    static bool Accepts(std::string_view bytes);
};
