#include "model/DocumentFile.h"
#include "core/private/Hex.h"
#include "model/Layout.h"
#include "model/TextWorkspace.h"

#include <zlib.h>

#include <cstring>
#include <optional>

namespace host {

namespace {
constexpr char kMagic[8] = {'T', 'E', 'R', 'N', 'D', 'O', 'C', 0};
constexpr size_t kHeaderSize = 8 + 4 + 8 + 4;

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }
} // namespace

// ---- Document file: header (magic, version, payload length, CRC-32), then the objects.

std::vector<uint8_t> DocumentFile::Serialize(Database* db)
{
    HostStream body;
    UID root = db->GetRootUID(), next = db->PeekNextUID();
    body.XferInt(root);
    body.XferInt(next);
    std::vector<UID> uids = db->AllUIDs();
    uint32_t n = static_cast<uint32_t>(uids.size());
    body.XferInt(n);
    for (UID uid : uids) {
        HostObject* o = db->Instantiate(uid);
        UID u = uid;
        ClassID cls = o->GetClass();
        body.XferInt(u);
        body.XferID(cls);
        o->WriteState(body);
    }
    std::vector<uint8_t> payload = body.TakeBuffer();
    HostStream out;
    out.Write(kMagic, 8);
    uint32_t version = kFormatVersion;
    uint64_t length = payload.size();
    uint32_t crc = static_cast<uint32_t>(crc32(0, payload.data(), static_cast<uInt>(payload.size())));
    out.XferInt(version);
    out.XferInt(length);
    out.XferInt(crc);
    out.Write(payload.data(), payload.size());
    return out.TakeBuffer();
}

std::unique_ptr<Database> DocumentFile::Deserialize(const std::vector<uint8_t>& bytes, std::wstring& error,
                                                    ErrorCode& code)
{
    code = kCorruptDocumentError;
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 8) != 0) {
        error = L"The file is not a document.";
        return nullptr;
    }
    HostStream head(bytes.data() + 8, kHeaderSize - 8);
    uint32_t version = 0, crc = 0;
    uint64_t length = 0;
    head.XferInt(version);
    head.XferInt(length);
    head.XferInt(crc);
    if (version > kFormatVersion) {
        code = kNewerDocumentVersionError;
        error = L"The document was saved by a newer version (format " + std::to_wstring(version) +
                L"); this version reads format " + std::to_wstring(kFormatVersion) + L" and older.";
        return nullptr;
    }
    if (version == 0 || length != bytes.size() - kHeaderSize ||
        crc != static_cast<uint32_t>(crc32(0, bytes.data() + kHeaderSize, static_cast<uInt>(length)))) {
        error = L"The document is damaged and cannot be opened.";
        return nullptr;
    }
    auto db = std::make_unique<Database>();
    std::optional<LegacyAttrClassesScope> legacy;
    if (version < 3) legacy.emplace();
    try {
        HostStream in(bytes.data() + kHeaderSize, length);
        UID root = 0, next = 0;
        uint32_t n = 0;
        in.XferInt(root);
        in.XferInt(next);
        in.XferInt(n);
        for (uint32_t k = 0; k < n; ++k) {
            UID uid = 0;
            ClassID cls;
            in.XferInt(uid);
            in.XferID(cls);
            ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
            if (!obj) {
                code = kMissingPlugInError;
                error = Widen("The document needs class " + Hex(cls.value) + ", which no loaded plug-in provides.");
                return nullptr;
            }
            HostObject* o = db->Adopt(uid, obj);
            if (!o) throw StreamError("duplicate object");
            o->ReadState(in);
        }
        if (in.Remaining() != 0 || !db->IsValidUID(root)) throw StreamError("bad layout");
        db->SetRootUID(root);
        if (!GetDocument(db.get())) throw StreamError("no document");
        if (!IsHierarchyConsistent(db.get())) throw StreamError("inconsistent hierarchy");
        db->SetNextUID(std::max(next, db->PeekNextUID()));
    } catch (const StreamError& e) {
        std::string what = e.what();
        if (what.find("is not registered") != std::string::npos) {
            code = kMissingPlugInError;
            error = Widen("The document needs a plug-in that is not loaded: " + what + ".");
        } else {
            error = L"The document is damaged and cannot be opened.";
        }
        return nullptr;
    } catch (...) {
        // A plug-in's read routine may fail its own way on damaged data.
        error = L"The document is damaged and cannot be opened.";
        return nullptr;
    }
    legacy.reset();
    TextModel::GetWorkspace(db.get()); // files without text get theirs outside any undo step
    if (version < 3) TextModel::CompleteRootParagraphStyle(db.get());
    db->SetModified(false);
    db->ClearUndo();
    code = kSuccess;
    return db;
}

} // namespace host
