// The counted holder of an interface pointer.
#pragma once

#include "core/HostObject.h"

#include <cstddef>
#include <utility>

namespace host {

// A counted pointer to interface T, released when the holder goes away. Ownership
// follows the holder rule stated at ObjRef (core/ObjRef.h).
template <class T>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Adopts a pointer that already carries a reference (as QueryInterface returns it).
    explicit InterfacePtr(T* adopted) : mP(adopted) {}
    // Shares `p` (not owned by the caller): adds a reference.
    static InterfacePtr Keep(T* p)
    {
        if (p) p->AddRef();
        return InterfacePtr(p);
    }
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

} // namespace host
