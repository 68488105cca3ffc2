#include "content/MlMemBufFormatTarget.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/util/XMLException.hpp>

#include <memory>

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

void MlMemBufFormatTarget::writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                                      xercesc::XMLFormatter* const formatter)
{
    XMLSize_t i = 0;
    // The prolog ends where a '<' opens something other than a declaration, a processing
    // instruction or a comment: the document element.
    for (; mInProlog && i < count; ++i) {
        if (mAfterLess && toWrite[i] != '?' && toWrite[i] != '!') {
            mInProlog = false;
            break;
        }
        mAfterLess = toWrite[i] == '<';
    }
    if (i > 0)
        xercesc::MemBufFormatTarget::writeChars(toWrite, i, formatter);
    if (i < count)
        TernXercesMemBufFormatTarget::writeChars(toWrite + i, count - i, formatter);
}

bool TernSerializeDom(const xercesc::DOMDocument* document, bool escaped, std::vector<uint8_t>& bytes)
{
    using namespace xercesc;
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (!document || !impl)
        return false;
    MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
    // Destroyed in reverse: the serializer, the output, then the targets.
    MlMemBufFormatTarget escapedTarget(1023, mm);
    MemBufFormatTarget plainTarget(1023, mm);
    MemBufFormatTarget& target = escaped ? static_cast<MemBufFormatTarget&>(escapedTarget) : plainTarget;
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
    bytes.assign(target.getRawBuffer(), target.getRawBuffer() + target.getLen());
    return true;
}
