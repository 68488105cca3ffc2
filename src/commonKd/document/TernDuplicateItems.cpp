/*
 * Copies page items within their document and widens a list to the members of its groups. A copy
 * needs a target layer, found by climbing from the first item only, so that one item decides the
 * layer for the whole list. The group walk is a separate step that works on any list, including
 * the copies just made.
 */
#include "document/TernDuplicateItems.h"

#include "model/Layout.h"
#include "output/DuplicateItems.h"

namespace {
constexpr host::PMPoint kDuplicateOffset{20, 20};
} // namespace

host::UID TernLayerOfItem(host::Database* db, host::UID item)
{
    if (!db)
        return host::kInvalidUID;
    for (host::UID uid = item; uid != host::kInvalidUID;) {
        if (db->Get<host::SpreadLayer>(uid))
            return uid;
        const host::PageItem* pageItem = db->Get<host::PageItem>(uid);
        if (!pageItem)
            return host::kInvalidUID;
        uid = pageItem->Parent();
    }
    return host::kInvalidUID;
}

bool TernDuplicateItems(const host::UIDList& items, host::UIDList& copies)
{
    host::Database* db = items.GetDataBase();
    if (!db || items.empty())
        return false;
    const host::UID layer = TernLayerOfItem(db, items[0]);
    if (layer == host::kInvalidUID)
        return false;
    // Gathered apart from `copies`, so a failed command leaves the caller's list and its database
    // as they were.
    host::UIDList made(db);
    if (host::DuplicateItems::Run(items, host::UIDRef(db, layer), kDuplicateOffset, &made) != host::kSuccess)
        return false;
    copies.SetDataBase(db);
    for (host::UID uid : made)
        copies.push_back(uid);
    return true;
}

void TernAddGroupMembers(host::UIDList& items)
{
    host::Database* db = items.GetDataBase();
    if (!db)
        return;
    // Appended members are visited in turn, so groups in groups are walked too.
    for (size_t i = 0; i < items.size(); ++i) {
        const host::PageItem* item = db->Get<host::PageItem>(items[i]);
        if (!item || !item->IsGroup())
            continue;
        // The loop reads the group's own children, so growing `items` here does not disturb it.
        for (host::UID member : item->Children())
            if (!items.Contains(member))
                items.push_back(member);
    }
}
