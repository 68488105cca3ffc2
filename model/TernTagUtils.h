// TernCore's tag utilities on the session workspace: data tags and insertion points in
// story text, node changes reported to the content manager, and the listeners of tag
// events. Main thread only.
#pragma once

#include "document/ITernTagUtils.h"

#include <vector>

class TernTagUtils : public host::CPMUnknown<ITernTagUtils> {
public:
    explicit TernTagUtils(host::HostObject* boss);
    ~TernTagUtils() override;

    host::InterfacePtr<IOvLxDataTagTextAttr> FindTagRange(const host::UIDRef& story, int32_t index,
                                                          host::RangeData* range) override;
    host::PlugInAttr CreateDataTagAttr(const std::wstring& tagName, int32_t nodeId, int32_t objectType,
                                       int32_t objectId) override;
    bool HasTagInRange(const host::UIDRef& story, int32_t start, int32_t length) override;
    int32_t ApplyTagAttr(const host::UIDRef& story, int32_t& start, int32_t length,
                         const host::PlugInAttr& attr) override;
    int32_t GetRangeText(const host::UIDRef& story, int32_t& start, int32_t length, std::wstring* text) override;
    int32_t SetTagHilited(bool on) override;
    // Writes the tagged text of `target` over `range` (or an image frame's GRAPHIC) back
    // into its node of the cached content, marks the content modified and tells the
    // listeners; nothing when the content or the node is missing.
    void UpdateTaggedText(int32_t objectType, int32_t objectId, int32_t nodeId, const host::UIDRef& target,
                          const host::RangeData& range) override;
    void NodeContentChanged(int32_t objectType, int32_t objectId, int32_t nodeId) override;
    void NodeChanged(int32_t objectType, int32_t objectId, int32_t nodeId) override;
    bool GetTagHilited() const override;
    int32_t RemoveTagAttr(const host::UIDRef& story, int32_t& start, int32_t length) override;
    int32_t RemoveStoryTags(const host::UIDRef& frame) override;
    void ItemChanged(const host::UIDRef& item) override;
    bool IsServerDocument(const host::UIDRef& object) const override;
    int32_t SetContinueTag(bool on) override;
    bool GetContinueTag() const override;
    int32_t SetShowUntaggedText(bool on) override;
    bool GetShowUntaggedText() const override;
    void AddListener(Listener* listener) override;
    void RemoveListener(Listener* listener) override;
    void SetNotificationsSuspended(bool on) override { mSuspended = on; }
    bool AreNotificationsSuspended() const override { return mSuspended; }
    void NotifyFramesCreated() override;
    void NotifyLibraryEiPlaced() override;
    void RepairEiData(const host::UIDRef& document) override;
    void NotifyProtectedItemsDeleted(int32_t objectType, int32_t objectId) override;
    void NotifyAnchoredEiDelete() override;
    void QueueTaggedTextUpdate(int32_t objectType, int32_t objectId, int32_t nodeId, const host::UIDRef& story,
                               const host::RangeData& range) override;
    void FlushTaggedTextUpdates() override;
    host::PlugInAttr CreateInsPointAttr(int32_t value) override;
    int32_t InsertInsPoint(const host::UIDRef& story, int32_t& position, int32_t value) override;
    host::InterfacePtr<ITernInsPointDataAttr> QueryInsPointAttrAt(const host::UIDRef& story, int32_t index) override;
    void DeleteInsPoints(const host::UIDRef& story, int32_t& start, int32_t length) override;
    void RemoveStoryInsPoints(const host::UIDRef& frame) override;

private:
    // Calls `f` on every listener unless notifications are suspended (or always).
    template <class F>
    void Notify(F f, bool always = false)
    {
        if (mSuspended && !always)
            return;
        for (Listener* listener : mListeners)
            f(*listener);
    }
    // NodeContentChanged (`needNode`) and NodeChanged.
    void ReportNode(int32_t objectType, int32_t objectId, int32_t nodeId, bool needNode);

    std::vector<Listener*> mListeners; // not owned, in registration order
    bool mSuspended = false;
};
