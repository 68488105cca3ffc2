/*
 * Keeps only the reference of a library and looks the library up again in the host's open-library
 * list on each call, so no host pointer is stored in the wrapper. Open fills that reference, and
 * the other methods start from it and do nothing or return false when the lookup finds no library.
 * Integers are kept as decimal text: the integer getter goes through the text getter and then
 * parses what it got.
 */
#include "document/KdLibrary.h"

#include "OvFile.h"
#include "OvLocaleNumbers.h"

#include "output/Library.h"
#include "OvPathConv.h"

#include <exception>

using namespace host;

namespace kdlibrary {

Library* OpenLibrary(const UIDRef& ref) { return ref.db ? Libraries::Find(ref.db) : nullptr; }

} // namespace kdlibrary

bool KdLibrary::Open(const std::wstring& path, bool readOnly)
{
    std::wstring error;
    // The error text is dropped, and a failed open returns before mLibrary is assigned, so the
    // wrapper still names its former library.
    Library* library = Libraries::Open(OvWideToFsPath(path), readOnly, error);
    if (!library) return false;
    Database* db = library->GetDatabase();
    mLibrary = UIDRef(db, db->GetRootUID());
    return true;
}

void KdLibrary::Close()
{
    // The path has to be read before the close, because GetFilePath finds the library through the
    // open list.
    std::wstring path;
    if (!GetFilePath(path)) path.clear();
    Library* library = kdlibrary::OpenLibrary(mLibrary);
    if (!library) return; // not in the list: nothing happens
    if (Libraries::Close(library) == kSuccess && mDeleteFileOnClose && !path.empty())
        (void)DeleteFileIfExists(path);
}

bool KdLibrary::GetFilePath(std::wstring& path) const
{
    const Library* library = kdlibrary::OpenLibrary(mLibrary);
    if (!library) return false;
    const Database* db = library->GetDatabase();
    const auto& file = !db->GetFile().empty() ? db->GetFile() : db->GetSourceFile();
    if (file.empty()) return false;
    path = OvFsPathToWide(file);
    return true;
}

bool KdLibrary::GetStringValue(const std::wstring& key, std::wstring& value, const std::wstring& defaultValue) const
{
    const Library* library = kdlibrary::OpenLibrary(mLibrary);
    if (!library) return false;
    value = library->GetValue(key);
    if (value.empty()) value = defaultValue;
    return true;
}

bool KdLibrary::GetIntValue(const std::wstring& key, int32_t& value, int32_t defaultValue) const
{
    std::wstring text;
    // The default goes in as text and comes back through the same parse: with no value stored, a
    // default of 5 becomes "5" and is read as 5.
    if (!GetStringValue(key, text, std::to_wstring(defaultValue))) return false;
    try {
        value = ParseIntInLocale(text.c_str(), "C");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool KdLibrary::SetIntValue(const std::wstring& key, int32_t value)
{
    Library* library = kdlibrary::OpenLibrary(mLibrary);
    return library && library->SetValue(key, std::to_wstring(value)) == kSuccess;
}
