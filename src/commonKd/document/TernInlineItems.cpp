#include "document/TernInlineItems.h"

#include "document/TernStoryLookup.h"

#include "core/UIDSet.h"
#include "model/Story.h"
#include "model/Tables.h"


using namespace host;

namespace {

// One collection: the caller's list with a set of what it holds, so that the test before
// each append does not grow with the list, and the stories already walked whole (a story
// is walked once, which also ends any cycle of frames and stories).
class InlineCollector {
public:
    explicit InlineCollector(Database* db, UIDList& out) : mDb(db), mOut(out), mHeld(out.begin(), out.end())
    {
        if (!mOut.GetDataBase()) mOut.SetDataBase(db);
    }

    bool Holds(UID uid) const { return mHeld.Contains(uid); }
    void Append(UID uid)
    {
        if (mHeld.Insert(uid)) mOut.Append(uid);
    }

    void Story(UID storyUid, TernInlineSwitches sw)
    {
        host::Story* s = TextModel::GetStory(mDb, storyUid);
        if (!s || !mWalked.Insert(storyUid)) return;
        Range(storyUid, 0, s->Length(), sw);
    }

    // The story of a text frame, whole.
    void StoryOfFrame(UID frame, TernInlineSwitches sw)
    {
        UIDRef story = TernGetStoryOfFrame(UIDRef(mDb, frame));
        if (!story.IsNull()) Story(story.uid, sw);
    }

    // Makes room in the caller's list for the items owned by [start, end) of the story.
    void Reserve(UID storyUid, int32_t start, int32_t end)
    {
        host::Story* s = TextModel::GetStory(mDb, storyUid);
        if (s && end > start) mOut.reserve(mOut.size() + s->OwnedItems().In(start, end - start).size());
    }

    // Read in place: nothing on the way changes a story.
    void Range(UID storyUid, int32_t start, int32_t end, TernInlineSwitches sw)
    {
        host::Story* s = TextModel::GetStory(mDb, storyUid);
        if (!s || end <= start) return;
        for (const auto& [at, owned] : s->OwnedItems().In(start, end - start)) {
            if (owned.cls == kTableModelBoss) Table(owned.uid, storyUid, sw);
            else if (owned.cls == kAnchoredBoss) Anchored(owned.uid, sw);
            else Owned(owned.uid, sw);
        }
    }

    void Children(UID parent, TernInlineSwitches sw)
    {
        if (auto* node = mDb->Get<ModelObject>(parent)) Children(node, sw);
    }

    // Each object is looked up once on the way: lookups are most of the cost.
    void Children(const ModelObject* node, TernInlineSwitches sw)
    {
        for (UID child : node->Children()) {
            auto* object = mDb->Get<ModelObject>(child);
            if (!object) continue;
            auto* item = ObjectCast<PageItem>(object);
            if (item && IsTextFrame(item)) {
                if (sw.textFrames) Append(child);
                if (!sw.walkTextFrames) continue;
                // A text frame shows its story itself: walking into it reaches the story.
                if (sw.ownedItems) {
                    TernInlineSwitches inner = sw;
                    inner.ownedItems = true;
                    StoryOfFrame(child, inner);
                }
            } else if (item) {
                Append(child);
            }
            Children(object, sw);
        }
    }

private:
    // Whether the item's class is a text frame's, asked of the class tree once for each
    // run of items of one class (a story's inline items are mostly of one).
    bool IsTextFrame(const PageItem* item)
    {
        if (item->GetClass() != mLastClass) {
            mLastClass = item->GetClass();
            mLastIsTextFrame = item->IsTextFrame();
        }
        return mLastIsTextFrame;
    }

    // The items in the cells of a table, with the table's switches.
    void Table(UID tableUid, UID storyUid, TernInlineSwitches sw)
    {
        auto* table = mDb->Get<host::Table>(tableUid);
        if (!table || table->GetStory() != storyUid) return;
        for (GridAddress cell : table->Cells()) {
            int32_t start = 0, length = 0;
            if (table->CellRange(cell, &start, &length)) Range(storyUid, start, start + length, sw);
        }
    }

    void Anchored(UID uid, TernInlineSwitches sw)
    {
        if (!sw.anchoredObjects) return;
        auto* item = mDb->Get<PageItem>(uid);
        if (!item || Holds(uid)) return;
        Append(uid);
        const bool textFrame = IsTextFrame(item);
        if (textFrame) StoryOfFrame(uid, sw);
        if (!textFrame || sw.walkTextFrames) Children(item, sw);
    }

    void Owned(UID uid, TernInlineSwitches sw)
    {
        auto* item = mDb->Get<PageItem>(uid);
        if (!item || Holds(uid)) return;
        const bool textFrame = IsTextFrame(item);
        if (sw.ownedItems) {
            Append(uid);
            if (textFrame) StoryOfFrame(uid, sw);
        }
        if (!textFrame || sw.walkTextFrames) Children(item, sw);
    }

    Database* mDb;
    UIDList& mOut;
    UIDSet mHeld;
    UIDSet mWalked;
    ClassID mLastClass;
    bool mLastIsTextFrame = false;
};

} // namespace

void TernCollectInlineItemsOfStory(const UIDRef& story, UIDList& out, TernInlineSwitches sw)
{
    Story* s = story.db ? TextModel::GetStory(story.db, story.uid) : nullptr;
    if (s) TernCollectInlineItemsInRange(story, 0, s->Length(), out, sw);
}

void TernCollectInlineItemsInRange(const UIDRef& story, int32_t start, int32_t end, UIDList& out, TernInlineSwitches sw)
{
    if (!story.db || (out.GetDataBase() && out.GetDataBase() != story.db)) return;
    InlineCollector collector(story.db, out);
    collector.Reserve(story.uid, start, end);
    collector.Range(story.uid, start, end, sw);
}

void TernCollectChildItems(const UIDRef& item, UIDList& out, TernInlineSwitches sw)
{
    if (!item.db || (out.GetDataBase() && out.GetDataBase() != item.db)) return;
    InlineCollector(item.db, out).Children(item.uid, sw);
}
