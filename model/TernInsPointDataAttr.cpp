/*
 * Holds the insertion point's number: the setter changes it, and a static function registered with
 * the class streams it.
 */
#include "TernInsPointDataAttr.h"

#include "TernImplementationFactory.h"

void TernInsPointDataAttr::SetInsPoint(int32_t value)
{
    PreDirty();
    mInsPoint = value;
}

void TernInsPointDataAttr::ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID)
{
    // The cast goes down through the registered interface; the field itself is passed, so reading
    // can fill it.
    s.XferInt(static_cast<TernInsPointDataAttr*>(static_cast<ITernInsPointDataAttr*>(instance))->mInsPoint);
}

static TernRegisteredImplementation<TernInsPointDataAttr, ITernInsPointDataAttr>
    gTernInsPointDataAttr(tern::kTernInsPointDataAttrImpl, &TernInsPointDataAttr::ReadWrite);
