#include "document/KdExportHiddenItems.h"

#include "model/Change.h"
#include "model/Layout.h"

using namespace host;

KdExportHiddenItems::KdExportHiddenItems(Database* db, const UIDList* items) : mDb(db)
{
    if (!db || !items || items->empty() || items->GetDataBase() != db) return;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Hide items for export");
    for (UID uid : *items) {
        if (!db->IsValidUID(uid) || !db->Get<PageItem>(uid)) continue;
        GraphicAttributes attributes = GraphicAttrs::Of(db, uid);
        if (attributes.nonPrinting) continue;
        mHidden.emplace_back(uid, attributes);
        attributes.nonPrinting = true;
        if (GraphicAttrs::Apply(UIDList(UIDRef(db, uid)), attributes) != kSuccess) mHidden.pop_back();
    }
    if (CmdUtils::EndCommandSequence(seq) != kSuccess) mHidden.clear(); // undone: nothing to give back
}

bool KdExportHiddenItems::Restore()
{
    if (mHidden.empty()) return true;
    bool ok = true;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Show items after export");
    for (const auto& [uid, attributes] : mHidden)
        ok = GraphicAttrs::Apply(UIDList(UIDRef(mDb, uid)), attributes) == kSuccess && ok;
    mHidden.clear();
    return CmdUtils::EndCommandSequence(seq) == kSuccess && ok;
}
