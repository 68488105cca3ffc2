// An open library with the system's two values: the server id of a library checked out
// for writing (key "ID") and that of a library opened read-only (key "ReadOnly"); the
// check-out stores the id under one key and 0 under the other.
#pragma once

#include "document/KdLibrary.h"

class TernLibrary : public KdLibrary {
public:
    static constexpr const wchar_t* kIdKey = L"ID";
    static constexpr const wchar_t* kReadOnlyKey = L"ReadOnly";

    TernLibrary() = default;
    explicit TernLibrary(const host::UIDRef& library) : KdLibrary(library) {}
    // The first open library (list order) whose "ReadOnly" (with `readOnly`) or "ID" value
    // equals `serverId`, a value missing counting as 0; otherwise a null wrapper. Callers
    // pass real server ids: 0 would match a library without value.
    TernLibrary(int32_t serverId, bool readOnly);

    [[nodiscard]] bool SetId(int32_t id) { return SetIntValue(kIdKey, id); }
    // 0 also when the value cannot be read.
    int32_t GetReadOnlyId() const;
    [[nodiscard]] bool SetReadOnlyId(int32_t id) { return SetIntValue(kReadOnlyKey, id); }
    // Closes the library and deletes its (downloaded) file when the close succeeded.
    void CloseReadOnly();
};
