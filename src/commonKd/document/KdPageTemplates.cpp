// KdPage: copying items to the clipboard with their layers, and pasting them back.
#include "document/KdPage.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Scrap.h"

#include <algorithm>

using namespace host;

namespace kdpagetemplates {

// The document layer named `name`; 0 when none.
UID FindLayerByName(Database* db, const std::wstring& name)
{
    // Names are compared exactly, and the first match in the document's layer order wins.
    const Document* doc = GetDocument(db);
    if (!doc) return kInvalidUID;
    for (UID layer : doc->Layers())
        if (const auto* l = db->Get<DocumentLayer>(layer); l && l->GetName() == name) return layer;
    return kInvalidUID;
}

} // namespace kdpagetemplates

// Records for each copied item the index of its layer name and a flag for its part of the layer,
// for PasteItems to use. The lists are added to, not cleared, so they should come in empty.
bool KdPage::CopyItemsToClipboard(PMPoint& origin, const UIDList& items, std::vector<std::wstring>& names,
                                  std::vector<int32_t>& indexes, std::vector<int32_t>& flags) const
{
    origin = GetMarginOrigin();
    Database* db = items.GetDataBase();
    // Going backwards and inserting at the front keeps `indexes` and `flags` in item order, while
    // `names` grows from the last item. Items on layers A and B give names B, A and indexes 1, 0.
    for (size_t k = items.size(); k-- > 0;) {
        const auto* spreadLayer = db ? db->Get<SpreadLayer>(Geometry::SpreadLayerOf(db, items[k])) : nullptr;
        const auto* layer = spreadLayer ? db->Get<DocumentLayer>(spreadLayer->DocumentLayerUID()) : nullptr;
        if (!layer) continue;
        auto found = std::find(names.begin(), names.end(), layer->GetName());
        // The iterator is taken anew, since inserting may move the vector's storage.
        if (found == names.end()) found = names.insert(names.end(), layer->GetName());
        indexes.insert(indexes.begin(), static_cast<int32_t>(found - names.begin()));
        flags.insert(flags.begin(), spreadLayer->GetPart() ? 1 : 0);
    }
    if (items.empty()) return false;
    return Scrap::Copy(items) == kSuccess;
}

// Pastes everything onto the document's first layer, then moves each item to the layer recorded
// under its position. Once the paste succeeds the result is true, even if some items stay on the
// first layer.
bool KdPage::PasteItems(PMPoint sourceOrigin, UIDList& pasted, const std::vector<std::wstring>& names,
                        const std::vector<int32_t>& indexes, const std::vector<int32_t>& flags) const
{
    if (!IsValid() || Scrap::IsEmpty()) return false;
    Database* db = mPage.db;
    const Document* doc = GetDocument(db);
    const auto* spread = db->Get<Spread>(GetSpreadRef().uid);
    if (!doc || !spread || doc->Layers().empty()) return false;
    const UID target = spread->LayerFor(doc->Layers().front(), false);
    if (target == kInvalidUID) return false;

    const PMPoint origin = GetMarginOrigin();
    UIDList made(db);
    // The offset keeps the distance to the margin origin: from 36, 36 to 50, 40 the items shift by
    // 14, 4.
    if (Scrap::Paste(UIDRef(db, target), PMPoint{origin.x - sourceOrigin.x, origin.y - sourceOrigin.y}, false, &made) !=
        kSuccess)
        return false;
    pasted = made;

    for (size_t i = 0; i < made.size(); ++i) {
        const UID item = made[i];
        // Items without a valid entry stay where they were pasted.
        if (i >= indexes.size() || indexes[i] < 0 || static_cast<size_t>(indexes[i]) >= names.size()) continue;
        const UID layer = kdpagetemplates::FindLayerByName(db, names[static_cast<size_t>(indexes[i])]);
        if (layer == kInvalidUID) continue;
        const auto* pageItem = db->Get<PageItem>(item);
        const bool locked = pageItem && pageItem->IsLocked();
        if (locked) (void)LayoutCmds::SetLocked(UIDList(UIDRef(db, item)), false); // a refusal shows in the move
        // The second part is sought only after the move to the layer succeeded.
        if (LayoutCmds::MoveToLayer(UIDList(UIDRef(db, item)), layer) == kSuccess && i < flags.size() && flags[i] == 1) {
            const UID secondPart = spread->LayerFor(layer, true);
            if (secondPart != kInvalidUID) (void)LayoutCmds::MoveToSpreadLayer(UIDRef(db, item), secondPart, -1);
        }
        // Locks the item again whether or not the move worked.
        if (locked) (void)LayoutCmds::SetLocked(UIDList(UIDRef(db, item)), true);
    }
    return true;
}
