// TernCore's session-wide cache of content XML on the session workspace: one entry per
// (object type, object id), searched in insertion order, each holding one reference;
// the listeners (not owned); and the content files waiting to be sent (owned). The cache
// persists in "SavedContext.bin" of the user's local data folder. Only the contents
// asked for last keep their DOM: beyond kLiveContents, the entry asked for longest ago
// is parked (kept as text, parsed again on use) while the cache holds its only
// reference, so a document of thousands of EIs does not hold thousands of DOMs. Main
// thread only.
#pragma once

#include "ITernContentManager.h"
#include "ContentManager/LxXMLContent.h"

#include <list>
#include <string>
#include <tuple>
#include <unordered_map>
#include <map>
#include <utility>
#include <vector>

class TernContentManager : public host::CPMUnknown<ITernContentManager> {
public:
    // The cache file's format version.
    static constexpr int32_t kCacheVersion = 1;
    // Entries asked for last that keep their DOM.
    static constexpr size_t kLiveContents = 64;

    explicit TernContentManager(host::HostObject* boss);
    // Releases what is still cached.
    ~TernContentManager() override;

    bool SaveContent(int32_t objectType, int32_t objectId) override;
    LxXMLContent* GetContent(int32_t objectType, int32_t objectId, bool useCache, bool refetch) override;
    bool SaveDocumentContents(int32_t documentId) override;
    int32_t DocumentClosed(int32_t documentId) override;
    void MarkAllModified() override;
    void SetContentFile(int32_t objectType, int32_t objectId, const std::wstring& path) override;
    void SetContentFileByPath(int32_t objectType, int32_t objectId, const std::wstring& path) override;
    void PutContent(int32_t transactionMode, int32_t transactionId) override;
    void UpdateGraphicSize(int32_t objectType, int32_t objectId, int32_t nodeId, int32_t documentId, double width,
                           double height, double resolution, double scale) override;
    // Written to a temporary file beside the old one (owner-only) and renamed over it:
    // a failed write keeps the previous cache.
    bool SaveContext() override;
    // Version, the contents used by at least one document, then the content files.
    bool WriteCache(OvSerializer& out) override;
    bool LoadContext() override;
    // Replaces the cache; on a failed record keeps what was read before it.
    bool ReadCache(OvSerializer& in) override;
    void FillEiContent(int32_t eiId, SDInfoEI& record) override;
    void MarkDocumentEisModified(const LxDocument& document) override;
    void AddListener(Listener* listener) override;
    void RemoveListener(Listener* listener) override;
    void Clear() override;
    void CopyContent(int32_t objectType, int32_t sourceId, int32_t targetId) override;
    void ClearFiles() override;
    std::vector<LxXMLContentFile*>& GetContentFiles() override { return mFiles; }
    void NotifyChanged() override;
    void NotifyNodeChanged(int32_t value) override;
    void RemoveContentFile(int32_t objectType, int32_t objectId, const std::wstring& path) override;

    // "SavedContext.bin" in the logged-in user's local data folder; empty when the
    // folder cannot be had.
    static std::wstring CacheFilePath();

private:
    using Key = std::pair<int32_t, int32_t>; // object type, object id
    // The cached entry of the key (the first cached when several are), or null.
    LxXMLContent* Find(int32_t objectType, int32_t objectId) const;
    // Adds an entry (its key must be final) at the end of the cache.
    void Cache(LxXMLContent* content);
    // Takes an entry out of the cache without releasing it.
    void Uncache(LxXMLContent* content);
    // After an entry left mContents: the index forgets it.
    void Unindex(LxXMLContent* content);
    // Drops the cache's reference of an entry.
    void Drop(LxXMLContent* content);
    // The entry was asked for: it becomes the newest of the recent ones, and the oldest
    // beyond kLiveContents leaves them, parked unless someone else holds it.
    void Touch(LxXMLContent* content);
    void Forget(LxXMLContent* content);
    void RecordFile(int32_t objectType, int32_t objectId, const std::wstring& path, int32_t kind);
    // Makes mFileIndex again from mFiles (after a change of the list other than one file added).
    void IndexFiles();

    std::vector<LxXMLContent*> mContents; // in caching order
    std::multimap<Key, LxXMLContent*> mIndex; // every entry of mContents; equal keys in caching order
    std::vector<Listener*> mListeners;
    std::vector<LxXMLContentFile*> mFiles;
    // Every file of mFiles by object type, object id and path (the first of equal ones).
    using FileKey = std::tuple<int32_t, int32_t, std::wstring>;
    struct FileKeyHash {
        size_t operator()(const FileKey& key) const;
    };
    std::unordered_map<FileKey, LxXMLContentFile*, FileKeyHash> mFileIndex;
    std::list<LxXMLContent*> mRecent; // entries asked for, oldest first
    std::unordered_map<LxXMLContent*, std::list<LxXMLContent*>::iterator> mRecentAt;
    // Parses the fetched contents and the parked ones it gets back (Clear lets it go).
    LxXMLContent::SharedParser mParser;
};
