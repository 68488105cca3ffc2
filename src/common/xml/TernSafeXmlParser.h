// Parsing XML that comes from outside: a document type declaration ends the parse before
// any subset is read, no DTD, schema or external entity is loaded, entity expansion is
// limited, and every parse error ends the parse.
#pragma once

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/sax/InputSource.hpp>

class TernSafeXmlParser {
public:
    // The parsed document, owned by the caller (release it); null when the input is not a
    // well-formed document with a document element, declares a document type, or the
    // parser fails in any other way.
    static xercesc::DOMDocument* Parse(const xercesc::InputSource& source);
};
