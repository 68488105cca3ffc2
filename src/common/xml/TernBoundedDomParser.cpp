/*
 * Parses XML under fixed limits by checking the scanner's events before passing them to the Xerces
 * DOM parser. mDepth follows the open elements from startDocument through each startElement and
 * endElement. A broken limit ends in Refuse, which logs the reason and throws out of the parse.
 */
#include "TernBoundedDomParser.h"

#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"

#include <xercesc/framework/XMLValidator.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>

using namespace xercesc;

// TernDomHeapHold is the first base, so mHeap exists before XercesDOMParser receives it and is
// destroyed after it.
TernBoundedDomParser::TernBoundedDomParser() : XercesDOMParser(nullptr, mHeap)
{
    mSecurity.setEntityExpansionLimit(100);
    setValidationScheme(XercesDOMParser::Val_Never);
    setDoNamespaces(false);
    setDoSchema(false);
    setLoadSchema(false);
    setExternalSchemaLocation(static_cast<const XMLCh*>(nullptr));
    setExternalNoNamespaceSchemaLocation(static_cast<const XMLCh*>(nullptr));
    setLoadExternalDTD(false);
    setDisableDefaultEntityResolution(true);
    setCreateEntityReferenceNodes(false);
    // Xerces keeps this pointer rather than a copy, which is why the manager is a member.
    setSecurityManager(&mSecurity);
}

void TernBoundedDomParser::Refuse(const std::string& what) const
{
    const Locator* where = getScanner() ? getScanner()->getLocator() : nullptr;
    const std::string text = "XML refused: " + what +
                             (where ? " (line " + std::to_string(where->getLineNumber()) + ")" : std::string());
    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << Utf8ToWide(text);
    throw Refused(text);
}

void TernBoundedDomParser::doctypeDecl(const DTDElementDecl&, const XMLCh*, const XMLCh*, bool, bool)
{
    Refuse("a document type declaration");
}

void TernBoundedDomParser::startDocument()
{
    // A parse that was refused midway leaves mDepth above zero, so each document starts the count
    // afresh.
    mDepth = 0;
    mHeap->StartDocument();
    XercesDOMParser::startDocument();
}

void TernBoundedDomParser::startElement(const XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                                        const RefVectorOf<XMLAttr>& attributes, XMLSize_t attributeCount,
                                        bool isEmpty, bool isRoot)
{
    // Both limits are tested before the base call, so a refused element creates no node. With 256
    // elements open, the next would be level 257 and is refused.
    if (mDepth + 1 > kMaxDepth)
        Refuse("elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (attributeCount > kMaxAttributes)
        Refuse("an element with more than " + std::to_string(kMaxAttributes) + " attributes");
    // The value is remembered to see whether the base call already ended an empty element. If this
    // makes mDepth 4 and it is 3 afterwards, endElement has run; if it is still 4, the level is
    // taken back here.
    const XMLSize_t depth = ++mDepth;
    XercesDOMParser::startElement(decl, urlId, prefix, attributes, attributeCount, isEmpty, isRoot);
    // The scanner ends an empty element in startElement; the DOM parser may do it
    // through endElement.
    if (isEmpty && mDepth == depth)
        --mDepth;
}

void TernBoundedDomParser::endElement(const XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                                      const XMLCh* prefix)
{
    XercesDOMParser::endElement(decl, urlId, isRoot, prefix);
    // mDepth is unsigned, so going below zero would wrap to a huge depth and refuse the next
    // element.
    if (mDepth > 0)
        --mDepth;
}
