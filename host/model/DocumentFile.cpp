/*
 * Turns a Database into one checksummed byte buffer and back, and reads such buffers from disk
 * under a size limit. Serialize writes the header, the objects and the plug-in format table;
 * Deserialize checks the header, then goes over the payload twice: once to get past the objects to
 * the format table, once to build them. The first pass is needed because the table decides which
 * stored blocks the second pass drops. Documents in older formats are then brought up to date
 * before the modified flag and undo history are cleared. Failures come back as an empty result
 * with an ErrorCode and a message, and the size limit is the state shared between calls.
 */
#include "model/DocumentFile.h"
#include "core/ConversionProvider.h"
#include "core/Utf8.h"
#include "model/Story.h"
#include "core/private/Hex.h"
#include "model/Layout.h"
#include "model/TextWorkspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace host {

namespace {
// The final zero belongs to the magic: all 8 bytes are written and compared, so this is not
// handled as a C string.
constexpr char kMagic[8] = {'T', 'E', 'R', 'N', 'D', 'O', 'C', 0};
// Magic 8, version 4, payload length 8, CRC 4: 24 bytes, and the payload starts right after.
// Serialize must write the same fields in the same order.
constexpr size_t kHeaderSize = 8 + 4 + 8 + 4;

// Atomic, so the limit can be set on one thread while another opens a file.
std::atomic<uint64_t> gMaxFileSize{DocumentFile::kDefaultMaxFileSize};

// Widens byte by byte without decoding, which suits ASCII text such as the messages built below.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

void SkipBytes(HostStream& in)
{
    uint32_t n = 0;
    in.XferInt(n);
    // Checked before the seek, so a damaged length cannot move the position past the end.
    if (n > in.Remaining()) throw StreamError("block longer than the data");
    in.Seek(in.Position() + n);
}

// Skips `n` objects as Serialize writes them.
void SkipObjects(HostStream& in, uint32_t n)
{
    // This walk must mirror the layout that WriteState produces; a field added there has to be
    // skipped here too, or the format table is looked for at the wrong place.
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t uid = 0, cls = 0, blocks = 0;
        in.XferInt(uid);
        in.XferInt(cls);
        SkipBytes(in); // built-in state
        in.XferInt(blocks);
        for (uint32_t b = 0; b < blocks; ++b) {
            uint32_t impl = 0;
            uint8_t snapshot = 0;
            in.XferInt(impl);
            in.XferInt(snapshot);
            SkipBytes(in);
        }
    }
}

using PlugInFormats = std::map<PluginID, FormatVersion>;

void WriteFormats(HostStream& out)
{
    auto formats = GetObjectModel().FormatVersions();
    // ReadFormats is called only when bytes remain after the objects, so writing not even a zero
    // count is a valid "no formats".
    if (formats.empty()) return; // the file stays as without plug-in formats
    uint32_t n = static_cast<uint32_t>(formats.size());
    out.XferInt(n);
    for (auto& [plugin, version] : formats) {
        PluginID p = plugin;
        out.XferID(p);
        out.XferInt(version.major);
        out.XferInt(version.minor);
    }
}

PlugInFormats ReadFormats(HostStream& in)
{
    PlugInFormats formats;
    uint32_t n = 0;
    in.XferInt(n);
    // An entry takes 12 bytes, so with 30 bytes left a count of 3 is refused (30 / 12 = 2).
    // Dividing the remainder rather than multiplying n keeps a huge count from overflowing.
    if (n > in.Remaining() / 12) throw StreamError("format table longer than the data");
    for (uint32_t k = 0; k < n; ++k) {
        PluginID plugin;
        FormatVersion version;
        in.XferID(plugin);
        in.XferInt(version.major);
        in.XferInt(version.minor);
        // When a plug-in is listed twice, the later entry wins.
        formats[plugin] = version;
    }
    return formats;
}

// The conversions that apply to a document's stored plug-in data: for each plug-in stored
// in an older format than the loaded one, its providers' conversions within that range.
class StoredDataConversion {
public:
    explicit StoredDataConversion(const PlugInFormats& stored)
    {
        ObjectModel& om = GetObjectModel();
        for (const auto& [plugin, version] : stored) {
            FormatVersion loaded = om.GetFormatVersion(plugin);
            // Data stored in the loaded format or a newer one gets no conversion steps.
            if (!(version < loaded)) continue;
            for (ClassID cls : om.ClassesWith(IID_ICONVERSIONPROVIDER)) {
                ObjRef<HostObject> boss = om.CreateObject(cls);
                InterfacePtr<IConversionProvider> provider(boss.get(), IID_ICONVERSIONPROVIDER);
                if (!provider || provider->GetConvertedPluginID() != plugin) continue;
                for (int32_t i = 0, n = provider->CountConversions(); i < n; ++i) {
                    FormatVersion from, to;
                    provider->GetConversion(i, from, to);
                    // Keeps forward steps lying wholly between the stored and the loaded format.
                    // Stored 1.0 and loaded 3.0 take 1.0 to 2.0 and 2.0 to 3.0, but not 3.0 to
                    // 4.0.
                    if (from < to && version <= from && to <= loaded)
                        mSteps.push_back({plugin, provider, i});
                }
                mBosses.push_back(std::move(boss));
            }
        }
    }
    bool Empty() const { return mSteps.empty(); }
    // Whether the stored data of `impl` on an object of `cls` is removed.
    bool Drops(ImplementationID impl, ClassID cls) const
    {
        const ImplementationEntry* entry = GetObjectModel().FindImplementation(impl);
        // An unregistered implementation has no owner to match against the steps, so it is not
        // dropped here; the skipMissingPlugInData filter in Deserialize handles that case.
        if (!entry) return false;
        for (const auto& step : mSteps)
            if (step.plugin == entry->owner &&
                step.provider->ShouldConvertImplementation(impl, cls, step.index) == ConversionStatus::kRemove)
                return true;
        return false;
    }

private:
    struct Step {
        PluginID plugin;
        InterfacePtr<IConversionProvider> provider;
        int32_t index;
    };
    // Keeps the provider objects for as long as the steps that call them. Members are destroyed in
    // reverse order, so mSteps goes first.
    std::vector<ObjRef<HostObject>> mBosses;
    std::vector<Step> mSteps;
};
} // namespace

// ---- Document file: header (magic, version, payload length, CRC-32), then the objects.

std::vector<uint8_t> DocumentFile::Serialize(Database* db)
{
    // The header's length and checksum are set once the payload after them is written.
    HostStream out;
    out.Write(kMagic, 8);
    uint32_t version = kFormatVersion;
    out.XferInt(version);
    const size_t lengthAt = out.Position();
    uint64_t length = 0;
    uint32_t crc = 0;
    out.XferInt(length);
    out.XferInt(crc);
    const size_t payloadAt = out.Position();
    UID root = db->GetRootUID(), next = db->PeekNextUID();
    out.XferInt(root);
    out.XferInt(next);
    std::vector<UID> uids = db->AllUIDs();
    uint32_t n = static_cast<uint32_t>(uids.size());
    out.XferInt(n);
    for (UID uid : uids) {
        HostObject* o = db->Instantiate(uid);
        UID u = uid;
        ClassID cls = o->GetClass();
        out.XferInt(u);
        out.XferID(cls);
        o->WriteState(out);
    }
    WriteFormats(out);
    // Counts the bytes after the header only, format table included; Deserialize compares it with
    // the file size less kHeaderSize.
    length = out.Size() - payloadAt;
    crc = static_cast<uint32_t>(crc32(0, out.Buffer().data() + payloadAt, static_cast<uInt>(length)));
    out.PatchInt(lengthAt, length);
    // The CRC field directly follows the 8-byte length, hence the offset.
    out.PatchInt(lengthAt + sizeof length, crc);
    return out.TakeBuffer();
}

void DocumentFile::SetMaxFileSize(uint64_t bytes) { gMaxFileSize = bytes; }

uint64_t DocumentFile::MaxFileSize() { return gMaxFileSize; }

bool DocumentFile::ReadFile(const std::filesystem::path& file, FileBytes& bytes, std::wstring& error,
                            ErrorCode& code)
{
    bytes = FileBytes();
    // Non-blocking: opening a FIFO would wait for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // Anything but a regular file, such as a directory or a device, is reported like a missing
    // one, as is any failure to open.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        code = kFileNotFoundError;
        error = L"The file cannot be found: " + WideFromPath(file);
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // Read once, so the check and the message show the same limit even if it is changed meanwhile.
    // A file of exactly that size is accepted.
    const uint64_t limit = MaxFileSize();
    if (size > limit) {
        ::close(fd);
        code = kFileIOError;
        error = L"The document is too large to open (" + std::to_wstring(size) + L" bytes; the limit is " +
                std::to_wstring(limit) + L" bytes): " + WideFromPath(file);
        return false;
    }
    bool ok = true;
    try {
        bytes.data = {static_cast<uint8_t*>(AllocateLargeBuffer(static_cast<size_t>(size))),
                      LargeBufferFree{static_cast<size_t>(size)}};
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // The size read first; a file that changes meanwhile fails the header's length check.
    size_t done = 0;
    // A read may return less than asked, so it repeats until the size is reached; an interrupted
    // read is retried.
    while (ok && done < size) {
        ssize_t n = ::read(fd, bytes.data.get() + done, static_cast<size_t>(size) - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // End of file before the expected size is no error here: if 100 bytes were expected
            // and 60 came, bytes.size becomes 60.
            ok = n == 0;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok) {
        bytes = FileBytes();
        code = kFileIOError;
        error = L"The file cannot be read: " + WideFromPath(file);
        return false;
    }
    bytes.size = done;
    code = kSuccess;
    return true;
}

std::unique_ptr<Database> DocumentFile::Deserialize(std::span<const uint8_t> bytes, std::wstring& error,
                                                    ErrorCode& code, bool skipMissingPlugInData)
{
    // Set first, so each failure below that names no other code, exceptions included, reports a
    // corrupt document.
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
    // Tested before length and checksum, so a newer format gets its own message even if the rest
    // of its layout differs.
    if (version > kFormatVersion) {
        code = kNewerDocumentVersionError;
        error = L"The document was saved by a newer version (format " + std::to_wstring(version) +
                L"); this version reads format " + std::to_wstring(kFormatVersion) + L" and older.";
        return nullptr;
    }
    // The length must match before the CRC is computed, which keeps crc32 within the buffer. The
    // subtraction cannot wrap, as shorter input was refused above.
    if (version == 0 || length != bytes.size() - kHeaderSize ||
        crc != static_cast<uint32_t>(crc32(0, bytes.data() + kHeaderSize, static_cast<uInt>(length)))) {
        error = L"The document is damaged and cannot be opened.";
        return nullptr;
    }
    auto db = std::make_unique<Database>();
    std::optional<LegacyAttrClassesScope> legacy;
    if (version < 3) legacy.emplace();
    std::optional<SkipUnknownPlugInAttrsScope> skipAttrs;
    if (skipMissingPlugInData) skipAttrs.emplace();
    try {
        HostStream in(bytes.data() + kHeaderSize, length);
        UID root = 0, next = 0;
        uint32_t n = 0;
        in.XferInt(root);
        in.XferInt(next);
        in.XferInt(n);
        // The plug-in formats follow the objects: find them first.
        const size_t objectsAt = in.Position();
        SkipObjects(in, n);
        const size_t objectsEnd = in.Position();
        PlugInFormats stored;
        if (in.Remaining() != 0) stored = ReadFormats(in);
        if (in.Remaining() != 0) throw StreamError("bad layout");
        StoredDataConversion conversion(stored);
        HostObject::BlockFilter drop;
        if (!conversion.Empty())
            drop = [&conversion](ImplementationID impl, ClassID cls) { return conversion.Drops(impl, cls); };
        // The conversion filter moves into the new lambda before `drop` is assigned; capturing
        // `drop` by reference instead would make the filter call itself.
        if (skipMissingPlugInData)
            drop = [converted = std::move(drop)](ImplementationID impl, ClassID cls) {
                const ImplementationEntry* entry = GetObjectModel().FindImplementation(impl);
                return !entry || !entry->readWrite || (converted && converted(impl, cls));
            };
        in.Seek(objectsAt);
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
            o->ReadState(in, drop);
        }
        // Both passes must end at the same position; otherwise some object read more or less than
        // its stored blocks hold.
        if (in.Position() != objectsEnd || !db->IsValidUID(root)) throw StreamError("bad layout");
        db->SetRootUID(root);
        if (!GetDocument(db.get())) throw StreamError("no document");
        if (!IsHierarchyConsistent(db.get())) throw StreamError("inconsistent hierarchy");
        // The larger counter wins: a stored 10 against the database's own 15 gives 15, so a UID in
        // use is not handed out again.
        db->SetNextUID(std::max(next, db->PeekNextUID()));
    } catch (const StreamError& e) {
        std::string what = e.what();
        // Recognised by the exception's wording: changing that text where it is thrown would turn
        // this case into a damaged document.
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
    // Ends both reading modes before the upgrade steps below run; on the failure paths the
    // optionals' destructors end them.
    legacy.reset();
    skipAttrs.reset();
    TextModel::GetWorkspace(db.get()); // files without text get theirs outside any undo step
    if (version < 3) TextModel::CompleteRootParagraphStyle(db.get());
    // Upgrades add up: a format 2 file gets the root style completed and its line separators
    // replaced, a format 3 file only the latter.
    if (version < 4)
        for (UID story : TextModel::Stories(db.get()))
            if (Story* s = TextModel::GetStory(db.get(), story)) s->ReplaceUnitsOnReading(0x2028, kTextChar_LineSeparator);
    // Comes after the upgrade steps, so their changes neither mark the fresh document as modified
    // nor can be undone.
    db->SetModified(false);
    db->ClearUndo();
    code = kSuccess;
    return db;
}

} // namespace host
