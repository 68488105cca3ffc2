/*
 * Replaces and streams the byte blocks held by two persister classes. Changes come in through
 * SetData, while loading and saving go through the static ReadWrite functions, which the
 * registrations at the end pass along as plain function pointers.
 */
#include "OvDataPersist.h"

#include "TernIDs.h"
#include "TernImplementationFactory.h"

void OvDataPersist::SetData(const void* bytes, int32_t length)
{
    // The object is marked before the block is touched, so the old bytes are still in place when
    // the host learns of the change.
    PreDirty();
    mBlock.Set(bytes, length);
}

void OvDataPersist::ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID impl)
{
    // The first cast goes to the interface this class is registered under, the second to the class
    // that owns the block.
    static_cast<OvDataPersist*>(static_cast<IOvDataPersist*>(instance))->mBlock.ReadWrite(s, impl);
}

void OvPageDataPersist::SetData(const void* bytes, int32_t length)
{
    PreDirty();
    mBlock.Set(bytes, length);
}

void OvPageDataPersist::ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID impl)
{
    static_cast<OvPageDataPersist*>(static_cast<IOvPageData*>(instance))->mBlock.ReadWrite(s, impl);
}

namespace {
TernRegisteredImplementation<OvPageDataPersist, IOvPageData> gOvPageDataPersist(tern::kOvPageDataPersistImpl,
                                                                                 &OvPageDataPersist::ReadWrite);
TernRegisteredImplementation<OvDataPersist, IOvDataPersist> gTernAutotagDataPersist(tern::kTernAutotagDataPersistImpl,
                                                                                    &OvDataPersist::ReadWrite);
TernRegisteredImplementation<OvDataPersist, IOvDataPersist>
    gTernAutotagDocDataPersist(tern::kTernAutotagDocDataPersistImpl, &OvDataPersist::ReadWrite);
TernRegisteredImplementation<OvDataPersist, IOvDataPersist>
    gTernAutotagPageDataPersist(tern::kTernAutotagPageDataPersistImpl, &OvDataPersist::ReadWrite);
TernRegisteredImplementation<OvDataPersist, IOvDataPersist>
    gTernTextModelDataPersist(tern::kTernTextModelDataPersistImpl, &OvDataPersist::ReadWrite);
} // namespace
