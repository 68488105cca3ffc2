/*
 * Turns an EI into a list of page item UIDs and runs whole-list operations on it. Deleting and
 * duplicating both start from the same collection step, so they act on the same boxes. Duplicating
 * then copies the list while the workspace flags are raised, widens the copies with group members
 * and hands them to the EI creation.
 */
#include "TernEiItems.h"

#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "TernCreateEiFromItems.h"
#include "document/TernDuplicateItems.h"
#include "app/Session.h"
#include "model/LayoutCmds.h"

#include <vector>

namespace {

void AddOnce(host::UIDList& out, host::UID uid)
{
    if (!out.Contains(uid))
        out.push_back(uid);
}

// Sets the duplicating and text-suppression flags for its lifetime, then restores them.
class DuplicatingFlags {
public:
    DuplicatingFlags()
    {
        mUtils = host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
        if (!mUtils)
            return;
        // The earlier values are kept so that a scope opened while the flags are already set
        // leaves them set when it ends.
        mWasDuplicating = mUtils->IsDuplicating();
        mWasSuppressed = mUtils->IsTextProcessingSuppressed();
        mUtils->SetDuplicating(true);
        mUtils->SetTextProcessingSuppressed(true);
    }
    ~DuplicatingFlags()
    {
        if (!mUtils)
            return;
        mUtils->SetDuplicating(mWasDuplicating);
        mUtils->SetTextProcessingSuppressed(mWasSuppressed);
    }
    DuplicatingFlags(const DuplicatingFlags&) = delete;
    DuplicatingFlags& operator=(const DuplicatingFlags&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
    bool mWasDuplicating = false;
    bool mWasSuppressed = false;
};

} // namespace

void TernCollectEiItems(const LxDocument& document, int32_t eiId, host::UIDList& out)
{
    host::Database* db = document.GetUIDRef().db;
    out.SetDataBase(db);
    std::vector<LxPageItem> items;
    document.GetPageItemsOfEis({eiId}, items, true, false);
    for (const LxPageItem& item : items) {
        LxPageItem group;
        // Two items of one group both yield the group's UID: items A and B in group G add G once,
        // and neither A nor B here.
        AddOnce(out, item.FindAncestor(&group, true) ? group.GetUIDRef().uid : item.GetUIDRef().uid);
        if (!item.IsTextFrame())
            continue;
        host::UIDList frames(db);
        item.GetStoryFrames(frames);
        for (host::UID frame : frames)
            AddOnce(out, frame);
    }
}

bool TernDeleteEiItems(const LxDocument& document, int32_t eiId)
{
    host::UIDList items;
    TernCollectEiItems(document, eiId, items);
    // An empty list short-circuits to true, so no delete command is issued for it.
    return items.empty() || host::LayoutCmds::DeleteItems(items) == host::kSuccess;
}

int32_t TernDuplicateEiItems(const LxDocument& document, int32_t eiId)
{
    host::UIDList items;
    TernCollectEiItems(document, eiId, items);
    if (items.empty())
        return 0;
    host::UIDList copies(items.GetDataBase());
    {
        // The inner block ends the flags' lifetime before the group members are added and the new
        // EI is created.
        DuplicatingFlags flags;
        // A failed duplication drops whatever copies were listed, so the function returns 0 and no
        // EI is made from a partial set.
        if (!TernDuplicateItems(items, copies))
            copies.clear();
    }
    if (copies.empty())
        return 0;
    TernAddGroupMembers(copies); // the members of copied groups join the new EI too
    return TernCreateEiFromItems(document.GetUIDRef(), copies, false, 0, 0);
}
