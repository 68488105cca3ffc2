// A value wrapper of one open library: its reference (the library's database and root).
// Opens a library file, closes the library's entry of the open-library list, and reads
// and writes text values that the library itself keeps. Copying copies the reference and
// the delete-file-on-close flag. Main thread only; nothing throws.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <string>

class KdLibrary {
public:
    KdLibrary() = default;
    explicit KdLibrary(const host::UIDRef& library) : mLibrary(library) {}
    KdLibrary(const KdLibrary&) = default;
    KdLibrary& operator=(const KdLibrary&) = default;
    virtual ~KdLibrary() = default;

    // Opens the library file (for writing, made when missing; or read-only, the file must
    // exist) and takes its reference; true when it opened.
    [[nodiscard]] virtual bool Open(const std::wstring& path, bool readOnly = false);
    // Closes the open-library list's entry of this library; when that succeeds and
    // delete-file-on-close is set, deletes the library's file. A library not in the list
    // is left alone. The wrapper keeps its reference.
    virtual void Close();

    const host::UIDRef& GetUIDRef() const { return mLibrary; }
    // The library's own file, or its source file when it has none; false without either.
    [[nodiscard]] bool GetFilePath(std::wstring& path) const;
    // False, `value` unchanged, for a null or closed library; otherwise the key's value, or
    // `defaultValue` when it has none (or an empty one).
    [[nodiscard]] bool GetStringValue(const std::wstring& key, std::wstring& value,
                                      const std::wstring& defaultValue) const;
    // The key's value as a decimal integer ("C" locale); `defaultValue` without value.
    // False, `value` unchanged, for a null or closed library or a value that is no integer.
    [[nodiscard]] bool GetIntValue(const std::wstring& key, int32_t& value, int32_t defaultValue) const;
    // Stores the value as decimal text; false for a null or closed library or when the
    // library cannot keep it.
    [[nodiscard]] bool SetIntValue(const std::wstring& key, int32_t value);
    void SetDeleteFileOnClose(bool deleteFile) { mDeleteFileOnClose = deleteFile; }

protected:
    host::UIDRef mLibrary;
    bool mDeleteFileOnClose = false;
};
