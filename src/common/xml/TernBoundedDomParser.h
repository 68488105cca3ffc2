// The DOM parser of every reader of XML that comes from outside (server content, EI
// packages, schemas, MathML). It is set up for outside input: no validation, namespaces,
// schema, external DTD or external entity, entity expansion limited to 100. parse()
// throws TernBoundedDomParser::Refused, with a warning in the log, at:
//   - a document type declaration, before its internal or external subset is read;
//   - an element nested deeper than kMaxDepth levels (the document element is level 1);
//   - an element with more than kMaxAttributes attributes.
// A refused element gets no node, so the document built so far is never deeper than
// kMaxDepth and releasing it, or walking it, stays shallow. The parser's other
// failures are Xerces' own (SAXParseException through the error handler, XMLException,
// DOMException, OutOfMemoryException). A reader catches them all and keeps nothing of
// a refused document.
// The parser and its documents take their memory from a TernDomHeap of their own.
#pragma once

#include "TernDomHeap.h"

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <stdexcept>
#include <string>

class TernBoundedDomParser : private TernDomHeapHold, public xercesc::XercesDOMParser {
public:
    // Far above any document this system reads or writes.
    static constexpr XMLSize_t kMaxDepth = 256;
    static constexpr XMLSize_t kMaxAttributes = 1000;

    // What was refused, and the line of the input.
    class Refused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    TernBoundedDomParser();

    void doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId,
                     bool hasIntSubset, bool hasExtSubset) override;
    void startDocument() override;
    void startElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t attributeCount,
                      bool isEmpty, bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                    const XMLCh* prefix) override;

private:
    [[noreturn]] void Refuse(const std::string& what) const;

    xercesc::SecurityManager mSecurity;
    XMLSize_t mDepth = 0; // open elements
};
