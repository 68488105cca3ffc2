// Objects ("bosses") made of interface implementations, the base of every interface,
// and the registration records plug-ins fill.
#pragma once

#include "core/HostConstants.h"
#include "core/HostIds.h"
#include "core/HostStream.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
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
    // Objects come from the host's object pool (objects made in order lie side by side).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    ClassID GetClass() const { return mClass; }
    // The kind of C++ object, set by the subclasses that declare one (the model's
    // classes); 0 for the others. ObjectCast tests it instead of the object's type.
    uint8_t GetKind() const { return mKind; }
    Database* GetDataBase() const { return mDb; }
    UID GetUID() const { return mUid; }
    UIDRef GetRef() const { return UIDRef(mDb, mUid); }

    void AddRef() const { ++mRefs; }
    void Release() const;
    int RefCount() const { return mRefs; }

    // The implementation of `iid`, created on first use; a reference is added. Null when
    // the class has no such interface.
    IPMUnknown* QueryInterface(InterfaceID iid);
    // The same when the implementation exists already; null (nothing created) otherwise.
    IPMUnknown* QueryExistingInterface(InterfaceID iid);
    bool HasInterface(InterfaceID iid) const;
    // Whether the implementation of `iid` exists already (made by a query or a read):
    // lets a caller look at state without creating it.
    bool HasInstance(InterfaceID iid) const;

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
    // The same, leaving out the implementation blocks for which `drop` answers true.
    using BlockFilter = std::function<bool(ImplementationID impl, ClassID cls)>;
    void ReadState(HostStream& in, const BlockFilter& drop);
    std::vector<uint8_t> StateBytes(StateKind kind = StateKind::kUndo);

    // The state of each persistent implementation that exists, by implementation ID.
    std::vector<std::pair<ImplementationID, std::vector<uint8_t>>> PersistentStates();
    // Reads one persistent implementation's state (creating the implementation). Throws
    // StreamError when `impl` is not a registered persistent implementation or its routine
    // finds the bytes unreadable. Records nothing for undo.
    void ReadPersistentState(ImplementationID impl, const std::vector<uint8_t>& bytes);

protected:
    HostObject(ClassID cls, uint8_t kind) : mClass(cls), mKind(kind) {}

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
    uint8_t mKind = 0;
    Database* mDb = nullptr;
    UID mUid = kInvalidUID;
    mutable int mRefs = 1; // the creator's reference
    std::vector<std::pair<ImplementationID, Instance>> mInstances;
};

// A class that answers for its own kind: `static bool classof(const HostObject*)` true
// for it and its subclasses, and `using KindClass = ItsName;`. A subclass that declares
// neither inherits them under its base's name and is not one.
template <class T>
concept HasOwnKind = requires { typename T::KindClass; } && std::same_as<typename T::KindClass, T>;

// The object as a T, null when it is none (or null): by the kind for a class that
// answers for its own kind, by dynamic_cast otherwise.
template <class T>
T* ObjectCast(HostObject* obj)
{
    if constexpr (HasOwnKind<T>)
        return obj && T::classof(obj) ? static_cast<T*>(obj) : nullptr;
    else
        return dynamic_cast<T*>(obj);
}

template <class I>
IPMUnknown* CPMUnknown<I>::QueryInterface(InterfaceID iid) const { return mBoss->QueryInterface(iid); }
template <class I>
void CPMUnknown<I>::AddRef() const { mBoss->AddRef(); }
template <class I>
void CPMUnknown<I>::Release() const { mBoss->Release(); }
template <class I>
void CPMUnknown<I>::PreDirty() const { mBoss->PreDirty(this); }

} // namespace host
