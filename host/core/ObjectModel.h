// The object model: objects of classes made of interface implementations,
// reference-counted interface pointers, and the registry that plug-ins fill.
#pragma once

#include "HostConstants.h"
#include "HostIds.h"
#include "HostStream.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

class HostObject;
class Subject;

// Base of every interface. References are counted on the object that carries it.
class IPMUnknown {
public:
    // Another interface of the same object, with a reference added; null when absent.
    virtual IPMUnknown* QueryInterface(InterfaceID iid) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
    // The object that carries this interface.
    virtual HostObject* GetBoss() const = 0;

protected:
    virtual ~IPMUnknown() = default;
};

// Implementation factories as plug-ins register them.
using CreateFn = IPMUnknown* (*)(HostObject* boss);
using DestroyFn = void (*)(IPMUnknown* instance);
using SizeFn = int32_t (*)();
// Reads (stream.IsReading()) or writes the persistent state of an instance.
using ReadWriteFn = void (*)(IPMUnknown* instance, HostStream& stream, ImplementationID impl);

struct ImplementationEntry {
    ImplementationID id;
    CreateFn create = nullptr;
    DestroyFn destroy = nullptr;
    SizeFn size = nullptr;
    ReadWriteFn readWrite = nullptr; // non-null for persistent implementations
    PluginID owner;                  // 0: the host's own
    // Non-null for implementations whose state undo keeps but documents do not.
    ReadWriteFn snapshotReadWrite = nullptr;
};

using InterfaceMap = std::vector<std::pair<InterfaceID, ImplementationID>>;

// A class: its parent (whose interfaces it inherits) and its own interfaces.
struct ClassDefinition {
    ClassID id;
    ClassID parent;
    InterfaceMap interfaces;
};

// Interfaces a plug-in adds to an existing class (and so to the classes derived from it).
struct AddInDefinition {
    ClassID target;
    InterfaceMap interfaces;
};

// Base of the implementations of one interface I: forwards reference counting and
// queries to the carrying object.
template <class I>
class CPMUnknown : public I {
public:
    explicit CPMUnknown(HostObject* boss) : mBoss(boss) {}
    IPMUnknown* QueryInterface(InterfaceID iid) const override;
    void AddRef() const override;
    void Release() const override;
    HostObject* GetBoss() const override { return mBoss; }

protected:
    // Call before changing persistent state: the change is recorded for undo and
    // the object's database is marked modified.
    void PreDirty() const;

private:
    HostObject* mBoss;
};

// An object (a "boss"): an instance of a class, in a database or free-standing.
class HostObject {
public:
    explicit HostObject(ClassID cls) : mClass(cls) {}
    virtual ~HostObject();
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    ClassID GetClass() const { return mClass; }
    Database* GetDataBase() const { return mDb; }
    UID GetUID() const { return mUid; }
    UIDRef GetRef() const { return UIDRef(mDb, mUid); }

    void AddRef() const { ++mRefs; }
    void Release() const;
    int RefCount() const { return mRefs; }

    // The implementation of `iid`, created on first use; a reference is added. Null when
    // the class has no such interface.
    IPMUnknown* QueryInterface(InterfaceID iid);
    bool HasInterface(InterfaceID iid) const;

    // The subject observers attach to; null for objects that have none.
    virtual Subject* GetSubject() { return nullptr; }

    // Before a change of this object's persistent state; `changer` is the implementation
    // instance that changes (null: the object's built-in state).
    void PreDirty(const IPMUnknown* changer = nullptr);

    // Whole persistent state (built-in state and persistent implementations); the
    // state for undo also holds the snapshot-only implementations.
    enum class StateKind { kDocument, kUndo };
    void WriteState(HostStream& out, StateKind kind = StateKind::kDocument);
    void ReadState(HostStream& in);
    std::vector<uint8_t> StateBytes(StateKind kind = StateKind::kUndo);

protected:
    // Built-in state of the host's own classes, in both directions.
    virtual void ReadWriteModel(HostStream&) {}
    // After ReadState restored the object (derived classes rebuild caches).
    virtual void StateRestored() {}

private:
    friend class Database;
    struct Instance {
        IPMUnknown* ptr = nullptr;
        const ImplementationEntry* impl = nullptr;
    };
    Instance* FindOrCreate(ImplementationID impl);

    ClassID mClass;
    Database* mDb = nullptr;
    UID mUid = kInvalidUID;
    mutable int mRefs = 0;
    std::vector<std::pair<ImplementationID, Instance>> mInstances;
};

template <class I>
IPMUnknown* CPMUnknown<I>::QueryInterface(InterfaceID iid) const { return mBoss->QueryInterface(iid); }
template <class I>
void CPMUnknown<I>::AddRef() const { mBoss->AddRef(); }
template <class I>
void CPMUnknown<I>::Release() const { mBoss->Release(); }
template <class I>
void CPMUnknown<I>::PreDirty() const { mBoss->PreDirty(this); }

// Intrusive holder of a HostObject (or a host class derived from it).
template <class T>
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(T* p) : mP(p) { if (mP) mP->AddRef(); }
    ObjRef(const ObjRef& o) : ObjRef(o.mP) {}
    ObjRef(ObjRef&& o) noexcept : mP(std::exchange(o.mP, nullptr)) {}
    template <class U>
    ObjRef(const ObjRef<U>& o) : ObjRef(o.get()) {}
    ObjRef& operator=(ObjRef o) noexcept { std::swap(mP, o.mP); return *this; }
    ~ObjRef() { if (mP) mP->Release(); }
    T* get() const { return mP; }
    T* operator->() const { return mP; }
    T& operator*() const { return *mP; }
    explicit operator bool() const { return mP != nullptr; }

private:
    T* mP = nullptr;
};

// A counted pointer to interface T, released when the holder goes away.
template <class T>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Adopts a pointer that already carries a reference (as QueryInterface returns it).
    explicit InterfacePtr(T* adopted) : mP(adopted) {}
    InterfacePtr(const IPMUnknown* from, InterfaceID iid)
        : mP(from ? static_cast<T*>(from->QueryInterface(iid)) : nullptr) {}
    explicit InterfacePtr(const IPMUnknown* from) : InterfacePtr(from, T::kDefaultIID) {}
    InterfacePtr(HostObject* obj, InterfaceID iid) : mP(obj ? static_cast<T*>(obj->QueryInterface(iid)) : nullptr) {}
    explicit InterfacePtr(HostObject* obj) : InterfacePtr(obj, T::kDefaultIID) {}
    InterfacePtr(const UIDRef& ref, InterfaceID iid);
    explicit InterfacePtr(const UIDRef& ref) : InterfacePtr(ref, T::kDefaultIID) {}
    InterfacePtr(Database* db, UID uid, InterfaceID iid) : InterfacePtr(UIDRef(db, uid), iid) {}

    InterfacePtr(const InterfacePtr& o) : mP(o.mP) { if (mP) mP->AddRef(); }
    InterfacePtr(InterfacePtr&& o) noexcept : mP(std::exchange(o.mP, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr o) noexcept { std::swap(mP, o.mP); return *this; }
    ~InterfacePtr() { if (mP) mP->Release(); }

    T* get() const { return mP; }
    T* operator->() const { return mP; }
    explicit operator bool() const { return mP != nullptr; }
    bool operator==(std::nullptr_t) const { return mP == nullptr; }
    // Gives up the reference without releasing it.
    T* forget() { return std::exchange(mP, nullptr); }
    void reset(T* adopted = nullptr) { if (mP) mP->Release(); mP = adopted; }

private:
    T* mP = nullptr;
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

    // Removes everything a plug-in registered (when its load is refused).
    void UnregisterPlugin(PluginID plugin);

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

    // A new free-standing object of `cls` (not in a database); null for an unknown class.
    ObjRef<HostObject> CreateObject(ClassID cls) const;
    HostObject* NewObjectRaw(ClassID cls) const;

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
    uint64_t mOrder = 0;
    mutable std::unordered_map<ClassID, InterfaceMap> mCache;
};

// The process's object model.
ObjectModel& GetObjectModel();

// Checks (in debug builds) that model calls come from the main thread.
void SetMainThread();
void AssertMainThread();

template <class T>
T* QueryAs(HostObject* obj, InterfaceID iid = T::kDefaultIID)
{
    return obj ? static_cast<T*>(obj->QueryInterface(iid)) : nullptr;
}

} // namespace host
