// KdPage: creating, moving and resizing frames relative to the page.
#include "document/KdPage.h"

#include "document/KdPageItem.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"

using namespace host;

namespace kdpageframes {

// The margin origin, or the page's own top left, in spread coordinates.
PMPoint Origin(const KdPage& page, bool fromMargins)
{
    if (fromMargins) return page.GetMarginOrigin();
    const PMRect corner = Geometry::InnerToSpread(page.GetUIDRef().db, page.GetUIDRef().uid).Transform(PMRect{0, 0, 1, 1});
    return {corner.left, corner.top};
}

} // namespace kdpageframes

KdPageItem KdPage::CreateFrame(double x, double y, double width, double height, bool fromMargins) const
{
    if (!IsValid()) return KdPageItem();
    Database* db = mPage.db;
    const Document* doc = GetDocument(db);
    const auto* spread = db->Get<Spread>(GetSpreadRef().uid);
    if (!doc || !spread || doc->Layers().empty()) return KdPageItem();
    const UID spreadLayer = spread->LayerFor(doc->Layers().front(), false);
    if (spreadLayer == kInvalidUID) return KdPageItem();
    const PMPoint o = kdpageframes::Origin(*this, fromMargins);
    UID frame = kInvalidUID;
    if (LayoutCmds::NewPageItem(UIDRef(db, spreadLayer), kSplineItemBoss,
                                PMRect{o.x + x, o.y + y, o.x + x + width, o.y + y + height}, ItemShape::kGraphicFrame,
                                &frame) != kSuccess)
        return KdPageItem();
    return KdPageItem(UIDRef(db, frame));
}

void KdPage::MoveResizeItem(double x, double y, double width, double height, const KdPageItem& item,
                            bool fromMargins) const
{
    const UIDRef& ref = item.GetUIDRef();
    if (!IsValid() || !ref.db || !ref.db->Get<PageItem>(ref.uid)) return;
    const PMPoint o = kdpageframes::Origin(*this, fromMargins);
    const PMPoint target{o.x + x, o.y + y};
    const PMRect bounds = item.GetSpreadBounds();
    // A locked item refuses both; nothing reports it.
    if (LayoutCmds::MoveItems(UIDList(ref), PMPoint{target.x - bounds.left, target.y - bounds.top}) != kSuccess) return;
    // New bounds in the item's inner coordinates: the spread rectangle taken back through
    // the item's own transform (its scale and rotation kept).
    const PMMatrix toSpread = Geometry::InnerToSpread(ref.db, ref.uid);
    const PMRect inner = toSpread.Inverse().Transform(PMRect{target.x, target.y, target.x + width, target.y + height});
    (void)LayoutCmds::ResizeItems(UIDList(ref), inner);
}
