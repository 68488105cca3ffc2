#include "MlMemBufFormatTarget.h"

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
