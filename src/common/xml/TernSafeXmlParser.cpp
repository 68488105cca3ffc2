#include "TernSafeXmlParser.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>

using namespace xercesc;

namespace {

class DoctypeRefusingParser : public XercesDOMParser {
public:
    struct DoctypeRefused {};
    void doctypeDecl(const DTDElementDecl&, const XMLCh*, const XMLCh*, bool, bool) override { throw DoctypeRefused{}; }
};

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
        DoctypeRefusingParser parser;
        ErrorsEndTheParse errors;
        SecurityManager security;
        security.setEntityExpansionLimit(100);
        parser.setValidationScheme(XercesDOMParser::Val_Never);
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setLoadSchema(false);
        parser.setExternalSchemaLocation(static_cast<const XMLCh*>(nullptr));
        parser.setExternalNoNamespaceSchemaLocation(static_cast<const XMLCh*>(nullptr));
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        parser.setCreateEntityReferenceNodes(false);
        parser.setSecurityManager(&security);
        parser.setErrorHandler(&errors);
        parser.parse(source);
        if (parser.getErrorCount() != 0 || !parser.getDocument() || !parser.getDocument()->getDocumentElement())
            return nullptr;
        return parser.adoptDocument();
    } catch (const DoctypeRefusingParser::DoctypeRefused&) {
    } catch (const SAXParseException&) {
    } catch (const XMLException&) {
    } catch (const DOMException&) {
    } catch (const OutOfMemoryException&) {
    }
    return nullptr;
}
