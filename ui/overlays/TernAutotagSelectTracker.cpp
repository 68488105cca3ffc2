/*
 * Turns a mouse drag into selecting, moving or resizing autotag regions. The first TrackTo call
 * finds what was hit and settles which regions are tracked; later calls stretch the band or, once
 * IsDragged is true, take the tracked regions out of the layer and reposition them. Finish
 * converts positions from pasteboard back to spread coordinates and must run before CommitShapes,
 * which tests the band against the layer or puts the regions back. While mMoved is true the
 * tracked regions are out of the layer, so CommitShapes or AbortTracking has to return them.
 */
#include "TernAutotagSelectTracker.h"
#include "TernAutotagPalette.h"

#include "OvImplementationFactory.h"
#include "OvOverlaySpan.h"
#include "OvOverlayToolIDs.h"
#include "TernAutotagSelectShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"

#include <algorithm>

OV_REGISTER_IMPLEMENTATION(TernAutotagSelectTracker, host::ITracker, tern::kTernAutotagSelectTrackerImpl);

namespace {

// The handles of a hit: none, and the body (a move).
constexpr int32_t kRegionNoHandle = 0;
constexpr int32_t kRegionBodyHandle = 9;

// The topmost region of the layer that HitTest hits at (x, y), with its handle; null and
// 0 when none.
TernAutotagShape* FindRegionAt(const TernAutotagLayer& layer, double x, double y, int32_t& handle)
{
    std::vector<TernAutotagShape*> shapes;
    layer.GetShapes(shapes);
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        int32_t h = kRegionNoHandle;
        if ((*it)->HitTest(x, y, h)) {
            handle = h;
            return *it;
        }
    }
    handle = kRegionNoHandle;
    return nullptr;
}

} // namespace

TernAutotagSelectTracker::TernAutotagSelectTracker(host::HostObject* boss) : TernAutotagTracker(boss) {}

TernAutotagSelectTracker::~TernAutotagSelectTracker() = default;

// Undoes a begun move from mStartPlaces, whose positions are in spread coordinates, so nothing
// needs converting before AddShape.
void TernAutotagSelectTracker::AbortTracking()
{
    TernAutotagLayer* layer = Layer();
    if (mMoved && layer) {
        for (TernAutotagShape* shape : mTracked) {
            // A shape without a start place stays where it is.
            if (const auto place = mStartPlaces.find(shape); place != mStartPlaces.end()) {
                // A move is undone by its position alone, a resize by a zero drag of the same
                // handle from the start place.
                if (mHitHandle == kRegionBodyHandle)
                    shape->SetPosition(place->second.position.x, place->second.position.y);
                else
                    shape->DragHandle(0, 0, mHitHandle, place->second);
            }
            layer->AddShape(shape);
        }
        SaveLayer(*layer);
        mMoved = false;
        mTracked.clear();
    }
    TernAutotagTracker::AbortTracking();
}

// Sets the band from two opposite corners in pasteboard coordinates. The first call creates it and
// adds it to mBandShapes; later calls change the same object, so that pointer stays valid and is
// listed once.
void TernAutotagSelectTracker::SetBand(host::PMPoint a, host::PMPoint b)
{
    double x = 0, y = 0, w = 0, h = 0;
    OvOverlaySpan(a.x, b.x, x, w);
    OvOverlaySpan(a.y, b.y, y, h);
    if (mBand) {
        mBand->SetPosition(x, y);
        mBand->SetWidth(w);
        mBand->SetHeight(h);
        return;
    }
    mBand = std::make_unique<TernAutotagSelectShape>(x, y, w, h);
    mBandShapes.push_back(mBand.get());
}

host::PMPoint TernAutotagSelectTracker::StartPosition(TernAutotagShape* shape) const
{
    const auto it = mStartPlaces.find(shape);
    if (it == mStartPlaces.end())
        return {shape->GetX(), shape->GetY()};
    return ToPasteboard({it->second.position.x, it->second.position.y});
}

void TernAutotagSelectTracker::TrackTo(host::PMPoint start, host::PMPoint current)
{
    TernAutotagLayer* layer = Layer();
    if (!layer)
        return;
    if (mFirstCall) {
        mFirstCall = false;
        mMoved = false;
        mAllModifiable = false;
        const host::PMPoint at = ToSpread(start);
        int32_t handle = 0;
        mHit = FindRegionAt(*layer, at.x, at.y, handle);
        // With A and B selected, a plain press on A keeps both, so a body drag moves both; on an
        // unselected C it tracks C alone. With shift, C joins them, while a press on A leaves B
        // and keeps mAllModifiable false, so CanTrack answers false.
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
            mAllModifiable = !toggledOff; // regions belong to no user
        } else {
            mHitHandle = kRegionNoHandle;
            mTracked.clear();
            SetBand(start, current);
            mAllModifiable = true;
        }
        if (mAllModifiable) {
            mStartPlaces.clear();
            for (TernAutotagShape* shape : mTracked)
                mStartPlaces[shape] = shape->GetPlaceData();
        }
    } else if (mBand) {
        SetBand(start, current);
    } else if (IsDragged()) {
        if (!mMoved) {
            // A handle drag resizes one region only, so the rest of the selection is no longer
            // tracked and stays in the layer.
            if (mTracked.size() >= 2 && mHit && mHitHandle != kRegionBodyHandle)
                mTracked = {mHit};
            for (TernAutotagShape* shape : mTracked) {
                layer->RemoveShape(shape);
                // Done while the shape still has spread coordinates, so that its old place is
                // redrawn.
                InvalidateShape(shape);
            }
            SaveLayer(*layer);
            for (TernAutotagShape* shape : mTracked) {
                const host::PMPoint to = StartPosition(shape);
                shape->SetPosition(to.x, to.y);
            }
            mMoved = true;
        }
        // Measured from the start of the drag and not from the last point, so calls do not add up:
        // a region starting at x 100, dragged from 10 to 25, lands at 115 whatever came between.
        const double dx = current.x - start.x, dy = current.y - start.y;
        for (TernAutotagShape* shape : mTracked) {
            const host::PMPoint from = StartPosition(shape);
            if (mHitHandle == kRegionBodyHandle) {
                shape->SetPosition(from.x + dx, from.y + dy);
            } else {
                // A copy that gets the pasteboard position; mStartPlaces keeps the spread
                // position, which AbortTracking needs.
                OvAnnotPlaceData place = mStartPlaces[shape];
                place.position = {from.x, from.y};
                shape->DragHandle(dx, dy, mHitHandle, place);
            }
        }
    }
    mLastPoint = current;
}

void TernAutotagSelectTracker::Finish(host::PMPoint, host::PMPoint)
{
    if (mBand) {
        const host::PMPoint at = ToSpread({mBand->GetX(), mBand->GetY()});
        mBand->SetPosition(at.x, at.y);
    } else if (mMoved) {
        for (TernAutotagShape* shape : mTracked) {
            const host::PMPoint at = ToSpread({shape->GetX(), shape->GetY()});
            shape->SetPosition(at.x, at.y);
        }
    }
}

void TernAutotagSelectTracker::SelectInBand(TernAutotagLayer& layer)
{
    double bx = 0, by = 0, bw = 0, bh = 0;
    mBand->GetBounds(bx, by, bw, bh);
    std::vector<TernAutotagShape*> shapes;
    layer.GetShapes(shapes);
    for (TernAutotagShape* shape : shapes) {
        double x = 0, y = 0, w = 0, h = 0;
        shape->GetBounds(x, y, w, h);
        // Touching edges count: a band from x 10 to 30 meets a region from 30 to 50, as 30 <= 30
        // and 10 <= 50; y must pass too.
        if (x <= bx + bw && bx <= x + w && y <= by + bh && by <= y + h) {
            layer.Select(shape);
            InvalidateShape(shape);
        }
    }
}

void TernAutotagSelectTracker::CommitShapes()
{
    TernAutotagLayer* layer = Layer();
    if (!layer)
        return;
    DeselectSpread(fSpread);
    if (mBand) {
        SelectInBand(*layer);
        if (TernAutotagPalette* palette = TernAutotagPalette::Instance())
            palette->RegionSelectionChanged(layer);
        return;
    }
    if (mMoved) {
        for (TernAutotagShape* shape : mTracked) {
            shape->Normalize();
            layer->AddShape(shape);
        }
        SaveLayer(*layer);
        MarkModified();
    } else if (!IsShiftHeld()) {
        // A plain click leaves the hit region alone selected, even if it was one of several; with
        // shift, the set toggled by the first TrackTo call is kept.
        mTracked.clear();
        if (mHit)
            mTracked.push_back(mHit);
    }
    for (TernAutotagShape* shape : mTracked) {
        layer->Select(shape);
        InvalidateShape(shape);
    }
    if (TernAutotagPalette* palette = TernAutotagPalette::Instance())
        palette->RegionSelectionChanged(layer);
}

// Handles 1 to 8 share four cursors in pairs that add up to 9; no handle (0) and the body (9) go
// to the base class. With fCursorState set, 277 becomes 5277.
void TernAutotagSelectTracker::SetTrackingCursor()
{
    int32_t cursor = 0;
    switch (mHitHandle) {
    case 2:
    case 7: cursor = 277; break;
    case 3:
    case 6: cursor = 279; break;
    case 4:
    case 5: cursor = 278; break;
    case 1:
    case 8: cursor = 280; break;
    default: TernAutotagTracker::SetTrackingCursor(); return;
    }
    ChangeModalCursor(fCursorState ? cursor + 5000 : cursor);
}

const std::vector<TernAutotagShape*>& TernAutotagSelectTracker::GetFeedbackShapes()
{
    return mBand ? mBandShapes : mTracked;
}
