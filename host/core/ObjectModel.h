// The object model: plug-in registrations and the factory of every object. Includes
// the object, interface and holder headers that every user of the model needs.
#pragma once

#include "core/HostObject.h"
#include "core/InterfacePtr.h"
#include "core/ObjRef.h"

#include <compare>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

// The version of the format in which a plug-in stores its data in documents.
struct FormatVersion {
    int32_t major = 0;
    int32_t minor = 0;
    auto operator<=>(const FormatVersion&) const = default;
};

// Plug-in registrations, and the factory of every object.
class ObjectModel {
public:
    using BuiltinFactory = HostObject* (*)(ClassID cls);

    // Registrations; each returns an error text (empty on success). An ID already
    // registered is refused.
    std::string RegisterImplementation(const ImplementationEntry& entry);
    std::string RegisterClass(const ClassDefinition& def, PluginID owner = PluginID());
    std::string RegisterAddIn(const AddInDefinition& def, PluginID owner = PluginID());
    // A built-in class with the C++ type that carries its typed roles.
    void RegisterBuiltinClass(ClassID cls, ClassID parent, BuiltinFactory factory, InterfaceMap interfaces = {});

    // Removes everything a plug-in registered (when its load is refused): its classes,
    // then its implementations.
    void UnregisterPlugin(PluginID plugin);
    // The two steps of UnregisterPlugin. Between them the plug-in's classes are gone
    // while its implementations stay, so that objects made from them can still be
    // destroyed (each object refers to its implementations' entries).
    void UnregisterClasses(PluginID plugin);
    void UnregisterImplementations(PluginID plugin);

    bool IsClassRegistered(ClassID cls) const { return mClasses.count(cls) != 0; }
    const ImplementationEntry* FindImplementation(ImplementationID id) const;
    const ClassDefinition* FindClass(ClassID cls) const;
    PluginID ClassOwner(ClassID cls) const;
    // The implementation of `iid` on class `cls`, following parents and add-ins; 0 when none.
    ImplementationID ImplementationOf(ClassID cls, InterfaceID iid) const;
    // All interfaces of a class (own, inherited and added).
    InterfaceMap InterfacesOf(ClassID cls) const;
    bool IsDerivedFrom(ClassID cls, ClassID base) const;
    // Classes a plug-in defined, in registration order.
    std::vector<ClassID> ClassesOf(PluginID plugin) const;
    // Plug-in classes that carry interface `iid`, in registration order.
    std::vector<ClassID> ClassesWith(InterfaceID iid) const;

    // The data format a plug-in declares; documents record it per plug-in. A plug-in
    // that declares none has version 0.0 and is not recorded.
    void SetFormatVersion(PluginID plugin, FormatVersion version);
    FormatVersion GetFormatVersion(PluginID plugin) const;
    // Every declared format, by plug-in ID.
    std::vector<std::pair<PluginID, FormatVersion>> FormatVersions() const;

    // A new free-standing object of `cls` (not in a database); null for an unknown class.
    [[nodiscard]] ObjRef<HostObject> CreateObject(ClassID cls) const;

private:
    struct ClassEntry {
        ClassDefinition def;
        BuiltinFactory factory = nullptr;
        PluginID owner;
        uint64_t order = 0;
    };
    struct AddInEntry {
        AddInDefinition def;
        PluginID owner;
    };
    void Invalidate() { mCache.clear(); }
    const InterfaceMap& Resolved(ClassID cls) const;

    std::unordered_map<ImplementationID, ImplementationEntry> mImpls;
    std::unordered_map<ClassID, ClassEntry> mClasses;
    std::vector<AddInEntry> mAddIns;
    std::unordered_map<PluginID, FormatVersion> mFormats;
    uint64_t mOrder = 0;
    mutable std::unordered_map<ClassID, InterfaceMap> mCache;
};

// The process's object model.
ObjectModel& GetObjectModel();

// Checks (in debug builds) that model calls come from the main thread.
void SetMainThread();
void AssertMainThread();

// Interface `iid` of `obj`, held; empty when absent.
template <class T>
InterfacePtr<T> QueryAs(HostObject* obj, InterfaceID iid = T::kDefaultIID)
{
    return InterfacePtr<T>(obj ? static_cast<T*>(obj->QueryInterface(iid)) : nullptr);
}

} // namespace host
