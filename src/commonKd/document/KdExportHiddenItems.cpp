/*
 * Makes listed page items non-printing and later gives them back their attributes. The constructor
 * records in mHidden the groups it changed, with their original attributes; Restore applies these
 * and empties the list, so a second call does nothing and returns true.
 */
#include "document/KdExportHiddenItems.h"

#include "model/Change.h"
#include "model/Layout.h"

using namespace host;

KdExportHiddenItems::KdExportHiddenItems(Database* db, const UIDList* items) : mDb(db)
{
    if (!db || !items || items->empty() || items->GetDataBase() != db) return;
    // Neighbours of the same attributes (a page's text frames, mostly) share one command.
    std::vector<Group> hide;
    for (UID uid : *items) {
        if (!db->IsValidUID(uid) || !db->Get<PageItem>(uid)) continue;
        if (!InterfacePtr<IGraphicStyle>(db, uid, IID_IGRAPHICSTYLE)) continue; // nothing to apply to
        const GraphicAttributes attributes = GraphicAttrs::Of(db, uid);
        // Left out of the groups, so Restore does not touch items that were non-printing
        // beforehand.
        if (attributes.nonPrinting) continue;
        // Only the last group is compared: attributes A, A, B, A make three groups.
        if (hide.empty() || !(hide.back().attributes == attributes))
            hide.push_back({attributes, UIDList(db)});
        hide.back().items.push_back(uid);
    }
    if (hide.empty()) return;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Hide items for export");
    for (Group& group : hide) {
        // A copy is changed; the group keeps the original for Restore.
        GraphicAttributes hidden = group.attributes;
        hidden.nonPrinting = true;
        if (GraphicAttrs::Apply(group.items, hidden) == kSuccess) mHidden.push_back(std::move(group));
    }
    if (CmdUtils::EndCommandSequence(seq) != kSuccess) mHidden.clear(); // undone: nothing to give back
}

bool KdExportHiddenItems::Restore()
{
    if (mHidden.empty()) return true;
    bool ok = true;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Show items after export");
    // Apply stands left of &&, so a failed group does not stop later ones.
    for (const Group& group : mHidden)
        ok = GraphicAttrs::Apply(group.items, group.attributes) == kSuccess && ok;
    mHidden.clear();
    return CmdUtils::EndCommandSequence(seq) == kSuccess && ok;
}
