// A plug-in's implementations for the host: one registration per implementation class,
// a static object that links its node into the plug-in's list at library
// initialisation; the plug-in hands every node's entry to the host when it loads.
//
// Both plug-ins load into one process, so each keeps a list of its own: `List` is a
// type of the plug-in, declaring
//     static TernImplementationNode*& Head();   // the newest node first
// which one of the plug-in's source files defines.
#pragma once
#include "core/ObjectModel.h"

#include <cstdint>

struct TernImplementationNode {
    host::ImplementationEntry entry;
    TernImplementationNode* next = nullptr;
};

template <class List, class T, class I>
class TernImplementationRegistration {
public:
    // Registers `T` as the implementation `id` of interface `I`. `readWrite` saves the
    // state with documents; `snapshotReadWrite` keeps it for undo only.
    explicit TernImplementationRegistration(host::ImplementationID id, host::ReadWriteFn readWrite = nullptr,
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
        mNode.next = List::Head();
        List::Head() = &mNode;
    }

    TernImplementationRegistration(const TernImplementationRegistration&) = delete;
    TernImplementationRegistration& operator=(const TernImplementationRegistration&) = delete;

private:
    TernImplementationNode mNode;
};

#define TERN_REGISTRY_CONCAT_(a, b) a##b
#define TERN_REGISTRY_CONCAT(a, b) TERN_REGISTRY_CONCAT_(a, b)
// Registers class `Class` as the implementation `id` of interface `Interface` in `List`.
#define TERN_REGISTER_IMPLEMENTATION_IN(List, Class, Interface, id)                                       \
    static TernImplementationRegistration<List, Class, Interface> TERN_REGISTRY_CONCAT(gTernImpl_, __COUNTER__)(id)
