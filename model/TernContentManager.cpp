/*
 * Caches XML contents fetched from the server and queues files to be sent to it. GetContent serves
 * or fetches a content, SaveContent and SaveDocumentContents send it back, and DocumentClosed lets
 * it go. The cache owns one reference to each entry of mContents; mIndex, mRecent and mRecentAt
 * merely point at the same objects, so an entry must leave them before its reference is released.
 * RecordFile queues files and PutContent sends them grouped by object. SaveContext and LoadContext
 * store and restore both lists through one local file.
 */
#include "TernContentManager.h"
#include "TernProtocol.h"
#include "TernIDs.h"

#include "ContentManager/LxXMLContent.h"
#include "ContentManager/LxXMLContentFile.h"
#include "document/LxDocument.h"
#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "OvPathConv.h"
#include "SCCoreCommands.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "OvUTF8Conv.h"

#include <xercesc/dom/DOM.hpp>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace fs = boost::filesystem;
using namespace xercesc;

TERN_REGISTER_IMPLEMENTATION(TernContentManager, ITernContentManager, tern::kTernContentManagerImpl);

namespace {

const wchar_t kCacheFileName[] = L"SavedContext.bin";

// A double as decimal text in the "C" locale, without exponent.
std::u16string DecimalText(double value)
{
    // Large enough for any finite double in fixed notation: the largest has 309 digits before the
    // point, the smallest need somewhat over 320 characters. 0.5 gives "0.5" and 100 gives "100".
    char text[400];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (error != std::errc())
        end = text;
    // The range constructor widens each character, which is enough because the text is plain
    // ASCII.
    return std::u16string(text, end);
}

// The first element named `name` below `node`, in document order.
DOMElement* FirstDescendant(DOMElement* node, const XMLCh* name)
{
    // The search covers descendants only, so a node that itself bears the name is not returned.
    DOMNodeList* found = node->getElementsByTagName(name);
    return found && found->getLength() ? static_cast<DOMElement*>(found->item(0)) : nullptr;
}

// A kind-1 content file names a file inside the local Temp folder; a name that is
// absolute or climbs out of it is refused.
bool IsNameInside(const std::wstring& name)
{
    if (name.empty())
        return false;
    const fs::path path = OvWideToPath(name);
    // A backslash is an ordinary character in a POSIX path, so the path parser would not split at
    // it; it is refused by hand.
    if (path.has_root_path() || name.find(L'\\') != std::wstring::npos)
        return false;
    // Whole components are compared: "a..b" passes, while "a/../b" is refused although it would
    // end up inside the folder.
    for (const fs::path& part : path)
        if (part == "..")
            return false;
    return true;
}

// Writes all bytes to a new owner-only file beside `target` and renames it over the
// target; the target is untouched on failure.
bool ReplaceFileAtomically(const fs::path& target, const unsigned char* bytes, size_t size)
{
    // The temporary file lies in the target's own folder because rename replaces a file atomically
    // only within one file system. mkstemp writes the final name over the six X characters.
    std::string temp = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data()); // mode 0600
    if (fd < 0)
        return false;
    bool ok = true;
    // write may take only part of the data: if 6 of 10 bytes go through, the next round sends the
    // last 4.
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        // An interrupted call wrote nothing and is repeated; any other error, or a count of 0,
        // ends the loop as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is closed after a failed write
    // as well.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

TernContentManager::TernContentManager(host::HostObject* boss) : CPMUnknown(boss) {}

TernContentManager::~TernContentManager()
{
    // The session's shut-down clears the cache; whatever is left is released here.
    Clear();
}

// The pointer is borrowed: no reference is added, so a caller that keeps it must call AddRef.
LxXMLContent* TernContentManager::Find(int32_t objectType, int32_t objectId) const
{
    auto it = mIndex.find({objectType, objectId}); // the first of equal keys
    return it == mIndex.end() ? nullptr : it->second;
}

// Adds no reference itself; the caller hands over one that it holds, which Drop, DocumentClosed or
// Clear releases later.
void TernContentManager::Cache(LxXMLContent* content)
{
    mContents.push_back(content);
    mIndex.emplace(Key{content->GetObjectType(), content->GetObjectId()}, content); // after equal keys
}

// Takes the content out of the list and the indexes but leaves the cache's reference for the
// caller to release.
void TernContentManager::Uncache(LxXMLContent* content)
{
    auto entry = std::find(mContents.begin(), mContents.end(), content);
    if (entry == mContents.end())
        return;
    mContents.erase(entry);
    Unindex(content);
}

// Keeps the contents in order of use, the latest at the back, and parks those that fall out at the
// front. A parked content stays cached; GetContent can still find it.
void TernContentManager::Touch(LxXMLContent* content)
{
    if (auto at = mRecentAt.find(content); at != mRecentAt.end()) {
        // splice moves the list node itself, so the iterator stored in mRecentAt stays valid.
        mRecent.splice(mRecent.end(), mRecent, at->second);
        return;
    }
    mRecentAt.emplace(content, mRecent.insert(mRecent.end(), content));
    while (mRecent.size() > kLiveContents) {
        LxXMLContent* oldest = mRecent.front();
        mRecent.pop_front();
        mRecentAt.erase(oldest);
        // A count of 1 is the cache's own reference. With a higher count somebody may be working
        // on the DOM, so the content leaves the recent list without being parked.
        if (oldest->GetReferenceCount() == 1)
            (void)oldest->Park(); // not parked: it keeps its DOM
    }
}

void TernContentManager::Forget(LxXMLContent* content)
{
    if (auto at = mRecentAt.find(content); at != mRecentAt.end()) {
        mRecent.erase(at->second);
        mRecentAt.erase(at);
    }
}

void TernContentManager::Unindex(LxXMLContent* content)
{
    Forget(content);
    // Several contents may share a key, so the pointer decides which entry goes. The key is read
    // from the content, which must therefore still be alive.
    auto [first, last] = mIndex.equal_range({content->GetObjectType(), content->GetObjectId()});
    for (auto it = first; it != last; ++it)
        if (it->second == content) {
            mIndex.erase(it);
            return;
        }
}

void TernContentManager::Drop(LxXMLContent* content)
{
    // This must come before Release, which may destroy the content while Uncache still needs its
    // type and id.
    Uncache(content);
    content->Release();
}

// Saves only what is cached: a content that is not there gives false and is not fetched.
bool TernContentManager::SaveContent(int32_t objectType, int32_t objectId)
{
    LxXMLContent* content = Find(objectType, objectId);
    return content && content->SaveToServer();
}

// Returns a content with a reference that the caller must release, or null when the server call
// fails or brings no XML. Without useCache the cache is neither searched nor filled.
LxXMLContent* TernContentManager::GetContent(int32_t objectType, int32_t objectId, bool useCache, bool refetch)
{
    if (useCache) {
        if (LxXMLContent* cached = Find(objectType, objectId)) {
            if (!refetch && !cached->IsStale()) {
                cached->AddRef();
                Touch(cached);
                return cached;
            }
            // Only the cache's reference is given up; others who hold the old content keep it and
            // do not see the new one.
            Drop(cached);
        }
    }

    SCGetSchemaAndContent command;
    command.SetObjectId(objectId);
    command.SetObjectType(objectType);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return nullptr;
    int contentLength = 0;
    const unsigned char* xml = command.GetContent(contentLength);
    if (!xml || contentLength <= 0)
        return nullptr;

    // Stays 0 for other object types and when the reply has no matching record.
    int32_t eiRecordValue = 0;
    if (objectType == kObjEi) {
        SOInfEntity entity(static_cast<ovs__array*>(nullptr));
        if (command.GetServerObject(entity) && entity.GetObjectType() == kObjEi)
            eiRecordValue = entity.GetEiTypeId();
    }
    auto* content = new LxXMLContent(objectType, objectId, eiRecordValue);
    if (!content->LoadXml(xml, static_cast<size_t>(contentLength), &mParser))
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
            << "The content XML of object " << objectType << "/" << objectId << " does not parse";
    int schemaLength = 0;
    const unsigned char* schema = command.GetSchema(schemaLength);
    if (command.HasSchema() && schema && schemaLength > 0) {
        content->SetSchema(schema, static_cast<size_t>(schemaLength));
        content->SetName(command.GetSchemaName());
    }
    if (useCache) {
        // The reference from creation belongs to the caller, this second one to the cache. It also
        // keeps the count above 1, so Touch cannot park the content before the caller gets it.
        content->AddRef();
        Cache(content);
        Touch(content);
    }
    return content;
}

bool TernContentManager::SaveDocumentContents(int32_t documentId)
{
    bool allSaved = true;
    // Copied: a save runs a server call, and nothing here may change the list meanwhile.
    const std::vector<LxXMLContent*> contents = mContents;
    // A failed save does not stop the loop; the remaining contents are still tried, and the result
    // tells that at least one failed.
    for (LxXMLContent* content : contents)
        if (content->GetObjectType() == kObjObjFunc && content->HasDocumentId(documentId) &&
            !content->SaveToServer())
            allSaved = false;
    return allSaved;
}

// Detaches the document from all contents and removes those for which RemoveDocumentId returns
// true, together with their queued files. The id is handed back unchanged.
int32_t TernContentManager::DocumentClosed(int32_t documentId)
{
    std::set<Key> closed;
    std::vector<LxXMLContent*> released;
    std::erase_if(mContents, [&](LxXMLContent* content) {
        if (!content->RemoveDocumentId(documentId))
            return false;
        closed.insert({content->GetObjectType(), content->GetObjectId()});
        released.push_back(content);
        return true;
    });
    // Unindex reads type and id from the contents, so they are released only at the end.
    for (LxXMLContent* content : released)
        Unindex(content);
    std::erase_if(mFiles, [&](LxXMLContentFile* file) {
        if (!closed.count({file->GetObjectType(), file->GetObjectId()}))
            return false;
        delete file;
        return true;
    });
    // The file index still points at the files just deleted and must be rebuilt before its next
    // use.
    IndexFiles();
    for (LxXMLContent* content : released)
        content->Release();
    return documentId;
}

// Nothing is fetched here; a stale content is replaced when GetContent is next asked for it with
// useCache.
void TernContentManager::MarkAllModified()
{
    for (LxXMLContent* content : mContents)
        content->SetStale(true);
}

void TernContentManager::RecordFile(int32_t objectType, int32_t objectId, const std::wstring& path, int32_t kind)
{
    // ReadCache fills mFiles without the index. After loading 3 files the sizes are 3 and 0, and
    // the index is built here on first need.
    if (mFileIndex.size() != mFiles.size())
        IndexFiles();
    const FileKey key{objectType, objectId, path};
    auto same = mFileIndex.find(key);
    LxXMLContentFile* file = nullptr;
    if (same != mFileIndex.end()) {
        file = same->second;
    } else {
        file = new LxXMLContentFile(objectType, objectId, path);
        mFiles.push_back(file);
        mFileIndex.emplace(key, file);
    }
    // Recording the same file again adds no second entry; the latest kind wins.
    file->SetKind(kind);
}

size_t TernContentManager::FileKeyHash::operator()(const FileKey& key) const
{
    const size_t h = std::hash<std::wstring>()(std::get<2>(key));
    // The detour through uint32_t keeps a negative number from being sign-extended: -1 enters the
    // hash as 0xFFFFFFFF.
    return h ^ (static_cast<size_t>(static_cast<uint32_t>(std::get<0>(key))) * 0x9E3779B97F4A7C15ULL) ^
           (static_cast<size_t>(static_cast<uint32_t>(std::get<1>(key))) << 1);
}

void TernContentManager::IndexFiles()
{
    mFileIndex.clear();
    for (LxXMLContentFile* file : mFiles) // the first of equal files, as a walk of the list finds it
        mFileIndex.emplace(FileKey{file->GetObjectType(), file->GetObjectId(), file->GetPath()}, file);
}

// The path is a name relative to the Temp folder, which PutContent resolves only when it sends the
// file.
void TernContentManager::SetContentFile(int32_t objectType, int32_t objectId, const std::wstring& path)
{
    RecordFile(objectType, objectId, path, LxXMLContentFile::kTempFile);
}

// Here the text itself is sent as a content name; PutContent opens no file for it.
void TernContentManager::SetContentFileByPath(int32_t objectType, int32_t objectId, const std::wstring& path)
{
    RecordFile(objectType, objectId, path, LxXMLContentFile::kPathText);
}

void TernContentManager::PutContent(int32_t transactionMode, int32_t transactionId)
{
    std::vector<LxXMLContentFile*> waiting;
    // The queue is emptied before the server calls, so files recorded during them collect in
    // mFiles and are merged at the end.
    waiting.swap(mFiles);
    mFileIndex.clear();
    std::vector<LxXMLContentFile*> kept; // of failed commands, for the next put
    std::wstring tempFolder;
    try {
        tempFolder = LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath();
    } catch (const std::exception& e) {
        // The put goes on without the folder: tempFolder stays empty, which leaves out the
        // temporary files while path texts are still sent.
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << "No local Temp folder for content files: "
                                                                   << Utf8ToWide(e.what());
    }

    while (!waiting.empty()) {
        const int32_t type = waiting.front()->GetObjectType();
        const int32_t id = waiting.front()->GetObjectId();
        std::vector<LxXMLContentFile*> group;
        // Takes all files of the front file's object out of the queue. Files of objects 1, 2, 1
        // with the same type make two commands, the first with two files. At least the front file
        // matches, so the outer loop ends.
        std::erase_if(waiting, [&](LxXMLContentFile* file) {
            if (file->GetObjectType() != type || file->GetObjectId() != id)
                return false;
            group.push_back(file);
            return true;
        });

        SCPutContentFiles command;
        switch (transactionMode) {
        case 1: command.BeginTransaction(); break;
        case 2: command.ContinueTransaction(transactionId); break;
        case 3: command.EndTransaction(transactionId); break;
        default: break;
        }
        command.SetObjectType(type);
        command.SetObjectId(id);
        for (LxXMLContentFile* file : group) {
            if (file->GetKind() == LxXMLContentFile::kPathText) {
                command.AddContentName(file->GetPath());
            } else if (file->GetKind() == LxXMLContentFile::kTempFile) {
                // A file left out here stays in its group and shares its fate: deleted after a
                // successful call, kept after a failed one.
                if (tempFolder.empty() || !IsNameInside(file->GetPath())) {
                    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
                        << "Content file left out: not a name in the Temp folder";
                    continue;
                }
                const std::wstring path = OvPathToWide(OvWideToPath(tempFolder) / OvWideToPath(file->GetPath()));
                if (!fs::is_regular_file(OvWideToPath(path)))
                    continue; // cannot be opened: skipped
                command.AddContentFile(new OvFile(path, std::ios::in | std::ios::binary, false));
            }
        }

        TernServerCall call;
        if (call.Execute(command, nullptr, ShowErrors::Yes)) {
            for (LxXMLContentFile* file : group)
                delete file;
        } else {
            BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
                << "Content files of object " << type << "/" << id << " were not sent; kept for the next put";
            kept.insert(kept.end(), group.begin(), group.end());
        }
    }
    // Files recorded meanwhile (none on the main thread) come after the kept ones.
    kept.insert(kept.end(), mFiles.begin(), mFiles.end());
    // Kept files come back with their old pointers, so the index emptied at the start has to be
    // rebuilt.
    mFiles.swap(kept);
    IndexFiles();
}

void TernContentManager::UpdateGraphicSize(int32_t objectType, int32_t objectId, int32_t nodeId, int32_t documentId,
                                           double width, double height, double resolution, double scale)
{
    LxXMLContent* content = GetContent(objectType, objectId, true, false);
    if (!content)
        return;
    // Touch may have parked the cached content, and the node search below needs its DOM.
    content->Unpark(mParser);
    if (DOMElement* node = content->FindNode(nodeId)) {
        if (DOMElement* graphic = FirstDescendant(node, u"GRAPHIC")) {
            graphic->setAttribute(u"width", DecimalText(width).c_str());
            graphic->setAttribute(u"height", DecimalText(height).c_str());
            graphic->setAttribute(u"res", DecimalText(resolution).c_str());
            graphic->setAttribute(u"scale", DecimalText(scale).c_str());
        }
        content->SetModified(true);
        // The document id ties the edit to its document: WriteCache skips contents without one,
        // and SaveDocumentContents selects by it.
        content->AddDocumentId(documentId);
    }
    // Gives back the reference from GetContent; the cache's own keeps the edited content alive.
    content->Release();
}

// An empty string stands for failure, and both callers test for it.
std::wstring TernContentManager::CacheFilePath()
{
    try {
        return OvPathToWide(OvWideToPath(TernUserRepositoryPath()) / kCacheFileName);
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << "No local data folder for the cache: "
                                                                   << Utf8ToWide(e.what());
        return std::wstring();
    }
}

bool TernContentManager::SaveContext()
{
    const std::wstring path = CacheFilePath();
    if (path.empty())
        return false;
    // The whole record is built in memory first, so a content that fails to serialize leaves the
    // existing cache file as it was.
    OvMemSerializer record(nullptr, 0, true);
    if (!WriteCache(record) ||
        !ReplaceFileAtomically(OvWideToPath(path), record.GetData(), record.GetSize())) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << "The content cache could not be saved";
        return false;
    }
    return true;
}

// Writes the version, the number of contents, the contents, the number of files and the files.
// ReadCache takes them in the same order, so the two must change together.
bool TernContentManager::WriteCache(OvSerializer& out)
{
    // One test serves both the count and the loop; if they differed, ReadCache would take a
    // content for the file count or the reverse.
    const auto used = [](LxXMLContent* content) { return !content->GetDocumentIds().empty(); };
    if (!out.WriteInt32(kCacheVersion) ||
        !out.WriteInt32(static_cast<int32_t>(std::count_if(mContents.begin(), mContents.end(), used))))
        return false;
    for (LxXMLContent* content : mContents)
        if (used(content) && !content->Write(out))
            return false;
    if (!out.WriteInt32(static_cast<int32_t>(mFiles.size())))
        return false;
    for (LxXMLContentFile* file : mFiles)
        if (!file->Write(out))
            return false;
    return true;
}

bool TernContentManager::LoadContext()
{
    const std::wstring path = CacheFilePath();
    if (path.empty())
        return false;
    boost::system::error_code ec;
    // A missing file is no failure: there is nothing to restore, and the contents in memory are
    // left alone.
    if (!fs::exists(OvWideToPath(path), ec))
        return true;
    OvFileSerializer in(path, false);
    return ReadCache(in);
}

bool TernContentManager::ReadCache(OvSerializer& in)
{
    // What was cached before is discarded first. If reading then fails, the entries read up to
    // that point remain.
    Clear();
    int32_t version = 0;
    int32_t count = 0;
    if (!in.ReadInt32(version) || !in.ReadInt32(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* content = new LxXMLContent(0, 0, 0);
        if (!content->Read(in)) {
            content->Release();
            return false;
        }
        // Cached only after Read, because the index key comes from the type and id that Read fills
        // in. The reference from creation passes to the cache.
        Cache(content);
    }
    if (!in.ReadInt32(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* file = new LxXMLContentFile(0, 0, std::wstring());
        if (!file->Read(in)) {
            delete file;
            return false;
        }
        mFiles.push_back(file);
    }
    return true;
}

// Uses the cache alone and makes no server call; the record stays as it is when the content is
// missing or cannot be serialized.
void TernContentManager::FillEiContent(int32_t eiId, SDInfoEI& record)
{
    LxXMLContent* content = Find(kObjEi, eiId);
    std::vector<uint8_t> bytes;
    if (content && content->Serialize(bytes))
        record.SetContent(std::string(bytes.begin(), bytes.end()));
}

void TernContentManager::MarkDocumentEisModified(const LxDocument& document)
{
    for (LxXMLContent* content : mContents) {
        if (content->GetObjectType() != kObjEi)
            continue;
        // Starts as false, so an object for which the document sets no value counts as not checked
        // out and is marked stale.
        bool checkedOut = false;
        document.GetEiCheckedOut(content->GetObjectId(), checkedOut);
        if (!checkedOut)
            content->SetStale(true);
    }
}

// Listeners are not owned. One that is added twice is called twice, and RemoveListener takes out
// one entry at a time.
void TernContentManager::AddListener(Listener* listener) { mListeners.push_back(listener); }

void TernContentManager::RemoveListener(Listener* listener)
{
    auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found != mListeners.end())
        mListeners.erase(found);
}

void TernContentManager::Clear()
{
    std::vector<LxXMLContent*> contents;
    // The list and its indexes are emptied before the releases, so the manager holds no pointer to
    // a content that is being destroyed.
    contents.swap(mContents);
    mIndex.clear();
    mRecent.clear();
    mRecentAt.clear();
    for (LxXMLContent* content : contents)
        content->Release();
    ClearFiles();
    mParser.Reset();
}

void TernContentManager::CopyContent(int32_t objectType, int32_t sourceId, int32_t targetId)
{
    LxXMLContent* source = GetContent(objectType, sourceId, true, false);
    // The source's extra reference matters here: this second call may push the source out of the
    // recent list, and the reference prevents it from being parked.
    LxXMLContent* target = GetContent(objectType, targetId, true, false);
    if (source && target) {
        target->ReplaceContent(*source);
        // Iterates over a copy, so a listener may add or remove listeners during its call. One
        // removed during the round is still called, so it must live until the round ends.
        for (Listener* listener : std::vector<Listener*>(mListeners))
            (void)listener->ContentCopied(target);
    }
    if (source)
        source->Release();
    if (target)
        target->Release();
}

void TernContentManager::ClearFiles()
{
    std::vector<LxXMLContentFile*> files;
    files.swap(mFiles);
    mFileIndex.clear();
    for (LxXMLContentFile* file : files)
        delete file;
}

void TernContentManager::NotifyChanged()
{
    // Copied for the same reason as in CopyContent.
    for (Listener* listener : std::vector<Listener*>(mListeners))
        (void)listener->ContentsChanged();
}

void TernContentManager::NotifyNodeChanged(int32_t value)
{
    for (Listener* listener : std::vector<Listener*>(mListeners))
        (void)listener->NodeChanged(value);
}

void TernContentManager::RemoveContentFile(int32_t objectType, int32_t objectId, const std::wstring& path)
{
    // Removes every equal entry, since files restored by ReadCache are not checked for duplicates.
    std::erase_if(mFiles, [&](LxXMLContentFile* file) {
        if (file->GetObjectType() != objectType || file->GetObjectId() != objectId || file->GetPath() != path)
            return false;
        delete file;
        return true;
    });
    // The index must lose the key too, or RecordFile could find a deleted file under it.
    mFileIndex.erase(FileKey{objectType, objectId, path});
}
