// Libraries: files of page items kept as named assets with key-value data.
#pragma once

#include "model/LayoutCmds.h"

#include <filesystem>
#include <map>
#include <memory>

namespace host {

constexpr ClassID kLibraryAssetsBoss{0x7350};
constexpr ClassID kLibraryValuesBoss{0x7351};

struct LibraryAsset {
    std::wstring name;
    std::map<std::wstring, std::wstring> data;
    std::vector<UID> items; // in the library's database
};

class Library {
public:
    // The usual extension of library files.
    static constexpr const wchar_t* kExtension = L".indl";

    const std::filesystem::path& GetFile() const { return mFile; }
    bool IsReadOnly() const { return mReadOnly; }
    Database* GetDatabase() const { return mDb.get(); }
    int32_t Count() const;
    const LibraryAsset* At(int32_t index) const;
    // The first asset of that name (case ignored); -1 when none.
    int32_t IndexOf(const std::wstring& name) const;

    // Adds copies of the items as one asset; refused for a read-only library. Saved at once.
    [[nodiscard]] ErrorCode AddAsset(const UIDList& items, const std::wstring& name,
                       const std::map<std::wstring, std::wstring>& data = {}, int32_t* index = nullptr);
    [[nodiscard]] ErrorCode RemoveAsset(int32_t index);
    [[nodiscard]] ErrorCode SetAssetData(int32_t index, const std::wstring& key, const std::wstring& value);
    // Copies of the asset's items placed on a spread (or a spread layer, or into a frame)
    // where they were when added, moved by `offset`. One undo step in the document.
    // Text values by key kept by the library itself; empty for a key without value.
    // Setting one saves the file at once; a read-only library keeps the value for the
    // session and leaves its file as it is.
    std::wstring GetValue(const std::wstring& key) const;
    [[nodiscard]] ErrorCode SetValue(const std::wstring& key, const std::wstring& value);

    [[nodiscard]] ErrorCode PlaceAsset(int32_t index, const UIDRef& target, PMPoint offset = {}, UIDList* placed = nullptr,
                         bool intoFrame = false) const;

private:
    friend struct LibraryAccess;
    [[nodiscard]] ErrorCode Save();
    std::filesystem::path mFile;
    bool mReadOnly = false;
    std::unique_ptr<Database> mDb;
    UID mAssets = kInvalidUID;
    UID mValues = kInvalidUID; // made on the first value; older files have none
};

namespace Libraries {
// Opens a library file (made when missing and opened for writing); a library already
// open is returned as it is. Null with the reason when it cannot be opened.
Library* Open(const std::filesystem::path& file, bool readOnly, std::wstring& error);
const std::vector<Library*> OpenLibraries();
// The open library whose database `db` is; null when none.
Library* Find(const Database* db);
// Closes the list's entry of the library: kSuccess, or kFailure when it is not in the list.
[[nodiscard]] ErrorCode Close(Library* library);
void CloseAll();
} // namespace Libraries

void RegisterLibraryClasses(ObjectModel& om);

} // namespace host
