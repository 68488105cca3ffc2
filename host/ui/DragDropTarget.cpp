/*
 * Finds what a drop point lands on and tells which flavours a drag offers. The point is converted
 * once to pasteboard coordinates, then spreads are searched in document order, and the layers and
 * items of each from the top down; the first hit ends the search.
 */
#include "ui/DragDropTarget.h"

#include "model/Layout.h"
#include "ui/LayoutView.h"

#include <algorithm>

namespace host {

namespace {

// The top-most item at `pb` among `items` (drawn first to last) and their children.
UID DropItemAt(Database* db, const std::vector<UID>& items, PMPoint pb)
{
    // Backwards, since the item drawn last lies on top. A group is never the result itself: a
    // point between its children falls through to the items beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = db->Get<PageItem>(*it);
        if (!item) continue;
        if (item->IsGroup()) {
            if (UID child = DropItemAt(db, item->Children(), pb); child != kInvalidUID) return child;
            continue;
        }
        // InnerBounds are in the item's own coordinates, so the point goes through the inverse
        // matrix; a rotated item is thus tested against its turned frame.
        const PMPoint inner = Geometry::InnerToPasteboard(db, *it).Inverse().Transform(pb);
        if (item->InnerBounds().Contains(inner)) return *it;
    }
    return kInvalidUID;
}

} // namespace

IDragDropTarget IDragDropTarget::At(LayoutView& view, PMPoint window)
{
    IDragDropTarget t;
    t.mView = &view;
    t.mPoint = view.WindowToPasteboard(window);
    Database* db = view.GetDataBase();
    Document* doc = GetDocument(db);
    // View and point are already set, so a miss still carries the drop position.
    if (!doc || !view.GetBounds().Contains(window)) return t;
    for (UID s : doc->Spreads()) {
        auto* spread = db->Get<Spread>(s);
        if (!spread) continue;
        const auto& layers = spread->Children();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            auto* layer = db->Get<SpreadLayer>(*it);
            if (!layer || layer->IsPagesLayer()) continue;
            auto* docLayer = db->Get<DocumentLayer>(layer->DocumentLayerUID());
            if (docLayer && !docLayer->IsVisible()) continue;
            if (UID hit = DropItemAt(db, layer->Children(), t.mPoint); hit != kInvalidUID) {
                t.mTarget = UIDRef(db, hit);
                return t;
            }
        }
    }
    return t;
}

DragDrop::DataExchangeResponse DataObjectIterator::DataExists(PMFlavor flavor) const
{
    return std::find(mFlavors.begin(), mFlavors.end(), flavor) != mFlavors.end() ? DragDrop::kCanProvide
                                                                                  : DragDrop::kCannotProvide;
}

} // namespace host
