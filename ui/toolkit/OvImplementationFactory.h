// The implementations TernDesk registers with the host: one factory node per
// implementation class, collected at library initialisation.
#pragma once
#include "core/ObjectModel.h"

struct OvImplementationFactory {
    host::ImplementationEntry entry;
    OvImplementationFactory* next = nullptr;
};

// Head of the library's list (the newest node first).
OvImplementationFactory*& OvImplementationList();

template <class T, class I>
class OvRegisteredImplementation {
public:
    // `readWrite`: present only for implementations whose state the host persists.
    explicit OvRegisteredImplementation(host::ImplementationID id, host::ReadWriteFn readWrite = nullptr)
    {
        mNode.entry = {id,
                       [](host::HostObject* boss) -> host::IPMUnknown* { return static_cast<I*>(new T(boss)); },
                       [](host::IPMUnknown* p) {
                           if (p) delete static_cast<T*>(static_cast<I*>(p));
                       },
                       []() -> int32_t { return static_cast<int32_t>(sizeof(T)); },
                       readWrite,
                       host::PluginID()};
        mNode.next = OvImplementationList();
        OvImplementationList() = &mNode;
    }

private:
    OvImplementationFactory mNode;
};

#define OV_CONCAT_(a, b) a##b
#define OV_CONCAT(a, b) OV_CONCAT_(a, b)
// Registers class `Class` as the implementation `id` of interface `Interface`.
#define OV_REGISTER_IMPLEMENTATION(Class, Interface, id)                                          \
    static OvRegisteredImplementation<Class, Interface> OV_CONCAT(gOvImpl_, __COUNTER__)(id)
