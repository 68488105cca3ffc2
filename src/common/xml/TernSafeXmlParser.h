// Parsing XML that comes from outside with TernBoundedDomParser: a document type
// declaration, elements nested deeper than 256 levels or an element with more than 1,000
// attributes end the parse; no DTD, schema or external entity is loaded, entity expansion
// is limited, and every parse error ends the parse.
#pragma once

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/sax/InputSource.hpp>

class TernSafeXmlParser {
public:
    // The parsed document, owned by the caller (release it); null when the input is not a
    // well-formed document with a document element, is refused by the bounds above, or the
    // parser fails in any other way.
    static xercesc::DOMDocument* Parse(const xercesc::InputSource& source);
};
