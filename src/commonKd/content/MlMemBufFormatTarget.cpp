#include "content/MlMemBufFormatTarget.h"

#include "content/ContentXmlWriter.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/util/XMLException.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace {
template <class T>
struct ReleaseDom {
    void operator()(T* p) const
    {
        if (p)
            p->release();
    }
};
} // namespace

MlMemBufFormatTarget::MlMemBufFormatTarget(XMLSize_t initialCapacity, xercesc::MemoryManager* manager)
    : TernXercesMemBufFormatTarget(initialCapacity, manager)
{
}

XMLSize_t TernPrologEnd::Scan(const XMLByte* bytes, XMLSize_t count)
{
    XMLSize_t i = 0;
    for (; mInProlog && i < count; ++i) {
        if (mAfterLess && bytes[i] != '?' && bytes[i] != '!') {
            mInProlog = false;
            break;
        }
        mAfterLess = bytes[i] == '<';
    }
    return i;
}

void MlMemBufFormatTarget::writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                                      xercesc::XMLFormatter* const formatter)
{
    const XMLSize_t prolog = mProlog.Scan(toWrite, count);
    if (prolog > 0)
        xercesc::MemBufFormatTarget::writeChars(toWrite, prolog, formatter);
    if (prolog < count)
        TernXercesMemBufFormatTarget::writeChars(toWrite + prolog, count - prolog, formatter);
}

namespace {
// Appends what the serialiser writes to a vector, escaped as MlMemBufFormatTarget escapes
// when `escaped`.
class VectorFormatTarget : public xercesc::XMLFormatTarget {
public:
    VectorFormatTarget(std::vector<uint8_t>& bytes, bool escaped) : mBytes(bytes), mEscaped(escaped) {}

    void writeChars(const XMLByte* const toWrite, const XMLSize_t count, xercesc::XMLFormatter* const) override
    {
        const XMLSize_t prolog = mEscaped ? mProlog.Scan(toWrite, count) : count;
        Append(toWrite, prolog);
        if (prolog < count)
            TernWriteEscapedControls(toWrite + prolog, count - prolog,
                                     [this](const XMLByte* bytes, XMLSize_t n) { Append(bytes, n); });
    }
    void flush() override {}

private:
    void Append(const XMLByte* bytes, XMLSize_t n) { mBytes.insert(mBytes.end(), bytes, bytes + n); }

    std::vector<uint8_t>& mBytes;
    const bool mEscaped;
    TernPrologEnd mProlog;
};
} // namespace

namespace {
bool HasLineBreakOrTab(const XMLCh* s)
{
    for (; s && *s; ++s)
        if (*s == u'\t' || *s == u'\n' || *s == u'\r')
            return true;
    return false;
}

// The escaped bytes of a document of elements, text and processing instructions, written
// directly as the serialiser writes them: the XML declaration, then the children with no
// line break between them. False, with `bytes` as it was, for any other document: a
// version other than 1.0, a document type, a comment, a node ContentXmlWriter leaves to the
// serialiser, or a prolog instruction holding TAB, LF or CR (kept raw there, not escaped).
bool WriteDirect(const xercesc::DOMDocument* document, std::vector<uint8_t>& bytes)
{
    using namespace xercesc;
    const XMLCh* version = document->getXmlVersion();
    if (version && std::u16string_view(version) != u"1.0")
        return false;
    std::string out = document->getXmlStandalone() ? R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)"
                                                   : R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)";
    bool inProlog = true;
    for (const DOMNode* child = document->getFirstChild(); child; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::ELEMENT_NODE)
            inProlog = false;
        else if (type != DOMNode::PROCESSING_INSTRUCTION_NODE || (inProlog && HasLineBreakOrTab(child->getNodeValue())))
            return false;
        if (!ContentXmlWriter::Write(child, false, out))
            return false;
    }
    bytes.assign(out.begin(), out.end());
    return true;
}
} // namespace

bool TernSerializeDom(const xercesc::DOMDocument* document, bool escaped, std::vector<uint8_t>& bytes)
{
    using namespace xercesc;
    if (document && escaped && WriteDirect(document, bytes))
        return true;
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (!document || !impl)
        return false;
    MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
    // Destroyed in reverse: the serializer, the output, then the target.
    std::vector<uint8_t> written;
    VectorFormatTarget target(written, escaped);
    std::unique_ptr<DOMLSOutput, ReleaseDom<DOMLSOutput>> output(impl->createLSOutput(mm));
    std::unique_ptr<DOMLSSerializer, ReleaseDom<DOMLSSerializer>> serializer(impl->createLSSerializer(mm));
    if (!output || !serializer)
        return false;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    try {
        if (!serializer->write(document, output.get()))
            return false;
    } catch (const XMLException&) {
        return false;
    } catch (const DOMException&) {
        return false;
    }
    bytes.swap(written);
    return true;
}
