/*
 * Turns one mouse gesture into a selection, a move or a resize. The first TrackTo call hit-tests
 * and fixes the tracked shapes; later calls stretch the band or drag those shapes. Finish converts
 * the result from pasteboard to spread coordinates and must run before CommitShapes, which selects
 * and puts moved shapes back into the layer. mMoved records that the tracked shapes are out of the
 * layer, and AbortTracking relies on it to return them.
 */
#include "AnnotSelectTracker.h"
#include "TernAnnotPanel.h"

#include "OvAnnotOwnership.h"
#include "OvImplementationFactory.h"
#include "OvOverlaySpan.h"
#include "OvOverlayToolIDs.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotSelectShape.h"
#include "annotations/OvAnnotShape.h"
#include "core/DatabaseTransaction.h"

#include <algorithm>

OV_REGISTER_IMPLEMENTATION(AnnotSelectTracker, host::ITracker, tern::kAnnotSelectTrackerImpl);


AnnotSelectTracker::AnnotSelectTracker(host::HostObject* boss) : AnnotTracker(boss) {}

AnnotSelectTracker::~AnnotSelectTracker() = default;

void AnnotSelectTracker::AbortTracking()
{
    OvAnnotLayer* layer = Layer();
    // Without a move the shapes never left the layer, and adding them again would be wrong.
    if (mMoved && layer) {
        host::DatabaseTransaction txn(fSpread.db);
        for (OvAnnotShape* shape : mTracked) {
            // A shape without a start place stays where it is.
            if (const auto place = mStartPlaces.find(shape); place != mStartPlaces.end()) {
                // Start places hold spread coordinates, which the layer expects, so no conversion
                // is needed. After a resize, a handle drag by 0, 0 from the start place brings
                // back the size as well as the position.
                if (mHitHandle == OvAnnotShape::kBodyHandle)
                    shape->SetPosition(place->second.position.x, place->second.position.y);
                else
                    shape->DragHandle(0, 0, mHitHandle, place->second);
            }
            layer->AddShape(shape);
        }
        mMoved = false;
        mTracked.clear();
    }
    AnnotTracker::AbortTracking();
}

void AnnotSelectTracker::SetBand(host::PMPoint a, host::PMPoint b)
{
    double x = 0, y = 0, w = 0, h = 0;
    OvOverlaySpan(a.x, b.x, x, w);
    OvOverlaySpan(a.y, b.y, y, h);
    // The band object is created once and then only changed, so the raw pointer in mBandShapes
    // stays valid.
    if (mBand) {
        mBand->SetX(x);
        mBand->SetY(y);
        mBand->SetWidth(w);
        mBand->SetHeight(h);
        return;
    }
    mBand = std::make_unique<OvAnnotSelectShape>(x, y, w, h);
    mBandShapes.push_back(mBand.get());
}

host::PMPoint AnnotSelectTracker::StartPosition(OvAnnotShape* shape) const
{
    const auto it = mStartPlaces.find(shape);
    if (it == mStartPlaces.end())
        return {shape->GetX(), shape->GetY()};
    return ToPasteboard({it->second.position.x, it->second.position.y});
}

void AnnotSelectTracker::TrackTo(host::PMPoint start, host::PMPoint current)
{
    OvAnnotLayer* layer = Layer();
    if (!layer)
        return;
    if (mFirstCall) {
        mFirstCall = false;
        mMoved = false;
        mAllModifiable = false;
        const host::PMPoint at = ToSpread(start);
        int32_t handle = 0;
        mHit = layer->FindShapeAt(at.x, at.y, handle);
        // The set starts as the current selection. With A and B selected, a press on A keeps both
        // for a drag, a press on unselected C leaves only C, and a shift-press on B leaves A.
        mTracked = layer->GetSelection();
        bool toggledOff = false;
        if (mHit) {
            mHitHandle = handle;
            if (IsShiftHeld()) {
                if (mHit->IsSelected()) {
                    std::erase(mTracked, mHit);
                    toggledOff = true;
                } else {
                    mTracked.push_back(mHit);
                }
            } else if (!mHit->IsSelected()) {
                mTracked = {mHit};
            }
            // One shape the user may not change blocks the drag of the whole set. A shape toggled
            // off leaves mAllModifiable false, so that gesture cannot drag either.
            if (!toggledOff)
                mAllModifiable = std::all_of(mTracked.begin(), mTracked.end(),
                                             [](OvAnnotShape* s) { return CanUserModify(*s); });
        } else {
            mHitHandle = OvAnnotShape::kNoHandle;
            mTracked.clear();
            SetBand(start, current);
            // A band changes no shape, so tracking may go on regardless of permissions.
            mAllModifiable = true;
        }
        if (mAllModifiable) {
            mStartPlaces.clear();
            for (OvAnnotShape* shape : mTracked)
                mStartPlaces[shape] = shape->GetPlaceData();
        }
    } else if (mBand) {
        SetBand(start, current);
    } else if (IsDragged()) {
        if (!mMoved) {
            // A handle resizes only the shape it belongs to, so the rest of the selection is
            // dropped while still in the layer.
            if (mTracked.size() >= 2 && mHit && mHitHandle != OvAnnotShape::kBodyHandle)
                mTracked = {mHit};
            host::DatabaseTransaction txn(fSpread.db);
            for (OvAnnotShape* shape : mTracked) {
                // The order matters: the old area is invalidated while the shape still has spread
                // coordinates, which InvalidateShape expects, and only then does the shape switch
                // to pasteboard coordinates.
                layer->RemoveShape(shape);
                InvalidateShape(shape);
                const host::PMPoint to = StartPosition(shape);
                shape->SetPosition(to.x, to.y);
            }
            mMoved = true;
        }
        // Offsets count from the press and not from the previous call, so errors do not add up. A
        // press at (100, 50) and a mouse at (130, 45) give 30 and -5, which takes a shape from
        // (10, 20) to (40, 15).
        const double dx = current.x - start.x, dy = current.y - start.y;
        for (OvAnnotShape* shape : mTracked) {
            const host::PMPoint from = StartPosition(shape);
            if (mHitHandle == OvAnnotShape::kBodyHandle) {
                shape->SetPosition(from.x + dx, from.y + dy);
            } else {
                // A copy, so the recorded start place keeps its spread coordinates for
                // AbortTracking.
                OvAnnotPlaceData place = mStartPlaces[shape];
                place.position = {from.x, from.y};
                shape->DragHandle(dx, dy, mHitHandle, place);
            }
        }
    }
    mLastPoint = current;
}

void AnnotSelectTracker::Finish(host::PMPoint, host::PMPoint)
{
    if (!mBand && IsDragged())
        for (OvAnnotShape* shape : mTracked)
            shape->Touch();
    if (mBand) {
        // SelectInBand compares the band with shapes that lie in the layer, so it needs spread
        // coordinates as they do.
        const host::PMPoint at = ToSpread({mBand->GetX(), mBand->GetY()});
        mBand->SetX(at.x);
        mBand->SetY(at.y);
    } else if (mMoved) {
        for (OvAnnotShape* shape : mTracked) {
            const host::PMPoint at = ToSpread({shape->GetX(), shape->GetY()});
            shape->SetPosition(at.x, at.y);
        }
    }
}

void AnnotSelectTracker::SelectInBand(OvAnnotLayer& layer)
{
    double bx = 0, by = 0, bw = 0, bh = 0;
    mBand->GetBounds(bx, by, bw, bh);
    std::vector<OvAnnotShape*> shapes;
    layer.GetShapes(shapes);
    for (OvAnnotShape* shape : shapes) {
        double x = 0, y = 0, w = 0, h = 0;
        shape->GetBounds(x, y, w, h);
        // Touching edges count as a hit: a band from 0 to 10 selects a shape that begins at x =
        // 10, provided the vertical ranges meet too.
        if (x <= bx + bw && bx <= x + w && y <= by + bh && by <= y + h) {
            layer.Select(shape);
            InvalidateShape(shape);
        }
    }
}

void AnnotSelectTracker::CommitShapes()
{
    OvAnnotLayer* layer = Layer();
    if (!layer)
        return;
    // The old selection goes first, since mTracked or the band describes the complete new one.
    DeselectSpread(fSpread);
    if (mBand) {
        SelectInBand(*layer);
        ShowSelection(*layer);
        return;
    }
    if (mMoved) {
        host::DatabaseTransaction txn(fSpread.db);
        for (OvAnnotShape* shape : mTracked) {
            shape->Normalize();
            layer->AddShape(shape);
        }
        // Only a move marks the document modified; a mere change of selection does not.
        MarkModified();
    } else if (!IsShiftHeld()) {
        // A plain click without a move narrows the selection to the shape hit: with A and B
        // selected, a click on A leaves only A.
        mTracked.clear();
        if (mHit)
            mTracked.push_back(mHit);
    }
    for (OvAnnotShape* shape : mTracked) {
        layer->Select(shape);
        InvalidateShape(shape);
    }
    ShowSelection(*layer);
}

void AnnotSelectTracker::ShowSelection(const OvAnnotLayer& layer)
{
    if (TernAnnotPanel* panel = TernAnnotPanel::Instance())
        panel->SetSelection(layer.GetSelection(), false);
}

void AnnotSelectTracker::SetTrackingCursor()
{
    int32_t cursor = 0;
    // Handles whose numbers add up to 9 share a cursor. Handle 2 gives 277, or 5277 while
    // fCursorState is set; other values go to the base class.
    switch (mHitHandle) {
    case 2:
    case 7: cursor = 277; break;
    case 3:
    case 6: cursor = 279; break;
    case 4:
    case 5: cursor = 278; break;
    case 1:
    case 8: cursor = 280; break;
    default: AnnotTracker::SetTrackingCursor(); return;
    }
    ChangeModalCursor(fCursorState ? cursor + 5000 : cursor);
}

const std::vector<OvAnnotShape*>& AnnotSelectTracker::GetFeedbackShapes()
{
    // mTracked is empty while a band exists, so the band is then the only feedback.
    return mBand ? mBandShapes : mTracked;
}
