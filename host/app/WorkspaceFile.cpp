/*
 * Turns the persistent states of a workspace object into one checksummed file and back. Load
 * checks the whole file and replays it into a scratch object before it touches the real workspace,
 * and sets aside in mKept the states it cannot place. Save merges those with the workspace's
 * current states, so Load has to run before Save on the same file, or the entries it would have
 * set aside are lost. Both report trouble as text, and an empty string means there was none.
 */
#include "app/WorkspaceFile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace host {

namespace {
// File: magic, format version, payload length, FNV-1a hash of the payload, payload.
// Payload: count, then per state the implementation ID and its length-prefixed bytes.
constexpr char kMagic[8] = {'T', 'H', 'W', 'S', 'P', 'A', 'C', 'E'};
// 8 + 4 + 8 + 8 = 28 bytes. It only widens the size limit in Load, where the fields themselves are
// read one by one.
constexpr size_t kHeaderSize = sizeof kMagic + 4 + 8 + 8;
// Larger files are not workspace files of this host.
constexpr uint64_t kMaxPayload = 64u << 20;

// The product wraps modulo 2^64, which is defined for unsigned integers. Both constants belong to
// the file format: with other values, files already written would fail the hash check in Load.
uint64_t Fnv1a(const uint8_t* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// An implementation can be registered and still not be on the workspace's class. Load keeps the
// state of such a one instead of handing it over.
bool ImplementsOn(ClassID cls, ImplementationID impl)
{
    for (const auto& [iid, id] : GetObjectModel().InterfacesOf(cls))
        if (id == impl) return true;
    return false;
}
} // namespace

std::filesystem::path WorkspaceFile::DefaultPath()
{
    std::filesystem::path home;
    // An empty HOME counts as unset. When the passwd entry gives no folder either, the path is the
    // bare file name, relative to the current folder.
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home / "ternhost-workspace.dat";
}

std::string WorkspaceFile::Load(HostObject* workspace)
{
    // Cleared ahead of the early returns, so a Load that reads nothing leaves no states of an
    // earlier Load for Save to write.
    mKept.clear();
    if (!workspace) return {};
    std::error_code ec;
    if (!std::filesystem::exists(mFile, ec)) return {};
    const std::string ignored = "session workspace file " + mFile.string() + " ignored: ";
    if (!std::filesystem::is_regular_file(mFile, ec)) return ignored + "not a file";
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(mFile, std::ios::binary);
        if (!in) return ignored + "cannot be read";
        uint64_t size = std::filesystem::file_size(mFile, ec);
        // Checked before the buffer is sized, so a huge file costs no memory.
        if (ec || size > kMaxPayload + kHeaderSize) return ignored + "damaged";
        bytes.resize(static_cast<size_t>(size));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return ignored + "cannot be read";
    }

    States states;
    try {
        HostStream s(bytes);
        char magic[sizeof kMagic];
        s.ReadExact(magic, sizeof magic);
        if (std::memcmp(magic, kMagic, sizeof magic) != 0) return ignored + "damaged";
        uint32_t version = 0;
        uint64_t length = 0, hash = 0;
        s.XferInt(version);
        // Tested before length and hash, so that a newer file is reported as newer and not as
        // damaged.
        if (version > kFormatVersion)
            return ignored + "written by a newer version (format " + std::to_string(version) + ")";
        s.XferInt(length);
        s.XferInt(hash);
        // The length must match exactly: a payload of 100 bytes cut short by 8 leaves 92 remaining
        // and is refused, as are extra bytes at the end. The hash is computed only when the length
        // fits.
        if (length != s.Remaining() || Fnv1a(bytes.data() + s.Position(), s.Remaining()) != hash)
            return ignored + "damaged";
        uint32_t count = 0;
        s.XferInt(count);
        for (uint32_t i = 0; i < count; ++i) {
            ImplementationID id;
            std::vector<uint8_t> state;
            s.XferID(id);
            s.XferBytes(state);
            states.emplace_back(id, std::move(state));
        }
        // A count too small for its payload, say 2 before three states, leaves bytes over and is
        // refused even though the hash matched.
        if (s.Remaining() != 0) return ignored + "damaged";

        // Every state is read into a scratch workspace first: the real one takes the file
        // only when all of it reads.
        ObjRef<HostObject> scratch = GetObjectModel().CreateObject(workspace->GetClass());
        if (!scratch) return ignored + "no workspace class";
        for (auto& [id, state] : states) {
            const ImplementationEntry* impl = GetObjectModel().FindImplementation(id);
            // Keep this test the same as in the loop below, which runs outside the try: a state
            // first read there could throw after the workspace had taken others.
            if (impl && impl->readWrite && ImplementsOn(workspace->GetClass(), id))
                scratch->ReadPersistentState(id, state);
        }
    } catch (const StreamError& e) {
        return ignored + "damaged (" + e.what() + ")";
    }

    for (auto& [id, state] : states) {
        const ImplementationEntry* impl = GetObjectModel().FindImplementation(id);
        if (impl && impl->readWrite && ImplementsOn(workspace->GetClass(), id))
            workspace->ReadPersistentState(id, state);
        else
            mKept.emplace_back(id, std::move(state));
    }
    return {};
}

std::string WorkspaceFile::Save(HostObject* workspace) const
{
    if (!workspace) return {};
    States states = workspace->PersistentStates();
    // The workspace's own state wins over a kept one with the same ID. Both can exist when the
    // implementation was registered after Load.
    for (const auto& kept : mKept)
        if (std::none_of(states.begin(), states.end(), [&](const auto& s) { return s.first == kept.first; }))
            states.push_back(kept);
    // An existing file stays as it is in this case.
    if (states.empty()) return {};

    HostStream payload;
    uint32_t count = static_cast<uint32_t>(states.size());
    payload.XferInt(count);
    for (auto& [id, state] : states) {
        ImplementationID copy = id;
        payload.XferID(copy);
        payload.XferBytes(state);
    }
    // The payload is built in its own stream because its length and hash are written ahead of it.
    const std::vector<uint8_t>& body = payload.Buffer();
    HostStream out;
    out.Write(kMagic, sizeof kMagic);
    uint32_t version = kFormatVersion;
    uint64_t length = body.size(), hash = Fnv1a(body.data(), body.size());
    out.XferInt(version);
    out.XferInt(length);
    out.XferInt(hash);
    out.Write(body.data(), body.size());

    // The name is extended in place, as in "ternhost-workspace.dat.saving", so the temporary file
    // lies in the same folder and the rename stays within one file system.
    std::filesystem::path tmp = mFile;
    tmp += ".saving";
    std::error_code ec;
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.Buffer().data()), static_cast<std::streamsize>(out.Size()));
        // A failed open or write leaves the stream in a failed state, so this one test covers
        // opening, writing and flushing. The block closes the file before the rename.
        if (!f.flush()) {
            std::filesystem::remove(tmp, ec);
            return "session workspace file " + mFile.string() + " cannot be written";
        }
    }
    // Up to here the previous file has not been touched, so a failure above leaves it whole.
    std::filesystem::rename(tmp, mFile, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return "session workspace file " + mFile.string() + " cannot be written";
    }
    return {};
}

} // namespace host
