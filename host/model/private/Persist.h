// Persistence helpers shared by the model's classes: lists, UTF-16 text and the
// factories of built-in classes. Private to the model library.
#pragma once

#ifndef TERN_HOST_PRIVATE
#error "a private header of the host libraries: plug-ins use the public headers only"
#endif

#include "core/HostStream.h"
#include "core/ObjectModel.h"

#include <bit>
#include <vector>

namespace host {

// A list of UIDs, its length checked against the data left when reading.
inline void XferUIDs(HostStream& s, std::vector<UID>& v)
{
    uint32_t n = static_cast<uint32_t>(v.size());
    s.XferInt(n);
    if (s.IsReading()) {
        if (n > s.Remaining() / 4) throw StreamError("list longer than the data");
        v.resize(n);
    }
    for (auto& u : v) s.XferInt(u);
}

// UTF-16 text as little-endian units after its length.
inline void XferU16(HostStream& s, std::u16string& t)
{
    uint32_t n = static_cast<uint32_t>(t.size());
    s.XferInt(n);
    if (s.IsReading()) {
        if (n > s.Remaining() / 2) throw StreamError("text longer than the data");
        t.resize(n);
    }
    if constexpr (std::endian::native == std::endian::little) {
        // UTF-16LE in memory already.
        if (s.IsReading()) s.ReadExact(t.data(), size_t(n) * 2);
        else s.Write(t.data(), size_t(n) * 2);
    } else {
        for (auto& c : t) {
            uint16_t u = c;
            s.XferInt(u);
            c = static_cast<char16_t>(u);
        }
    }
}

// A list whose elements `each` transfers; each element takes at least one byte.
template <class T, class F>
void XferVector(HostStream& s, std::vector<T>& v, F each)
{
    uint32_t n = static_cast<uint32_t>(v.size());
    s.XferInt(n);
    if (s.IsReading()) {
        if (n > s.Remaining()) throw StreamError("list longer than the data");
        v.assign(n, T{});
    }
    for (auto& e : v) each(e);
}

// Inserts at `index`, or at the end when the index is out of range.
inline void InsertAt(std::vector<UID>& v, UID uid, int32_t index)
{
    if (index < 0 || index > static_cast<int32_t>(v.size())) index = static_cast<int32_t>(v.size());
    v.insert(v.begin() + index, uid);
}

// The factory of a built-in class with C++ type T; the new object carries one reference.
template <class T>
HostObject* Make(ClassID cls) { return new T(cls); }

} // namespace host
