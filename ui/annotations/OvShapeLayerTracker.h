// The base of one layer's trackers: the hooks of the spread's layer (`LayerData` on the
// spread: GetLayer gives a `LayerT` of `Shape`s), shown while the session preferences'
// `Shown` says so, and the feedback shapes handed to the sprite through `ShapeData` on
// the tracker's object. The annotation and the autotag trackers' bases are this over their
// own types.
#pragma once
#include "OvLayerTracker.h"

#include "core/Database.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"

#include <vector>

template <class LayerT, class Shape, class LayerData, class ShapeData, bool (IOvLxPreferences::*Shown)() const>
class OvShapeLayerTracker : public OvLayerTracker {
public:
    using OvLayerTracker::OvLayerTracker;

protected:
    // The shapes the sprite draws now.
    virtual const std::vector<Shape*>& GetFeedbackShapes() = 0;

    bool LayerShown() const override
    {
        host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
        return prefs && (prefs.get()->*Shown)();
    }
    bool HasLayerData(const host::UIDRef& spread) const override { return LayerOf(spread) != nullptr; }
    void DeselectSpread(const host::UIDRef& spread) override
    {
        LayerT* layer = LayerOf(spread);
        if (!layer)
            return;
        for (Shape* shape : layer->GetSelection())
            InvalidateShape(shape);
        layer->ClearSelection();
    }
    void HandFeedback(bool clear) override
    {
        host::InterfacePtr<ShapeData> data(GetBoss());
        if (!data)
            return;
        if (clear)
            data->SetShapes({});
        else
            data->SetShapes(GetFeedbackShapes());
    }

    // The layer of a spread (by default the tracker's); null without one.
    LayerT* LayerOf(const host::UIDRef& spread) const
    {
        if (spread.IsNull())
            return nullptr;
        host::InterfacePtr<LayerData> data(spread);
        return data ? data->GetLayer() : nullptr;
    }
    LayerT* Layer() const { return LayerOf(fSpread); }
    // Redraws the shape's stroke bounds (spread coordinates).
    void InvalidateShape(Shape* shape) const
    {
        if (!shape)
            return;
        double x = 0, y = 0, w = 0, h = 0;
        shape->GetStrokeBounds(x, y, w, h);
        InvalidateStrokeBounds(x, y, w, h);
    }
    // Marks the tracker's spread's document modified.
    void MarkModified() const
    {
        if (fSpread.db)
            fSpread.db->SetModified(true);
    }
};
