// TernCore's session-wide cache of content XML objects, on the session's workspace.
// Both plug-ins reach it by interface ID. Every content handed out carries one reference
// for the receiver, who releases it.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>
#include <string>
#include <vector>

class LxDocument;
class LxXMLContent;
class LxXMLContentFile;
class OvSerializer;
class SDInfoEI;

class ITernContentManager : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNCONTENTMANAGER;

    // Told of changes; the results are ignored.
    class Listener {
    public:
        virtual bool ContentCopied(LxXMLContent* target) = 0;
        virtual bool ContentsChanged() = 0;
        virtual bool NodeChanged(int32_t value) = 0;
        virtual ~Listener() = default;
    };

    // Sends the cached content of the key to the server; false when not cached or
    // nothing was sent.
    [[nodiscard]] virtual bool SaveContent(int32_t objectType, int32_t objectId) = 0;
    // The content of an object with one reference for the caller, or null when the
    // server has none. With `useCache` the cached copy (fetched and cached when missing or
    // stale; with `refetch` always fetched again); without it a fresh uncached copy.
    virtual LxXMLContent* GetContent(int32_t objectType, int32_t objectId, bool useCache, bool refetch) = 0;
    // Sends the changed cached contents of object type 4 used by the document; false
    // when any of them was not sent.
    [[nodiscard]] virtual bool SaveDocumentContents(int32_t documentId) = 0;
    // Forgets the document; contents no document uses any more leave the cache with
    // their content files. Returns the id.
    virtual int32_t DocumentClosed(int32_t documentId) = 0;
    // Every cached content is fetched again at its next request.
    virtual void MarkAllModified() = 0;
    // Records a content file of the object: a file in the local Temp folder (kind 1), or
    // a path the server takes as text (kind 2). The same type, id and path is kept once.
    virtual void SetContentFile(int32_t objectType, int32_t objectId, const std::wstring& path) = 0;
    virtual void SetContentFileByPath(int32_t objectType, int32_t objectId, const std::wstring& path) = 0;
    // Sends the content files, one SCPutContentFiles per object, in a transaction
    // (mode 1 begin, 2 continue, 3 end, else none). Files whose command failed stay
    // listed for the next put.
    virtual void PutContent(int32_t transactionMode, int32_t transactionId) = 0;
    // Writes the size of the GRAPHIC below the node and marks the content used and
    // changed by the document.
    virtual void UpdateGraphicSize(int32_t objectType, int32_t objectId, int32_t nodeId, int32_t documentId,
                                   double width, double height, double resolution, double scale) = 0;
    // The cache file "SavedContext.bin" in the user's local data folder.
    [[nodiscard]] virtual bool SaveContext() = 0;
    [[nodiscard]] virtual bool WriteCache(OvSerializer& out) = 0;
    // True when there is no file.
    [[nodiscard]] virtual bool LoadContext() = 0;
    [[nodiscard]] virtual bool ReadCache(OvSerializer& in) = 0;
    // Field 13 of the record becomes the cached content XML of EI `eiId`; unchanged when
    // none is cached or it does not serialise.
    virtual void FillEiContent(int32_t eiId, SDInfoEI& record) = 0;
    // Cached EI contents the document has not checked out are fetched again at their
    // next request.
    virtual void MarkDocumentEisModified(const LxDocument& document) = 0;
    // Listeners are not owned.
    virtual void AddListener(Listener* listener) = 0;
    virtual void RemoveListener(Listener* listener) = 0;
    // Releases every content and deletes every content file.
    virtual void Clear() = 0;
    // The target's content becomes a copy of the source's; listeners are told.
    virtual void CopyContent(int32_t objectType, int32_t sourceId, int32_t targetId) = 0;
    virtual void ClearFiles() = 0;
    // The list itself (owned by the manager).
    virtual std::vector<LxXMLContentFile*>& GetContentFiles() = 0;
    virtual void NotifyChanged() = 0;
    virtual void NotifyNodeChanged(int32_t value) = 0;
    // Forgets the content file recorded for (type, id, path) so that it is not sent; the
    // file itself stays. Nothing when none is recorded.
    virtual void RemoveContentFile(int32_t objectType, int32_t objectId, const std::wstring& path) = 0;

protected:
    ~ITernContentManager() = default;
};
