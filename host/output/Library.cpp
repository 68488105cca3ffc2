/*
 * Keeps libraries of page items for reuse, each in a database stored in its own file. That
 * database holds copies of the items, one object listing the assets with the UIDs of their copies,
 * and, once needed, one object with key-value pairs. Changes to a writable library go into the
 * database first, and then the whole file is written again. The session object owns the open
 * libraries, so pointers handed out are good only until the library is closed or the session ends.
 */
#include "output/Library.h"

#include "output/Scrap.h"
#include "core/SessionServices.h"
#include "core/Utf8.h"
#include "model/DocumentFile.h"
#include "model/TextCmds.h"

#include <fstream>
#include <functional>

namespace host {

namespace fs = std::filesystem;

namespace {

class AssetList : public ModelObject {
public:
    using ModelObject::ModelObject;
    std::vector<LibraryAsset> assets;
    // Adding, removing and altering assets all go through here, so that PreDirty comes before the
    // change.
    void Edit(const std::function<void(std::vector<LibraryAsset>&)>& f)
    {
        PreDirty();
        f(assets);
    }

protected:
    void XferOwn(HostStream& s) override
    {
        uint32_t n = static_cast<uint32_t>(assets.size());
        s.XferInt(n);
        if (s.IsReading()) {
            // Each asset takes more than one byte, so a count above the bytes left must be wrong.
            // The test stands before the allocation that the count controls.
            if (n > s.Remaining()) throw StreamError("more assets than data");
            assets.assign(n, {});
        }
        for (LibraryAsset& a : assets) {
            s.XferWString(a.name);
            uint32_t m = static_cast<uint32_t>(a.data.size());
            s.XferInt(m);
            if (s.IsReading()) {
                if (m > s.Remaining()) throw StreamError("more data than bytes");
                a.data.clear();
                for (uint32_t k = 0; k < m; ++k) {
                    std::wstring key, value;
                    s.XferWString(key);
                    s.XferWString(value);
                    a.data[key] = value;
                }
            } else {
                for (auto& [key, value] : a.data) {
                    // Map keys are const while XferWString takes a reference it can write to, so
                    // the pair is streamed from copies.
                    std::wstring k = key, v = value;
                    s.XferWString(k);
                    s.XferWString(v);
                }
            }
            uint32_t c = static_cast<uint32_t>(a.items.size());
            s.XferInt(c);
            if (s.IsReading()) {
                if (c > s.Remaining()) throw StreamError("more items than bytes");
                a.items.assign(c, kInvalidUID);
            }
            // This loop serves both directions: when reading, the vector already has its final
            // size and the entries are overwritten.
            for (UID& u : a.items) s.XferInt(u);
        }
    }
};

class ValueMap : public ModelObject {
public:
    using ModelObject::ModelObject;
    std::map<std::wstring, std::wstring> values;
    void Set(const std::wstring& key, const std::wstring& value)
    {
        PreDirty();
        values[key] = value;
    }

protected:
    // The count comes first, then the pairs in key order. Reading clears the map, so nothing from
    // before is mixed with the loaded values.
    void XferOwn(HostStream& s) override
    {
        uint32_t n = static_cast<uint32_t>(values.size());
        s.XferInt(n);
        if (s.IsReading()) {
            if (n > s.Remaining()) throw StreamError("more values than bytes");
            values.clear();
            for (uint32_t k = 0; k < n; ++k) {
                std::wstring key, value;
                s.XferWString(key);
                s.XferWString(value);
                values[key] = value;
            }
        } else {
            for (auto& [key, value] : values) {
                std::wstring k = key, v = value;
                s.XferWString(k);
                s.XferWString(v);
            }
        }
    }
};

// The open libraries live on the session object and go with it.
constexpr InterfaceID IID_ILIBRARYLIST{0x7352};
constexpr ImplementationID kLibraryListImpl{0x7353};
struct ILibraryList : IPMUnknown {
    static constexpr InterfaceID kDefaultIID = IID_ILIBRARYLIST;
    // Removing an entry destroys the library and its database with it.
    std::vector<std::unique_ptr<Library>> open;
};
struct LibraryList : CPMUnknown<ILibraryList> {
    using CPMUnknown<ILibraryList>::CPMUnknown;
};
// There may be no session, so callers test the result for null.
ILibraryList* List()
{
    SessionServices* s = SessionServices::Get();
    InterfacePtr<ILibraryList> l(s ? s->SessionObject() : nullptr, IID_ILIBRARYLIST);
    return l.get();
}

} // namespace

// Reaches into Library's members for the functions here. Make returns a library only with its
// asset object set, and the code that calls Assets relies on that without a test.
struct LibraryAccess {
    static AssetList* Assets(const Library* lib) { return lib->mDb->Get<AssetList>(lib->mAssets); }
    // An existing file is loaded; a missing one is created, unless the library is to be read-only.
    // On failure the result is null and `error` holds the reason.
    static std::unique_ptr<Library> Make(const fs::path& file, bool readOnly, std::wstring& error)
    {
        auto lib = std::make_unique<Library>();
        lib->mFile = file;
        lib->mReadOnly = readOnly;
        std::error_code ec;
        if (fs::exists(file, ec)) {
            DocumentFile::FileBytes bytes;
            ErrorCode code = kSuccess;
            if (!DocumentFile::ReadFile(file, bytes, error, code)) return nullptr;
            lib->mDb = DocumentFile::Deserialize(bytes, error, code);
            if (!lib->mDb) return nullptr;
            // The two objects are found by their class. Only the asset object is required; a file
            // without values leaves mValues unset until SetValue creates the object.
            for (UID u : lib->mDb->AllUIDs()) {
                if (lib->mDb->GetClass(u) == kLibraryAssetsBoss) lib->mAssets = u;
                if (lib->mDb->GetClass(u) == kLibraryValuesBoss) lib->mValues = u;
            }
            if (!lib->mAssets) {
                error = L"The file is not a library.";
                return nullptr;
            }
        } else {
            if (readOnly) {
                error = L"File not found: " + WideFromPath(file);
                return nullptr;
            }
            lib->mDb = ItemCopy::NewHolder();
            lib->mAssets = lib->mDb->NewUID(kLibraryAssetsBoss);
            // A new library is written at once, so a path that cannot be written fails on opening
            // and not at the first added asset.
            if (lib->Save() != kSuccess) {
                error = L"Cannot write " + WideFromPath(file);
                return nullptr;
            }
        }
        lib->mDb->SetFile(file);
        // Cleared last, so that a library just opened or created counts as unmodified.
        lib->mDb->SetModified(false);
        return lib;
    }
};

int32_t Library::Count() const { return static_cast<int32_t>(LibraryAccess::Assets(this)->assets.size()); }

// The pointer leads into the asset vector; adding or removing an asset can make it invalid. An
// index out of range gives null.
const LibraryAsset* Library::At(int32_t i) const
{
    const auto& a = LibraryAccess::Assets(this)->assets;
    return i >= 0 && i < static_cast<int32_t>(a.size()) ? &a[static_cast<size_t>(i)] : nullptr;
}

// Case is ignored and the first match wins: with "Logo" and "LOGO" stored in that order, "logo"
// gives 0. No match gives -1.
int32_t Library::IndexOf(const std::wstring& name) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (EqualNoCase(At(i)->name, name)) return i;
    return -1;
}

// The bytes go to a file beside the target, which is then renamed over it. A failed write
// therefore returns before the old library file is touched.
ErrorCode Library::Save()
{
    std::vector<uint8_t> bytes = DocumentFile::Serialize(mDb.get());
    fs::path tmp = mFile;
    tmp += L".tmp";
    {
        // The block ends the stream's life, so the file is closed before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return kFileIOError;
    }
    std::error_code ec;
    fs::rename(tmp, mFile, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return kFileIOError;
    }
    // Once saved, the changes can no longer be undone, and memory and file agree.
    mDb->ClearUndo();
    mDb->SetModified(false);
    return kSuccess;
}

ErrorCode Library::AddAsset(const UIDList& items, const std::wstring& name,
                            const std::map<std::wstring, std::wstring>& data, int32_t* index)
{
    if (mReadOnly) return kFailure;
    Database* src = items.GetDataBase();
    if (!src || items.empty()) return kFailure;
    // All items are checked before the first is copied, so one that is not a page item leaves the
    // library unchanged.
    for (UID u : items)
        if (!src->Get<PageItem>(u)) return kInvalidItemError;
    std::vector<UID> copies = ItemCopy::CopyInto(src, items.UIDs(), mDb.get(), kInvalidUID, {});
    // The asset records the UIDs of the copies in the library's database. The source's UIDs would
    // mean nothing there.
    LibraryAccess::Assets(this)->Edit([&](std::vector<LibraryAsset>& a) { a.push_back({name, data, copies}); });
    // New assets go to the end, so the third one gets index 2.
    if (index) *index = Count() - 1;
    return Save();
}

ErrorCode Library::RemoveAsset(int32_t index)
{
    if (mReadOnly || !At(index)) return kFailure;
    // The items go first, because their UIDs are known only from the entry that is erased next.
    for (UID u : At(index)->items) LayoutOps::DeleteItemTree(mDb.get(), u);
    LibraryAccess::Assets(this)->Edit([&](std::vector<LibraryAsset>& a) { a.erase(a.begin() + index); });
    return Save();
}

// Replaces the value of the key, or adds the key if the asset lacks it.
ErrorCode Library::SetAssetData(int32_t index, const std::wstring& key, const std::wstring& value)
{
    if (mReadOnly || !At(index)) return kFailure;
    LibraryAccess::Assets(this)->Edit([&](std::vector<LibraryAsset>& a) { a[static_cast<size_t>(index)].data[key] = value; });
    return Save();
}

// A missing key and a stored empty value both give an empty string, so the caller cannot tell them
// apart.
std::wstring Library::GetValue(const std::wstring& key) const
{
    const ValueMap* map = mValues ? mDb->Get<ValueMap>(mValues) : nullptr;
    if (!map) return {};
    auto it = map->values.find(key);
    return it == map->values.end() ? std::wstring() : it->second;
}

ErrorCode Library::SetValue(const std::wstring& key, const std::wstring& value)
{
    if (!mValues) mValues = mDb->NewUID(kLibraryValuesBoss);
    ValueMap* map = mDb->Get<ValueMap>(mValues);
    if (!map) return kFailure;
    map->Set(key, value);
    // A read-only library still takes the value, but only in memory: nothing is written, and the
    // value is gone once the library is closed.
    if (mReadOnly) {
        mDb->ClearUndo();
        return kSuccess;
    }
    return Save();
}

ErrorCode Library::PlaceAsset(int32_t index, const UIDRef& target, PMPoint offset, UIDList* placed, bool intoFrame) const
{
    const LibraryAsset* a = At(index);
    if (!a) return kFailure;
    return ItemCopy::Paste(mDb.get(), a->items, target, offset, intoFrame, placed);
}

Library* Libraries::Open(const fs::path& fileIn, bool readOnly, std::wstring& error)
{
    ILibraryList* list = List();
    if (!list) {
        error = L"No session.";
        return nullptr;
    }
    // Paths are compared in absolute, normalised form, so "a/../b" and "b" find the same open
    // library. Symbolic links are not resolved.
    fs::path file = fs::absolute(fileIn).lexically_normal();
    // A library that is already open is returned as it is; `readOnly` counts only when the library
    // is first opened.
    for (auto& l : list->open)
        if (l->GetFile() == file) return l.get();
    auto lib = LibraryAccess::Make(file, readOnly, error);
    if (!lib) return nullptr;
    // Growing the vector moves the owning pointers and not the libraries, so pointers handed out
    // earlier stay valid.
    list->open.push_back(std::move(lib));
    return list->open.back().get();
}

const std::vector<Library*> Libraries::OpenLibraries()
{
    std::vector<Library*> out;
    if (ILibraryList* list = List())
        for (auto& l : list->open) out.push_back(l.get());
    return out;
}

Library* Libraries::Find(const Database* db)
{
    if (!db) return nullptr;
    for (Library* l : OpenLibraries())
        if (l->GetDatabase() == db) return l;
    return nullptr;
}

// The pointer is only compared, so one that is not in the list gives kFailure. On success the
// library is destroyed, and the caller must drop every pointer to it and its assets.
ErrorCode Libraries::Close(Library* library)
{
    ILibraryList* list = List();
    if (!list || !library) return kFailure;
    return std::erase_if(list->open, [&](const std::unique_ptr<Library>& l) { return l.get() == library; }) ? kSuccess
                                                                                                              : kFailure;
}

void Libraries::CloseAll()
{
    if (ILibraryList* list = List()) list->open.clear();
}

// The two classes are those that Make looks for in a file. The add-in puts the list of open
// libraries on the session object, where List finds it.
void RegisterLibraryClasses(ObjectModel& om)
{
    om.RegisterBuiltinClass(kLibraryAssetsBoss, ClassID(), [](ClassID c) -> HostObject* { return new AssetList(c); });
    om.RegisterBuiltinClass(kLibraryValuesBoss, ClassID(), [](ClassID c) -> HostObject* { return new ValueMap(c); });
    om.RegisterImplementation({kLibraryListImpl, [](HostObject* b) -> IPMUnknown* { return new LibraryList(b); },
                               [](IPMUnknown* p) { delete static_cast<LibraryList*>(p); }, nullptr, nullptr,
                               PluginID()});
    om.RegisterAddIn({kSessionBoss, {{IID_ILIBRARYLIST, kLibraryListImpl}}});
}

} // namespace host
