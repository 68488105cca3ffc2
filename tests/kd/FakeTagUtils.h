/*
 * Models tags as plug-in attributes on the character runs of a story, so that tagging code can be
 * tested on real text. CreateDataTagAttr builds an attribute, ApplyTagAttr puts it on a range, and
 * FindTagRange later gathers the neighbouring runs with an equal tag back into one range.
 * Insertion points take the same path with their own attribute class. RegisterFakeTagUtils must
 * come first, because it registers the classes from which the attributes are made. FakeEntry
 * builds the registration record for these classes and for other fakes.
 */
#pragma once
// Test doubles of TernCore's two text attributes and its tag utilities.
//
// The attributes are registered as plug-in attribute classes under TernCore's class and
// implementation IDs, with its stream form (data tag: tag name, node id, object type,
// object id, fourth value; insertion point: the value), so documents saved by the tests
// open with TernCore. The tag utilities (test implementation kTernCorePrefix + 0xF20 on
// the session workspace) work for real on the host's character runs for finding,
// applying and removing tags and for insertion points; write-backs and node changes are
// recorded; the rest does nothing.
#include "FakeTernCore.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/ITernInsPointDataAttr.h"
#include "document/ITernTagUtils.h"
#include "TernIDs.h"

#include "app/Session.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kdtest {

constexpr host::ImplementationID kFakeTagUtilsImpl{tern::kTernCorePrefix + 0xF20};

class FakeDataTagAttr : public host::CPMUnknown<IOvLxDataTagTextAttr> {
public:
    using CPMUnknown::CPMUnknown;
    std::wstring GetTagName() const override { return mName; }
    int32_t GetNodeId() const override { return mNodeId; }
    int32_t GetObjectType() const override { return mObjectType; }
    int32_t GetObjectId() const override { return mObjectId; }
    int32_t GetFourthValue() const override { return mFourth; }
    void Set(const std::wstring& tagName, int32_t nodeId, int32_t objectType, int32_t objectId) override
    {
        // Called before the first field changes, as in SetInsPoint; keep new assignments below it.
        PreDirty();
        mName = tagName;
        mNodeId = nodeId;
        mObjectType = objectType;
        mObjectId = objectId;
    }
    bool IsEqual(const IOvLxDataTagTextAttr& o) const override
    {
        // The tag name and the fourth value do not count. A tag named A and one named B are equal
        // if both have node 5, object type 1 and object id 9.
        return mNodeId == o.GetNodeId() && mObjectType == o.GetObjectType() && mObjectId == o.GetObjectId();
    }
    static void ReadWrite(host::IPMUnknown* p, host::HostStream& s, host::ImplementationID)
    {
        auto* self = static_cast<FakeDataTagAttr*>(static_cast<IOvLxDataTagTextAttr*>(p));
        // One sequence serves both reading and writing, so the two directions cannot drift apart.
        // The order is the stored form: moving, adding or dropping a line makes existing streams
        // unreadable.
        s.XferWString(self->mName);
        s.XferInt(self->mNodeId);
        s.XferInt(self->mObjectType);
        s.XferInt(self->mObjectId);
        s.XferInt(self->mFourth);
    }

private:
    std::wstring mName;
    // Set leaves mFourth alone, so it stays 0 unless ReadWrite loads another value.
    int32_t mNodeId = 0, mObjectType = 0, mObjectId = 0, mFourth = 0;
};

class FakeInsPointAttr : public host::CPMUnknown<ITernInsPointDataAttr> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetInsPoint() const override { return mValue; }
    void SetInsPoint(int32_t value) override
    {
        PreDirty();
        mValue = value;
    }
    static void ReadWrite(host::IPMUnknown* p, host::HostStream& s, host::ImplementationID)
    {
        s.XferInt(static_cast<FakeInsPointAttr*>(static_cast<ITernInsPointDataAttr*>(p))->mValue);
    }

private:
    int32_t mValue = 0;
};

// A write-back or node change as the fake received it.
struct TagCall {
    int32_t objectType = 0, objectId = 0, nodeId = 0;
    host::UIDRef target;
    host::RangeData range;
    // Compares the target and range too, so an expected NodeChanged record must leave both at
    // their defaults.
    bool operator==(const TagCall&) const = default;
};

class FakeTagUtils : public host::CPMUnknown<ITernTagUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Recorded calls, in order.
    std::vector<TagCall> updates;      // UpdateTaggedText
    std::vector<TagCall> nodesChanged; // NodeChanged (no target, no range)
    std::vector<host::UIDRef> itemsChanged;
    int flushes = 0;                   // FlushTaggedTextUpdates
    // When set, ApplyTagAttr and RemoveTagAttr fail with it and change nothing.
    host::ErrorCode failCommands = host::kSuccess;

    // Returns the tag on the character at index and, if range is given, the whole stretch around
    // it with an equal tag, limited to the story thread that holds index. The result is null when
    // there is no story, when index is out of bounds or when the character has no tag; range is
    // then left unchanged.
    host::InterfacePtr<IOvLxDataTagTextAttr> FindTagRange(const host::UIDRef& storyRef, int32_t index,
                                                          host::RangeData* range) override
    {
        host::Story* story = StoryOf(storyRef);
        const host::PlugInAttr* tag = story ? AttrAt(*story, index, tern::kOvLxDataTagTextAttrBoss) : nullptr;
        if (!tag)
            return {};
        int32_t start = 0;
        const host::TextRun* run = story->CharStrand().RunAt(index, &start);
        // Starts with the run that holds index; the loops below widen it. The cap keeps a run from
        // reaching past the story's length.
        int32_t end = std::min(start + run->length, story->Length());
        // Finds the thread that holds index by adding up lengths, starting with the primary one.
        // With a primary length of 10, further threads of 4 and 6, and index 12, the first step
        // moves to start 10 and length 4, and the next stops because 12 is below 14. For the last
        // thread the loop simply runs out and the values stand.
        int32_t threadStart = 0, threadLength = story->PrimaryLength();
        for (const host::StoryThread& t : story->Threads()) {
            if (index < threadStart + threadLength)
                break;
            threadStart += threadLength;
            threadLength = t.length;
        }
        while (start > threadStart) {
            int32_t before = 0;
            // The run before start is asked for its own beginning, so each step goes back by a
            // whole run. That can overshoot threadStart if a run spans two threads, which the
            // final max corrects.
            const host::TextRun* r = story->CharStrand().RunAt(start - 1, &before);
            if (!SameTag(*r, *tag))
                break;
            start = before;
        }
        // The thread's end character is never part of a tag.
        while (end < threadStart + threadLength - 1) {
            int32_t at = 0;
            const host::TextRun* r = story->CharStrand().RunAt(end, &at);
            // An empty run would not move end forward, and the loop would never finish.
            if (r->length == 0 || !SameTag(*r, *tag))
                break;
            end = at + r->length;
        }
        // Cuts off the thread's end character unless it is the one asked about. In a thread from 0
        // to 10 that is tagged throughout, index 3 gives an end of 9, while index 9 gives 10, so
        // the range still holds index.
        end = std::min(end, std::max(threadStart + threadLength - 1, index + 1));
        if (range)
            *range = host::RangeData{std::max(start, threadStart), end, false};
        // This is the attribute object found at index itself; neighbouring runs may carry separate
        // objects with an equal value.
        return host::QueryAs<IOvLxDataTagTextAttr>(tag->boss.get());
    }
    host::PlugInAttr CreateDataTagAttr(const std::wstring& tagName, int32_t nodeId, int32_t objectType,
                                       int32_t objectId) override
    {
        host::PlugInAttr attr = host::MakePlugInAttr(tern::kOvLxDataTagTextAttrBoss);
        // The values are written only if the new object answers the interface; otherwise the
        // attribute is returned as it was made.
        if (auto tag = host::QueryAs<IOvLxDataTagTextAttr>(attr.boss.get()))
            tag->Set(tagName, nodeId, objectType, objectId);
        return attr;
    }
    bool HasTagInRange(const host::UIDRef&, int32_t, int32_t) override { return false; }
    int32_t ApplyTagAttr(const host::UIDRef& story, int32_t& start, int32_t length,
                         const host::PlugInAttr& attr) override
    {
        // Checked first, so a forced error wins even over an attribute without an object, which
        // would otherwise give 1.
        if (failCommands != host::kSuccess)
            return failCommands;
        if (!attr.boss)
            return 1;
        // The class comes from the attribute itself, so an insertion point attribute can be
        // applied this way too.
        return host::TextCmds::ApplyAttributes(story, start, length, {{attr.boss->GetClass(), attr}});
    }
    int32_t GetRangeText(const host::UIDRef&, int32_t&, int32_t, std::wstring*) override { return 1; }
    int32_t SetTagHilited(bool) override { return 1; }
    void UpdateTaggedText(int32_t objectType, int32_t objectId, int32_t nodeId, const host::UIDRef& target,
                          const host::RangeData& range) override
    {
        updates.push_back({objectType, objectId, nodeId, target, range});
    }
    void NodeContentChanged(int32_t, int32_t, int32_t) override {}
    void NodeChanged(int32_t objectType, int32_t objectId, int32_t nodeId) override
    {
        nodesChanged.push_back({objectType, objectId, nodeId, {}, {}});
    }
    bool GetTagHilited() const override { return false; }
    int32_t RemoveTagAttr(const host::UIDRef& story, int32_t& start, int32_t length) override
    {
        if (failCommands != host::kSuccess)
            return failCommands;
        // Clears the data tag class alone; insertion point attributes in the range stay.
        return host::TextCmds::ClearAttributes(story, start, length, {tern::kOvLxDataTagTextAttrBoss});
    }
    int32_t RemoveStoryTags(const host::UIDRef&) override { return 1; }
    void ItemChanged(const host::UIDRef& item) override { itemsChanged.push_back(item); }
    bool IsServerDocument(const host::UIDRef&) const override { return false; }
    int32_t SetContinueTag(bool) override { return 1; }
    bool GetContinueTag() const override { return false; }
    int32_t SetShowUntaggedText(bool) override { return 1; }
    bool GetShowUntaggedText() const override { return false; }
    void AddListener(Listener*) override {}
    void RemoveListener(Listener*) override {}
    void SetNotificationsSuspended(bool) override {}
    bool AreNotificationsSuspended() const override { return false; }
    void NotifyFramesCreated() override {}
    void NotifyLibraryEiPlaced() override {}
    void RepairEiData(const host::UIDRef&) override {}
    void NotifyProtectedItemsDeleted(int32_t, int32_t) override {}
    void NotifyAnchoredEiDelete() override {}
    // Leaves no record: queued changes do not show up in updates, and a flush only raises its
    // counter.
    void QueueTaggedTextUpdate(int32_t, int32_t, int32_t, const host::UIDRef&, const host::RangeData&) override {}
    void FlushTaggedTextUpdates() override { ++flushes; }
    host::PlugInAttr CreateInsPointAttr(int32_t value) override
    {
        host::PlugInAttr attr = host::MakePlugInAttr(tern::kTernInsPointAttrBoss);
        if (auto point = host::QueryAs<ITernInsPointDataAttr>(attr.boss.get()))
            point->SetInsPoint(value);
        return attr;
    }
    // A U+FEFF marker carrying `value` at `position`.
    int32_t InsertInsPoint(const host::UIDRef& story, int32_t& position, int32_t value) override
    {
        // The marker character must be in the text before there is anything to carry the value, so
        // a failed insert ends here with its error. failCommands has no effect on this method.
        host::ErrorCode result = host::TextCmds::InsertText(story, position, L"\uFEFF");
        if (result != host::kSuccess)
            return result;
        return host::TextCmds::ApplyAttributes(story, position, 1,
                                               {{tern::kTernInsPointAttrBoss, CreateInsPointAttr(value)}});
    }
    host::InterfacePtr<ITernInsPointDataAttr> QueryInsPointAttrAt(const host::UIDRef& storyRef,
                                                                  int32_t index) override
    {
        host::Story* story = StoryOf(storyRef);
        const host::PlugInAttr* point = story ? AttrAt(*story, index, tern::kTernInsPointAttrBoss) : nullptr;
        return point ? host::QueryAs<ITernInsPointDataAttr>(point->boss.get()) : host::InterfacePtr<ITernInsPointDataAttr>();
    }
    void DeleteInsPoints(const host::UIDRef&, int32_t&, int32_t) override {}
    void RemoveStoryInsPoints(const host::UIDRef&) override {}

private:
    static host::Story* StoryOf(const host::UIDRef& ref)
    {
        return ref.IsNull() ? nullptr : host::TextModel::GetStory(ref.db, ref.uid);
    }
    // The plug-in attribute of class `cls` on the character at `index`; null when none.
    static const host::PlugInAttr* AttrAt(const host::Story& story, int32_t index, host::ClassID cls)
    {
        // An index equal to the total is already one past the last character. Because of this
        // check, callers can pass an index they have not tested.
        if (index < 0 || index >= story.CharStrand().Total())
            return nullptr;
        const host::TextRun* run = story.CharStrand().RunAt(index);
        auto found = run->attrs.find(cls);
        // The pointer leads into the run's own attribute map, so it must not be kept across a
        // change to the story. An entry of another kind than a plug-in attribute gives null.
        return found == run->attrs.end() ? nullptr : std::get_if<host::PlugInAttr>(&found->second);
    }
    // The run carries the same data-tag value.
    static bool SameTag(const host::TextRun& run, const host::PlugInAttr& tag)
    {
        auto found = run.attrs.find(tern::kOvLxDataTagTextAttrBoss);
        if (found == run.attrs.end())
            return false;
        const auto* other = std::get_if<host::PlugInAttr>(&found->second);
        // A shared object is equal without a closer look. Otherwise the values are compared, so
        // runs tagged separately with the same value still join into one range.
        return other && (other->boss.get() == tag.boss.get() || *other == tag);
    }
};

template <class Impl, class I>
host::ImplementationEntry FakeEntry(host::ImplementationID id, host::ReadWriteFn readWrite)
{
    return {id, [](host::HostObject* b) -> host::IPMUnknown* { return static_cast<I*>(new Impl(b)); },
            [](host::IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, readWrite, host::PluginID()};
}

// The two attribute classes and the tag utilities on the workspace, once per process.
inline void RegisterFakeTagUtils()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The implementations are registered ahead of the classes and the workspace entry, which refer
    // to them by ID.
    auto& om = host::GetObjectModel();
    (void)om.RegisterImplementation(
        FakeEntry<FakeDataTagAttr, IOvLxDataTagTextAttr>(tern::kOvLxDataTagTextAttrImpl, &FakeDataTagAttr::ReadWrite));
    (void)om.RegisterImplementation(
        FakeEntry<FakeInsPointAttr, ITernInsPointDataAttr>(tern::kTernInsPointDataAttrImpl, &FakeInsPointAttr::ReadWrite));
    (void)om.RegisterImplementation(FakeEntry<FakeTagUtils, ITernTagUtils>(kFakeTagUtilsImpl, nullptr));
    (void)om.RegisterClass(
        {tern::kOvLxDataTagTextAttrBoss, host::ClassID(), {{tern::IID_IOVLXDATATAGTEXTATTR, tern::kOvLxDataTagTextAttrImpl}}});
    (void)om.RegisterClass(
        {tern::kTernInsPointAttrBoss, host::ClassID(), {{tern::IID_ITERNINSPOINTDATAATTR, tern::kTernInsPointDataAttrImpl}}});
    (void)om.RegisterAddIn({host::kWorkspaceBoss, {{tern::IID_ITERNTAGUTILS, kFakeTagUtilsImpl}}});
}

// The session's fake (no reference kept).
inline FakeTagUtils* SessionTagUtils(host::Session& session)
{
    return terntest::WorkspaceFake<FakeTagUtils, ITernTagUtils>(session);
}

} // namespace kdtest
