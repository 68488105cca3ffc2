// The select tracker of one overlay layer; the annotation and the autotag select trackers
// are this over their own types. A click selects the shape under the mouse, shift-click
// toggles it, a drag on empty space selects the shapes the band touches, a drag on a
// shape moves it with the selection (from inside) or resizes it alone (from a handle).
// Shapes that may not change (CanModify) are selected but never moved or resized. While
// moved, the tracked shapes are out of the layer, in pasteboard coordinates, drawn only
// by the sprite; the commit puts them back, and Escape or a view that goes puts them back
// where they were.
//
// The hooks: the hit test and its handles (`NoHandle`, `BodyHandle`), who may change a
// shape, how a change of the layer's shape list is made (ChangeLayer runs it), what a
// finished drag tells the shapes, and who is shown the layer's selection.
#pragma once
#include "OvOverlaySpan.h"
#include "annotations/OvAnnotPlaceData.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

template <class Base, class LayerT, class Shape, class BandShape, int32_t NoHandle, int32_t BodyHandle>
class OvSelectTracker : public Base {
public:
    using Base::Base;

    void AbortTracking() override
    {
        LayerT* layer = this->Layer();
        if (mMoved && layer) {
            ChangeLayer(*layer, [&] {
                for (Shape* shape : mTracked) {
                    // A shape without a start place stays where it is.
                    if (const auto place = mStartPlaces.find(shape); place != mStartPlaces.end()) {
                        if (mHitHandle == BodyHandle)
                            shape->SetPosition(place->second.position.x, place->second.position.y);
                        else
                            shape->DragHandle(0, 0, mHitHandle, place->second);
                    }
                    layer->AddShape(shape);
                }
            });
            mMoved = false;
            mTracked.clear();
        }
        Base::AbortTracking();
    }

protected:
    // The topmost shape of the layer at (x, y) with its handle; null and NoHandle when none.
    virtual Shape* FindHit(LayerT& layer, double x, double y, int32_t& handle) const = 0;
    virtual bool CanModify(Shape& shape) const = 0;
    // Makes `change` to the layer's shape list.
    virtual void ChangeLayer(LayerT& layer, const std::function<void()>& change) = 0;
    // A drag of the tracked shapes ended (before they are placed back).
    virtual void DragEnded(const std::vector<Shape*>& shapes) { static_cast<void>(shapes); }
    // The layer's selection is shown where it belongs (a palette).
    virtual void ShowSelection(LayerT& layer) = 0;

    void TrackTo(host::PMPoint start, host::PMPoint current) override
    {
        LayerT* layer = this->Layer();
        if (!layer)
            return;
        if (mFirstCall)
            Begin(*layer, start, current);
        else if (mBand)
            SetBand(start, current);
        else if (this->IsDragged())
            Drag(*layer, start, current);
    }

    void Finish(host::PMPoint, host::PMPoint) override
    {
        if (!mBand && this->IsDragged())
            DragEnded(mTracked);
        if (mBand) {
            const host::PMPoint at = this->ToSpread({mBand->GetX(), mBand->GetY()});
            mBand->SetPosition(at.x, at.y);
        } else if (mMoved) {
            for (Shape* shape : mTracked) {
                const host::PMPoint at = this->ToSpread({shape->GetX(), shape->GetY()});
                shape->SetPosition(at.x, at.y);
            }
        }
    }

    void CommitShapes() override
    {
        LayerT* layer = this->Layer();
        if (!layer)
            return;
        this->DeselectSpread(this->fSpread);
        if (mBand) {
            SelectInBand(*layer);
            ShowSelection(*layer);
            return;
        }
        if (mMoved) {
            ChangeLayer(*layer, [&] {
                for (Shape* shape : mTracked) {
                    shape->Normalize();
                    layer->AddShape(shape);
                }
            });
            this->MarkModified();
        } else if (!this->IsShiftHeld()) {
            mTracked.clear();
            if (mHit)
                mTracked.push_back(mHit);
        }
        for (Shape* shape : mTracked) {
            layer->Select(shape);
            this->InvalidateShape(shape);
        }
        ShowSelection(*layer);
    }

    bool CanTrack() override { return mAllModifiable; }

    void SetTrackingCursor() override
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
        default: Base::SetTrackingCursor(); return;
        }
        this->ChangeModalCursor(this->fCursorState ? cursor + 5000 : cursor);
    }

    const std::vector<Shape*>& GetFeedbackShapes() override { return mBand ? mBandShapes : mTracked; }

private:
    // The first call: what is hit decides between a band and a move of the selection.
    void Begin(LayerT& layer, host::PMPoint start, host::PMPoint current)
    {
        mFirstCall = false;
        mMoved = false;
        mAllModifiable = false;
        const host::PMPoint at = this->ToSpread(start);
        int32_t handle = NoHandle;
        mHit = FindHit(layer, at.x, at.y, handle);
        mTracked = layer.GetSelection();
        if (!mHit) {
            mHitHandle = NoHandle;
            mTracked.clear();
            SetBand(start, current);
            mAllModifiable = true;
            return;
        }
        mHitHandle = handle;
        bool toggledOff = false;
        if (this->IsShiftHeld()) {
            if (mHit->IsSelected()) {
                std::erase(mTracked, mHit);
                toggledOff = true;
            } else {
                mTracked.push_back(mHit);
            }
        } else if (!mHit->IsSelected()) {
            mTracked = {mHit};
        }
        if (!toggledOff)
            mAllModifiable = std::all_of(mTracked.begin(), mTracked.end(), [this](Shape* s) { return CanModify(*s); });
        if (mAllModifiable) {
            mStartPlaces.clear();
            for (Shape* shape : mTracked)
                mStartPlaces[shape] = shape->GetPlaceData();
        }
    }

    // A later call of a drag on a shape: the first one takes the tracked shapes out of the
    // layer (a handle drag resizes only the shape under the mouse).
    void Drag(LayerT& layer, host::PMPoint start, host::PMPoint current)
    {
        if (!mMoved) {
            if (mTracked.size() >= 2 && mHit && mHitHandle != BodyHandle)
                mTracked = {mHit};
            ChangeLayer(layer, [&] {
                for (Shape* shape : mTracked) {
                    layer.RemoveShape(shape);
                    this->InvalidateShape(shape);
                }
            });
            for (Shape* shape : mTracked) {
                const host::PMPoint to = StartPosition(shape);
                shape->SetPosition(to.x, to.y);
            }
            mMoved = true;
        }
        const double dx = current.x - start.x, dy = current.y - start.y;
        for (Shape* shape : mTracked) {
            const host::PMPoint from = StartPosition(shape);
            if (mHitHandle == BodyHandle) {
                shape->SetPosition(from.x + dx, from.y + dy);
            } else {
                OvAnnotPlaceData place = mStartPlaces[shape];
                place.position = {from.x, from.y};
                shape->DragHandle(dx, dy, mHitHandle, place);
            }
        }
    }

    void SetBand(host::PMPoint a, host::PMPoint b)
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
        mBand = std::make_unique<BandShape>(x, y, w, h);
        mBandShapes.push_back(mBand.get());
    }

    // The start position of a tracked shape in pasteboard coordinates.
    host::PMPoint StartPosition(Shape* shape) const
    {
        const auto it = mStartPlaces.find(shape);
        if (it == mStartPlaces.end())
            return {shape->GetX(), shape->GetY()};
        return this->ToPasteboard({it->second.position.x, it->second.position.y});
    }

    void SelectInBand(LayerT& layer)
    {
        double bx = 0, by = 0, bw = 0, bh = 0;
        mBand->GetBounds(bx, by, bw, bh);
        std::vector<Shape*> shapes;
        layer.GetShapes(shapes);
        for (Shape* shape : shapes) {
            double x = 0, y = 0, w = 0, h = 0;
            shape->GetBounds(x, y, w, h);
            if (x <= bx + bw && bx <= x + w && y <= by + bh && by <= y + h) {
                layer.Select(shape);
                this->InvalidateShape(shape);
            }
        }
    }

    std::map<Shape*, OvAnnotPlaceData> mStartPlaces;
    std::vector<Shape*> mTracked;
    std::vector<Shape*> mBandShapes;
    bool mMoved = false;
    bool mAllModifiable = false;
    std::unique_ptr<BandShape> mBand;
    bool mFirstCall = true;
    Shape* mHit = nullptr;
    int32_t mHitHandle = NoHandle;
};
