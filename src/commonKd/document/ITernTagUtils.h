// TernCore's tag utilities on the session's workspace: data tags and insertion points in
// story text, writing tagged text back into EI content, the tag preferences and the
// listeners of tag events. Slot order (and the listener's) is shared by both plug-ins.
//
// A story is named by its reference; a result is the host's error code of the command
// processed (0 for success), or 1 when no command could be built. A tag is named by
// (object type, object id, node id).
#pragma once
#include "document/IOvLxDataTagTextAttr.h"
#include "document/ITernInsPointDataAttr.h"
#include "TernIDs.h"
#include "core/InterfacePtr.h"
#include "model/TextAttributes.h"
#include "model/TextRange.h"

#include <cstdint>
#include <string>

class ITernTagUtils : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNTAGUTILS;

    // Receives tag events, in registration order. Slots 0 to 6 are not raised while
    // notifications are suspended; 7 and 8 always are.
    class Listener {
    public:
        // 0: a tag node changed (written back, content changed, node changed).
        virtual void OnTagChanged(int32_t /*objectType*/, int32_t /*objectId*/, int32_t /*nodeId*/) {}
        // 1: a data tag is about to be removed from text.
        virtual void OnTagRemoving() {}
        // 2: a node's content changed.
        virtual void OnNodeChanged(int32_t /*objectType*/, int32_t /*objectId*/, int32_t /*nodeId*/) {}
        // 3: page items were created in a document.
        virtual void OnItemsAdded() {}
        // 4: the system itself placed items (new EI from a library).
        virtual void SuppressItemsAddedReport() {}
        // 5: a box of the object (an EI: type 6) that is not checked out was deleted.
        virtual void OnProtectedItemsDeleted(int32_t /*objectType*/, int32_t /*objectId*/) {}
        // 6: an anchored EI is about to be deleted.
        virtual void OnAnchoredEIDeleted() {}
        // 7: the text of a tagged range changed.
        virtual void QueueTextUpdate(int32_t /*objectType*/, int32_t /*objectId*/, int32_t /*nodeId*/,
                                     const host::UIDRef& /*story*/, const host::RangeData& /*range*/)
        {
        }
        // 8: queued updates are to be written back now.
        virtual void FlushTextUpdates() {}
        virtual ~Listener() = default;
    };

    // 3: the data tag at `index` and, in `range`, the span around it that carries the same
    // tag (never the thread's last character); null when the text there carries none.
    virtual host::InterfacePtr<IOvLxDataTagTextAttr> FindTagRange(const host::UIDRef& story, int32_t index,
                                                                  host::RangeData* range) = 0;
    // 4: a new data-tag attribute object.
    virtual host::PlugInAttr CreateDataTagAttr(const std::wstring& tagName, int32_t nodeId, int32_t objectType,
                                               int32_t objectId) = 0;
    // 5: true for length <= 0, for locked attributes, or when the range's first tag has an object id.
    virtual bool HasTagInRange(const host::UIDRef& story, int32_t start, int32_t length) = 0;
    // 6: applies `attr` over [start, start + length).
    [[nodiscard]] virtual int32_t ApplyTagAttr(const host::UIDRef& story, int32_t& start, int32_t length,
                                               const host::PlugInAttr& attr) = 0;
    // 7: the text of the range without table anchors and U+FFFC: 0 when some remained, else 1.
    [[nodiscard]] virtual int32_t GetRangeText(const host::UIDRef& story, int32_t& start, int32_t length,
                                               std::wstring* text) = 0;
    // 8
    [[nodiscard]] virtual int32_t SetTagHilited(bool on) = 0;
    // 9: writes the tagged text or image of `target` over `range` back into the EI's content.
    virtual void UpdateTaggedText(int32_t objectType, int32_t objectId, int32_t nodeId, const host::UIDRef& target,
                                  const host::RangeData& range) = 0;
    // 10, 11
    virtual void NodeContentChanged(int32_t objectType, int32_t objectId, int32_t nodeId) = 0;
    virtual void NodeChanged(int32_t objectType, int32_t objectId, int32_t nodeId) = 0;
    // 12
    virtual bool GetTagHilited() const = 0;
    // 13: clears the data tag over [start, start + length).
    [[nodiscard]] virtual int32_t RemoveTagAttr(const host::UIDRef& story, int32_t& start, int32_t length) = 0;
    // 14: clears every data tag of the frame's story and of its tables' cells.
    [[nodiscard]] virtual int32_t RemoveStoryTags(const host::UIDRef& frame) = 0;
    // 15
    virtual void ItemChanged(const host::UIDRef& item) = 0;
    // 16: the object's document is a server document.
    virtual bool IsServerDocument(const host::UIDRef& object) const = 0;
    // 17 to 20
    [[nodiscard]] virtual int32_t SetContinueTag(bool on) = 0;
    virtual bool GetContinueTag() const = 0;
    [[nodiscard]] virtual int32_t SetShowUntaggedText(bool on) = 0;
    virtual bool GetShowUntaggedText() const = 0;
    // 21, 22: listeners are not owned; a listener removes itself before it dies.
    virtual void AddListener(Listener* listener) = 0;
    virtual void RemoveListener(Listener* listener) = 0;
    // 23, 24
    virtual void SetNotificationsSuspended(bool on) = 0;
    virtual bool AreNotificationsSuspended() const = 0;
    // 25, 26: listener slots 3 and 4.
    virtual void NotifyFramesCreated() = 0;
    virtual void NotifyLibraryEiPlaced() = 0;
    // 27: EI ids and types of the document's items made consistent with its EI table.
    virtual void RepairEiData(const host::UIDRef& document) = 0;
    // 28, 29: listener slots 5 and 6.
    virtual void NotifyProtectedItemsDeleted(int32_t objectType, int32_t objectId) = 0;
    virtual void NotifyAnchoredEiDelete() = 0;
    // 30: listener slot 7.
    virtual void QueueTaggedTextUpdate(int32_t objectType, int32_t objectId, int32_t nodeId,
                                       const host::UIDRef& story, const host::RangeData& range) = 0;
    // 31: listener slot 8.
    virtual void FlushTaggedTextUpdates() = 0;
    // 32: a new insertion-point attribute object holding `value`.
    virtual host::PlugInAttr CreateInsPointAttr(int32_t value) = 0;
    // 33: inserts a marker character carrying `value` at `position`.
    [[nodiscard]] virtual int32_t InsertInsPoint(const host::UIDRef& story, int32_t& position, int32_t value) = 0;
    // 34: the insertion-point attribute of the character at `index`; null when none.
    virtual host::InterfacePtr<ITernInsPointDataAttr> QueryInsPointAttrAt(const host::UIDRef& story,
                                                                          int32_t index) = 0;
    // 35: deletes every marker of [start, start + length).
    virtual void DeleteInsPoints(const host::UIDRef& story, int32_t& start, int32_t length) = 0;
    // 36: deletes every marker of the frame's story and of its tables' cells.
    virtual void RemoveStoryInsPoints(const host::UIDRef& frame) = 0;
};
