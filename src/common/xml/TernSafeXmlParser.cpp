/*
 * Parses XML text held in memory or behind an input source into a DOM document and turns rejected
 * input into null. The in-memory Parse wraps its bytes and calls the other Parse, where a parser
 * made for that one call does the work. Accepts runs the same full parse and keeps only the
 * verdict.
 */
#include "TernSafeXmlParser.h"

#include "TernBoundedDomParser.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

using namespace xercesc;

namespace {

class ErrorsEndTheParse : public HandlerBase {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }
};

// Callers need not have started the XML library: one count of it is held for good.
void StartLibrary()
{
    // The static is initialised once even when threads race here, so later calls add no further
    // count.
    static const bool up = (XMLPlatformUtils::Initialize(), true);
    static_cast<void>(up);
}

} // namespace

DOMDocument* TernSafeXmlParser::Parse(const InputSource& source)
{
    StartLibrary();
    try {
        TernBoundedDomParser parser;
        ErrorsEndTheParse errors;
        parser.setErrorHandler(&errors);
        parser.parse(source);
        if (parser.getErrorCount() != 0 || !parser.getDocument() || !parser.getDocument()->getDocumentElement())
            return nullptr;
        // Without adopting it, the document would be freed with the local parser on return.
        return parser.adoptDocument();
    } catch (const TernBoundedDomParser::Refused&) {
    } catch (const SAXParseException&) {
    } catch (const XMLException&) {
    } catch (const DOMException&) {
    } catch (const OutOfMemoryException&) {
    }
    return nullptr;
}

DOMDocument* TernSafeXmlParser::Parse(std::string_view bytes)
{
    // Needed before the source is built, since its default memory manager exists only once the
    // library is started.
    StartLibrary();
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "text");
    return Parse(source);
}

bool TernSafeXmlParser::Accepts(std::string_view bytes)
{
    DOMDocument* document = Parse(bytes);
    if (!document)
        return false;
    document->release();
    return true;
}
