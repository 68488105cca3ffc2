/*
 * Decides whether a frame may be bound to an EI's content and stamps the EI on the items involved.
 * Check gathers the related items in a Collected, drops the conditional ones that another EI
 * holds, tests those left and only then writes ids and types. Because the tests are finished
 * before the first write, a refusal leaves every item as it was.
 */
#include "TernBoxOwnership.h"
#include "TernProtocol.h"

#include "ContentManager/LxXMLContent.h"
#include "OvMessageBoxes.h"
#include "TernContentText.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/TernInlineItems.h"

#include "ui/SelectionManager.h"

#include <set>
#include <vector>

namespace {


// Gathers the items to examine, each once. The first Add of an item decides its conditional flag,
// so the order of the calls in Check matters: a frame of the story added as unconditional stays so
// when it turns up again as an anchor frame.
class Collected {
public:
    explicit Collected(host::Database* db) : mDb(db) {}
    void Add(const host::UIDRef& item, bool conditional)
    {
        // The set is asked last, so a null item or one of another database is not remembered as
        // seen.
        if (item.IsNull() || item.db != mDb || !mSeen.insert(item.uid).second)
            return;
        mItems.push_back({LxPageItem(item), conditional});
    }
    struct Entry {
        LxPageItem item;
        bool conditional; // inline items, group children and anchor frames
    };
    const std::vector<Entry>& Items() const { return mItems; }

private:
    host::Database* mDb;
    std::set<host::UID> mSeen;
    std::vector<Entry> mItems;
};

void AddChildren(Collected& out, const LxPageItem& group)
{
    std::vector<KdPageItem> children;
    group.GetChildren(children, true);
    for (const KdPageItem& child : children)
        out.Add(child.GetUIDRef(), true);
}

} // namespace

bool TernBoxOwnership::Check(const host::UIDRef& frame, const LxXMLContent* content, bool inlineCheck)
{
    if (!content || content->GetObjectType() != kObjEi || frame.IsNull())
        return false;
    // Items are compared and stamped with this mapped id, while the type to write is asked for
    // with the content's own object id.
    const int32_t eiId = LxDocument::FindEiOriginalId(content->GetObjectId(), tern::doc::kPages);
    const LxDocument document(host::UIDRef(frame.db, 0));
    const int32_t eiType = document.GetEiStatus(content->GetObjectId());

    Collected collected(frame.db);
    const LxPageItem item(frame);
    if (item.IsGroup()) {
        AddChildren(collected, item);
    } else {
        LxPageItem ancestor;
        if (item.FindAncestor(&ancestor, false))
            collected.Add(ancestor.GetUIDRef(), false);
    }
    host::UIDList storyFrames(frame.db);
    item.GetStoryFrames(storyFrames);
    for (host::UID uid : storyFrames)
        collected.Add(host::UIDRef(frame.db, uid), false);
    collected.Add(frame, false);
    const host::SelectionManager* selection = host::SelectionManager::Get();
    if (item.IsTextFrame() && selection && selection->HasTextSelection()) {
        const host::UIDRef story = selection->TextStory();
        // Items of another database would be dropped by Add anyway, so a selection elsewhere is
        // not searched.
        if (story.db == frame.db) {
            host::UIDList inlines(frame.db);
            TernCollectInlineItemsInRange(story, selection->TextStart(), 0x7FFFFFFF, inlines,
                                          TernInlineSwitches{false, false, false, true});
            for (host::UID uid : inlines) {
                const LxPageItem inlineItem(host::UIDRef(frame.db, uid));
                collected.Add(inlineItem.GetUIDRef(), true);
                if (inlineItem.IsGroup())
                    AddChildren(collected, inlineItem);
                collected.Add(inlineItem.GetAnchorFrame(), true);
            }
        }
    }
    if (item.IsInline())
        collected.Add(item.GetAnchorFrame(), true);

    // Conditional items join only when they carry no EI, an EI of type 1, or for an inline check.
    std::vector<LxPageItem> items;
    for (const Collected::Entry& entry : collected.Items()) {
        // Example: an inline item with stored EI 7 of type 2 is left out of an ordinary check, so
        // it neither refuses the binding nor loses its EI; an inline check keeps it and tests its
        // EI below.
        const bool free = entry.item.GetStoredEiId() == 0 || entry.item.GetEiType() == 1;
        if (!entry.conditional || free || inlineCheck)
            items.push_back(entry.item);
    }
    // With eiId 5 in an ordinary check, an item storing 0 or 5 passes and one storing 7 refuses,
    // unless its type is 1.
    for (const LxPageItem& candidate : items) {
        const int32_t itemEi = candidate.GetStoredEiId();
        if (itemEi == 0 || candidate.GetEiType() == 1)
            continue;
        if (inlineCheck) {
            bool checkedOut = false;
            if (document.IsValid())
                document.GetEiCheckedOut(candidate.GetEiId(), checkedOut);
            if (document.IsValid() && !checkedOut) {
                ContentInformation(L"The box contains information entity not checkout.");
                return false;
            }
        } else if (itemEi != eiId) {
            ContentInformation(L"The box belongs to another information entity.");
            return false;
        }
    }
    for (LxPageItem& candidate : items) {
        // In an ordinary check, an item skipped here already carries the content's EI, as the loop
        // above has refused the others.
        if (inlineCheck || candidate.GetStoredEiId() == 0 || candidate.GetEiType() == 1) {
            candidate.SetEiId(eiId);
            candidate.SetEiType(eiType);
        }
    }
    return true;
}
