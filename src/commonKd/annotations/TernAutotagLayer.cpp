/*
 * Holds the autotag shapes of one spread, loads them from the spread's black box on construction
 * and writes them back in SaveToBlackBox. The layer owns the raw pointers in mShapes and mDeleted
 * and frees them in Clear, while mSelection only borrows pointers, so a shape must leave the
 * selection before it is freed. DeleteSelected moves shapes to mDeleted, which is saved as well;
 * DeleteShapes frees them. RegionsOfSpread does not use these lists: it copies regions from the
 * layers of the master pages.
 */
#include "annotations/TernAutotagLayer.h"

#include "annotations/ITernPageAutotagData.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagPage.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

#include "document/OvBlackBoxSerializer.h"
#include "annotations/OvShapeSelection.h"
#include "annotations/TernAutotagRegionShape.h"
#include "TernIDs.h"
#include "TernLog/TernLog.h"

#include <algorithm>
#include <memory>

namespace {

bool WriteAutotagShapes(OvSerializer& out, const std::vector<TernAutotagShape*>& shapes)
{
    if (!out.WriteUInt32(static_cast<uint32_t>(shapes.size())))
        return false;
    for (TernAutotagShape* s : shapes)
        if (!s->Write(out))
            return false;
    return true;
}

// Appends to `list`. After a failure the shapes already read stay there, and the layer frees them
// later.
bool ReadAutotagShapes(OvSerializer& in, std::vector<TernAutotagShape*>& list)
{
    uint32_t count = 0;
    if (!in.ReadUInt32(count))
        return false;
    // Every region record is 97 bytes.
    if (count > in.Remaining() / 97)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t kind = 0;
        if (!in.ReadInt32(kind))
            return false;
        // The kind is only peeked at; it is put back because the shape's own Read starts at it.
        in.UnreadInt32();
        if (kind != TernAutotagShape::kRegion)
            return false;
        // The unique_ptr frees the shape if its Read fails; release hands it to the list
        // afterwards.
        auto region = std::make_unique<TernAutotagRegionShape>(0, 0, 0, 0);
        if (!region->Read(in))
            return false;
        list.push_back(region.release());
    }
    return true;
}

void DeleteAll(std::vector<TernAutotagShape*>& list)
{
    for (TernAutotagShape* s : list)
        delete s;
    list.clear();
}

} // namespace

TernAutotagLayer::TernAutotagLayer(const host::UIDRef& spread) : mSpread(spread)
{
    OvBlackBoxSerializer in(spread, false, tern::IID_ITERNAUTOTAGLAYERBLACKBOX);
    // A black box that is not valid leaves the layer empty without a warning.
    if (in.IsValid() && !Read(in))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Autotag layer of spread " << spread.uid << L" is damaged; kept what was read";
}

TernAutotagLayer::~TernAutotagLayer() { Clear(); }

bool TernAutotagLayer::Write(OvSerializer& out)
{
    return out.WriteUInt32(kVersion) && out.WriteUInt32(mEiId) && out.WriteUInt32(mEiValue) &&
           WriteAutotagShapes(out, mShapes) && WriteAutotagShapes(out, mDeleted);
}

bool TernAutotagLayer::Read(OvSerializer& in)
{
    // The order must match Write. The chain stops at the first failure, so damage in mShapes
    // leaves mDeleted unread.
    uint32_t version = 0;
    return in.ReadUInt32(version) && in.ReadUInt32(mEiId) && in.ReadUInt32(mEiValue) &&
           ReadAutotagShapes(in, mShapes) && ReadAutotagShapes(in, mDeleted);
}

bool TernAutotagLayer::SaveToBlackBox()
{
    // Fails early when the spread does not carry the persistent data to write to.
    if (!host::InterfacePtr<IOvDataPersist>(mSpread, tern::IID_ITERNAUTOTAGLAYERBLACKBOX))
        return false;
    OvBlackBoxSerializer out(mSpread, true, tern::IID_ITERNAUTOTAGLAYERBLACKBOX);
    return Write(out);
}

// The layer takes ownership. A shape must be added only once, since Clear deletes each entry of
// the list.
void TernAutotagLayer::AddShape(TernAutotagShape* shape)
{
    if (shape)
        mShapes.push_back(shape);
}

// Pointers not found in mShapes are skipped without being dereferenced, so a duplicate in `shapes`
// does no harm. `shapes` must not be the layer's own list or selection, which change during the
// loop.
void TernAutotagLayer::DeleteShapes(const std::vector<TernAutotagShape*>& shapes)
{
    for (TernAutotagShape* s : shapes) {
        auto it = std::find(mShapes.begin(), mShapes.end(), s);
        if (it == mShapes.end())
            continue;
        std::erase(mSelection, s);
        mShapes.erase(it);
        delete s;
    }
}

void TernAutotagLayer::Select(TernAutotagShape* shape) { OvSelectShape(mSelection, shape); }

void TernAutotagLayer::ClearSelection()
{
    for (TernAutotagShape* s : mShapes)
        s->SetSelected(false);
    mSelection.clear();
}

// Goes by each shape's selected flag, not by mSelection. The shapes stay alive and owned by the
// layer.
void TernAutotagLayer::DeleteSelected()
{
    OvMoveSelectedShapes(mShapes, mDeleted, mSelection);
}

// Takes the shape out without deleting it, so the caller must own it from here on. The shape must
// still be alive, as its flag is reset.
void TernAutotagLayer::RemoveShape(TernAutotagShape* shape)
{
    std::erase(mSelection, shape);
    if (shape)
        shape->SetSelected(false);
    std::erase(mShapes, shape);
}

void TernAutotagLayer::Clear()
{
    DeleteAll(mShapes);
    DeleteAll(mDeleted);
    mSelection.clear();
}

// Appends the shapes with more than half their area inside the rectangle; they stay owned by the
// layer. A 10 x 10 shape overlapped by 6 x 10 counts (60 > 50), one overlapped by 5 x 10 does not.
void TernAutotagLayer::ShapesInRect(double left, double top, double width, double height,
                                    std::vector<TernAutotagShape*>& out) const
{
    for (TernAutotagShape* s : mShapes) {
        const double area = s->GetWidth() * s->GetHeight();
        const double w = std::min(s->GetX() + s->GetWidth(), left + width) - std::max(s->GetX(), left);
        const double h = std::min(s->GetY() + s->GetHeight(), top + height) - std::max(s->GetY(), top);
        // Both w and h are tested because two negative overlaps would multiply to a positive area.
        if (area > 0 && w > 0 && h > 0 && w * h > area / 2)
            out.push_back(s);
    }
}

void TernAutotagLayer::Draw(OvDrawContext& context)
{
    for (TernAutotagShape* s : mShapes)
        s->Draw(context);
    // A second pass, so selection marks lie above all shapes.
    for (TernAutotagShape* s : mSelection)
        s->DrawSelection(context);
}

namespace {

// A page's bounds in the coordinates of its spread.
host::PMRect PageInSpread(host::Database* db, host::UID uid)
{
    auto* page = db->Get<host::Page>(uid);
    if (!page)
        return {};
    return host::Geometry::InnerToSpread(db, uid).Transform(page->InnerBounds());
}

} // namespace

// Appends copies of the master regions for each page that has a master, moved to the page's place.
// The caller owns the copies.
void TernAutotagLayer::RegionsOfSpread(std::vector<TernAutotagShape*>& out) const
{
    if (mSpread.IsNull())
        return;
    host::Database* db = mSpread.db;
    auto* spread = db->Get<host::Spread>(mSpread.uid);
    if (!spread)
        return;
    for (host::UID pageUid : spread->Pages()) {
        auto* page = db->Get<host::Page>(pageUid);
        const host::UID masterPage = page ? page->GetMasterPage() : host::kInvalidUID;
        // A missing page also ends up here, so `page` is not null below.
        if (masterPage == host::kInvalidUID)
            continue;
        host::InterfacePtr<ITernSpreadAutotagData> masterData(host::UIDRef(db, page->GetMaster()));
        TernAutotagLayer* masterLayer = masterData ? masterData->GetLayer() : nullptr;
        if (!masterLayer)
            continue;
        const host::PMRect rm = PageInSpread(db, masterPage);
        const host::PMRect rp = PageInSpread(db, pageUid);
        std::vector<TernAutotagShape*> candidates;
        masterLayer->ShapesInRect(rm.left, rm.top, rm.Width(), rm.Height(), candidates);
        host::InterfacePtr<ITernPageAutotagData> pageData(host::UIDRef(db, pageUid));
        const TernAutotagPage* record = pageData ? pageData->GetPage() : nullptr;
        // The offset between the two pages: with the master page at left 0 and this page at 200, a
        // region at x 20 lands at 220.
        const double dx = rp.left - rm.left;
        const double dy = rp.top - rm.top;
        for (TernAutotagShape* s : candidates) {
            // Regions whose id is in the page's own record are left out.
            if (record && record->Contains(s->GetRegionId()))
                continue;
            // A copy is moved so that the master's shape keeps its position.
            TernAutotagShape* clone = s->Clone();
            clone->SetPosition(clone->GetX() + dx, clone->GetY() + dy);
            out.push_back(clone);
        }
    }
}

// Takes over the shapes of `from`, which is left with empty lists. `from` must be another layer,
// since Clear frees this one's shapes first. The spread stays the same and nothing is saved here.
void TernAutotagLayer::ReplaceWith(TernAutotagLayer& from)
{
    Clear();
    mShapes.swap(from.mShapes);
    mDeleted.swap(from.mDeleted);
    from.mSelection.clear();
    // The shapes may arrive marked as selected, while mSelection is empty; the flags must agree
    // with it.
    for (TernAutotagShape* s : mShapes)
        s->SetSelected(false);
    mEiId = from.mEiId;
    mEiValue = from.mEiValue;
}
