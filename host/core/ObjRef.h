// The counted holder of a HostObject.
#pragma once

#include "core/HostObject.h"

#include <utility>

namespace host {

// Counted holders (ObjRef and InterfacePtr) follow one rule. A holder made from a raw
// pointer adopts it: that pointer carries one reference, which the holder now owns (an
// object starts with a count of 1, owned by whoever created it; QueryInterface,
// Create/New functions and lookups that return a reference hand over one reference).
// To share a pointer one does not own, make the holder with `Holder::Keep(p)`, which
// adds a reference. Copying a holder adds a reference; moving transfers it. Functions
// that hand over a reference return the holder, never a raw pointer to release.

// Counted holder of a HostObject (or a host class derived from it).
template <class T>
class ObjRef {
public:
    ObjRef() = default;
    // Adopts the reference `adopted` carries.
    explicit ObjRef(T* adopted) : mP(adopted) {}
    // Shares `p` (not owned by the caller): adds a reference.
    static ObjRef Keep(T* p)
    {
        if (p) p->AddRef();
        return ObjRef(p);
    }
    ObjRef(const ObjRef& o) : mP(o.mP) { if (mP) mP->AddRef(); }
    ObjRef(ObjRef&& o) noexcept : mP(std::exchange(o.mP, nullptr)) {}
    template <class U>
    ObjRef(const ObjRef<U>& o) : mP(o.get()) { if (mP) mP->AddRef(); }
    ObjRef& operator=(ObjRef o) noexcept { std::swap(mP, o.mP); return *this; }
    ~ObjRef() { if (mP) mP->Release(); }
    T* get() const { return mP; }
    T* operator->() const { return mP; }
    T& operator*() const { return *mP; }
    explicit operator bool() const { return mP != nullptr; }

private:
    T* mP = nullptr;
};

} // namespace host
