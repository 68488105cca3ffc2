#include "ContentManager/LxXMLContent.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/XMLString.hpp>

#include <limits>
#include <memory>

using namespace xercesc;

namespace {

const XMLCh kNodeIdAttr[] = {u'n', u'o', u'd', u'e', u'i', u'd', 0};
const XMLCh kCore[] = {u'C', u'o', u'r', u'e', 0};
const XMLCh kUtf8[] = {u'U', u'T', u'F', u'-', u'8', 0};

// Errors and fatal errors end the parse: a damaged buffer gives no DOM at all.
class ContentErrorHandler : public HandlerBase {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }
};

} // namespace

int32_t LxContentNodeId(const DOMElement* element)
{
    const XMLCh* text = element ? element->getAttribute(kNodeIdAttr) : nullptr;
    if (!text || !*text)
        return 0;
    bool negative = *text == u'-';
    if (negative)
        ++text;
    if (!*text)
        return 0;
    int64_t value = 0;
    for (; *text; ++text) {
        if (*text < u'0' || *text > u'9')
            return 0;
        value = value * 10 + (*text - u'0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

LxXMLContent::LxXMLContent(int32_t objectType, int32_t objectId, int32_t eiRecordValue)
    : mObjectType(objectType), mObjectId(objectId), mEiRecordValue(eiRecordValue)
{
}

LxXMLContent::~LxXMLContent() { SetDocument(nullptr); }

void LxXMLContent::Release()
{
    if (--mReferences <= 0)
        delete this;
}

void LxXMLContent::SetDocument(DOMDocument* document)
{
    if (mDocument && mDocument != document)
        mDocument->release();
    mDocument = document;
}

bool LxXMLContent::LoadXml(const uint8_t* data, size_t length)
{
    DOMDocument* parsed = nullptr;
    try {
        XercesDOMParser parser;
        parser.setValidationScheme(XercesDOMParser::Val_Never);
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setLoadSchema(false);
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        parser.setCreateEntityReferenceNodes(false);
        ContentErrorHandler handler;
        parser.setErrorHandler(&handler);
        MemBufInputSource source(data, length, "CONTENT_BUFFER_ID");
        parser.parse(source);
        parsed = parser.adoptDocument();
    } catch (...) {
        parsed = nullptr; // any parser, DOM or other failure: no DOM
    }
    SetDocument(parsed);
    return parsed != nullptr;
}

bool LxXMLContent::Serialize(std::vector<uint8_t>& out) const
{
    if (!mDocument)
        return false;
    try {
        DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(kCore);
        if (!impl)
            return false;
        std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> writer(
            impl->createLSSerializer(), [](DOMLSSerializer* w) { w->release(); });
        std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> output(impl->createLSOutput(),
                                                                      [](DOMLSOutput* o) { o->release(); });
        MemBufFormatTarget target;
        output->setByteStream(&target);
        output->setEncoding(kUtf8);
        if (!writer->write(mDocument, output.get()))
            return false;
        const XMLByte* bytes = target.getRawBuffer();
        out.assign(bytes, bytes + target.getLen());
        return true;
    } catch (...) {
        return false;
    }
}

DOMElement* LxXMLContent::FindNode(int32_t nodeId) const
{
    DOMElement* root = mDocument ? mDocument->getDocumentElement() : nullptr;
    if (!root)
        return nullptr;
    DOMTreeWalker* walker = mDocument->createTreeWalker(root, DOMNodeFilter::SHOW_ELEMENT, nullptr, true);
    DOMElement* found = nullptr;
    for (DOMNode* node = walker->getCurrentNode(); node && !found; node = walker->nextNode()) {
        auto* element = static_cast<DOMElement*>(node);
        if (element->hasAttribute(kNodeIdAttr) && LxContentNodeId(element) == nodeId)
            found = element;
    }
    walker->release();
    return found;
}
