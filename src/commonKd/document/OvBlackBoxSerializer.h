// The whole block of the IOvDataPersist interface that the caller names on an object.
#pragma once
#include "document/IOvDataPersist.h"
#include "document/OvInterfaceBlockSerializer.h"

class OvBlackBoxSerializer : public OvInterfaceBlockSerializer<IOvDataPersist> {
public:
    OvBlackBoxSerializer(const host::UIDRef& ref, bool write, host::InterfaceID iid)
        : OvInterfaceBlockSerializer(ref, write, iid)
    {
    }
};
