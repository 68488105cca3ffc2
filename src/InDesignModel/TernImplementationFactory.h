// The implementations TernCore registers with the host: one factory node per
// implementation class, collected at library initialisation.
#pragma once
#include "core/ObjectModel.h"

struct TernImplementationFactory {
    host::ImplementationEntry entry;
    TernImplementationFactory* next = nullptr;
};

// Head of the process-wide list (the newest node first).
TernImplementationFactory*& TernImplementationList();

template <class T, class I>
class TernRegisteredImplementation {
public:
    // `readWrite` saves the state with documents; `snapshotReadWrite` keeps it for undo only.
    explicit TernRegisteredImplementation(host::ImplementationID id, host::ReadWriteFn readWrite = nullptr,
                                          host::ReadWriteFn snapshotReadWrite = nullptr)
    {
        mNode.entry = {id,
                       [](host::HostObject* boss) -> host::IPMUnknown* { return static_cast<I*>(new T(boss)); },
                       [](host::IPMUnknown* p) {
                           if (p) delete static_cast<T*>(static_cast<I*>(p));
                       },
                       []() -> int32_t { return static_cast<int32_t>(sizeof(T)); },
                       readWrite,
                       host::PluginID(),
                       snapshotReadWrite};
        mNode.next = TernImplementationList();
        TernImplementationList() = &mNode;
    }

private:
    TernImplementationFactory mNode;
};

#define TERN_CONCAT_(a, b) a##b
#define TERN_CONCAT(a, b) TERN_CONCAT_(a, b)
// Registers class `Class` as the implementation `id` of interface `Interface`.
#define TERN_REGISTER_IMPLEMENTATION(Class, Interface, id)                                       \
    static TernRegisteredImplementation<Class, Interface> TERN_CONCAT(gTernImpl_, __COUNTER__)(id)
