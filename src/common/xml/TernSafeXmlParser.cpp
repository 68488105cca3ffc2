#include "TernSafeXmlParser.h"

#include "TernBoundedDomParser.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

using namespace xercesc;

namespace {

class ErrorsEndTheParse : public HandlerBase {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }
};

} // namespace

DOMDocument* TernSafeXmlParser::Parse(const InputSource& source)
{
    try {
        TernBoundedDomParser parser;
        ErrorsEndTheParse errors;
        parser.setErrorHandler(&errors);
        parser.parse(source);
        if (parser.getErrorCount() != 0 || !parser.getDocument() || !parser.getDocument()->getDocumentElement())
            return nullptr;
        return parser.adoptDocument();
    } catch (const TernBoundedDomParser::Refused&) {
    } catch (const SAXParseException&) {
    } catch (const XMLException&) {
    } catch (const DOMException&) {
    } catch (const OutOfMemoryException&) {
    }
    return nullptr;
}
