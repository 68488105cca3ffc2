/*
 * Holds a spread's shapes in live, deleted and selected lists, and stores the first two. Live
 * shapes point back to the layer, so their setters reach the owner through NotifyChanged; the
 * layer's own edits call it before touching the lists. The selection only refers to shapes, so an
 * operation that frees a shape must also drop it there.
 */
#include "annotations/OvAnnotLayer.h"

#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/OvAnnotShape.h"
#include "annotations/OvDrawContext.h"
#include "annotations/OvShapeSelection.h"

#include <algorithm>
#include <memory>

OvAnnotLayer::~OvAnnotLayer() { ClearUntold(); }

namespace {

bool WriteAnnotShapes(OvSerializer& out, const std::vector<OvAnnotShape*>& shapes)
{
    if (!out.WriteUInt32(static_cast<uint32_t>(shapes.size())))
        return false;
    for (OvAnnotShape* s : shapes)
        if (!s->Write(out))
            return false;
    return true;
}

} // namespace

bool OvAnnotLayer::Write(OvSerializer& out)
{
    return out.WriteUInt32(kVersion) && WriteAnnotShapes(out, mShapes) && WriteAnnotShapes(out, mDeleted);
}

bool OvAnnotLayer::Read(OvSerializer& in)
{
    uint32_t version = 0;
    return in.ReadUInt32(version) && ReadShapes(in, mShapes, true) && ReadShapes(in, mDeleted, false);
}

bool OvAnnotLayer::ReadShapes(OvSerializer& in, std::vector<OvAnnotShape*>& list, bool live)
{
    uint32_t count = 0;
    if (!in.ReadUInt32(count))
        return false;
    // The shortest shape record is the base record with empty strings.
    constexpr uint32_t kShortestShape = 104;
    // With 300 bytes left a count of 2 passes and 3 is refused before any shape is made.
    if (count > in.Remaining() / kShortestShape)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t kind = 0;
        if (!in.ReadInt32(kind))
            return false;
        // The kind is only peeked at to choose the class; the shape's own Read expects to start at
        // it.
        in.UnreadInt32();
        std::unique_ptr<OvAnnotShape> shape(OvAnnotShape::NewOfKind(kind));
        if (!shape || !shape->Read(in))
            return false;
        // The layer is set after the shape was read, and for live shapes alone; deleted ones keep
        // a null layer and notify nobody.
        if (live) {
            NotifyChanged();
            shape->SetLayer(this);
        }
        list.push_back(shape.release());
    }
    return true;
}

void OvAnnotLayer::NotifyChanged()
{
    if (mOwner)
        mOwner->Dirty();
}

void OvAnnotLayer::AddShape(OvAnnotShape* shape)
{
    if (!shape)
        return;
    NotifyChanged();
    shape->SetLayer(this);
    // The shape must not be in the layer already: ClearUntold deletes each entry, so a double
    // entry would be freed twice.
    mShapes.push_back(shape);
}

void OvAnnotLayer::Select(OvAnnotShape* shape) { OvSelectShape(mSelection, shape); }

void OvAnnotLayer::ClearSelection()
{
    for (OvAnnotShape* s : mShapes)
        s->SetSelected(false);
    for (OvAnnotShape* s : mSelection)
        s->SetSelected(false);
    mSelection.clear();
}

void OvAnnotLayer::RemoveShape(OvAnnotShape* shape)
{
    std::erase(mSelection, shape);
    if (!shape)
        return;
    shape->SetSelected(false);
    auto it = std::find(mShapes.begin(), mShapes.end(), shape);
    if (it == mShapes.end())
        return;
    NotifyChanged();
    // Cuts the back pointer, so that later changes by the new owner no longer reach this layer.
    shape->SetLayer(nullptr);
    mShapes.erase(it);
}

void OvAnnotLayer::DeleteSelected()
{
    NotifyChanged();
    OvMoveSelectedShapes(mShapes, mDeleted, mSelection);
}

void OvAnnotLayer::RemoveOtherUsersShapes(uint32_t userId)
{
    NotifyChanged();
    std::vector<OvAnnotShape*> kept;
    for (OvAnnotShape* s : mShapes) {
        // Owner id 0 means none is set, and such shapes stay. For user 7, owners 0 and 7 are kept
        // and 9 is deleted outright, without passing through mDeleted.
        if (s->GetOwnerId() != 0 && s->GetOwnerId() != userId) {
            std::erase(mSelection, s);
            delete s;
        } else {
            kept.push_back(s);
        }
    }
    mShapes.swap(kept);
}

void OvAnnotLayer::Clear()
{
    NotifyChanged();
    ClearUntold();
}

void OvAnnotLayer::ClearUntold()
{
    for (OvAnnotShape* s : mShapes)
        delete s;
    for (OvAnnotShape* s : mDeleted)
        delete s;
    mShapes.clear();
    mDeleted.clear();
    mSelection.clear();
}

void OvAnnotLayer::Draw(OvDrawContext& context)
{
    for (OvAnnotShape* s : mShapes)
        s->Draw(context);
    DrawSelection(context);
}

void OvAnnotLayer::DrawSelection(OvDrawContext& context)
{
    for (OvAnnotShape* s : mSelection)
        s->DrawSelection(context);
}

OvAnnotShape* OvAnnotLayer::FindShapeAt(double x, double y, int32_t& handle) const
{
    // Searched backwards because the last shape is drawn on top.
    for (auto it = mShapes.rbegin(); it != mShapes.rend(); ++it)
        if ((*it)->HitTest(x, y, handle))
            return *it;
    handle = 0;
    return nullptr;
}

void OvAnnotLayer::ReplaceWith(OvAnnotLayer& from)
{
    NotifyChanged();
    // Emptying the lists before the swap is what leaves `from` empty. `from` must be a different
    // layer, or its shapes would be deleted here.
    ClearUntold();
    mShapes.swap(from.mShapes);
    mDeleted.swap(from.mDeleted);
    from.mSelection.clear();
    for (OvAnnotShape* s : mShapes) {
        s->SetSelected(false);
        s->SetLayer(this);
    }
    for (OvAnnotShape* s : mDeleted)
        s->SetSelected(false);
}
