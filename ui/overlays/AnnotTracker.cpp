/*
 * Connects the trackers to the annotation layer stored with a spread and to the sprite that draws
 * their feedback. Layer access goes through LayerOf, which looks the layer up on each call, so no
 * layer pointer is held between calls.
 */
#include "AnnotTracker.h"

#include "IOvAnnotShapeData.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotShape.h"
#include "core/Database.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"

bool AnnotTracker::LayerShown() const
{
    host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
    return prefs && prefs->GetShowAnnotLayer();
}

OvAnnotLayer* AnnotTracker::LayerOf(const host::UIDRef& spread) const
{
    if (spread.IsNull())
        return nullptr;
    host::InterfacePtr<IOvAnnotDataPersist> data(spread);
    return data ? data->GetLayer() : nullptr;
}

bool AnnotTracker::HasLayerData(const host::UIDRef& spread) const { return LayerOf(spread) != nullptr; }

void AnnotTracker::DeselectSpread(const host::UIDRef& spread)
{
    OvAnnotLayer* layer = LayerOf(spread);
    if (!layer)
        return;
    // Invalidated before the selection is cleared, because afterwards nothing tells which shapes
    // need a redraw.
    for (OvAnnotShape* shape : layer->GetSelection())
        InvalidateShape(shape);
    layer->ClearSelection();
}

void AnnotTracker::HandFeedback(bool clear)
{
    host::InterfacePtr<IOvAnnotShapeData> data(GetBoss());
    if (!data)
        return;
    // An empty list makes the sprite draw nothing; otherwise the derived tracker chooses the
    // shapes.
    if (clear)
        data->SetShapes({});
    else
        data->SetShapes(GetFeedbackShapes());
}

void AnnotTracker::InvalidateShape(OvAnnotShape* shape) const
{
    if (!shape)
        return;
    double x = 0, y = 0, w = 0, h = 0;
    // The shape must be in spread coordinates at this point.
    shape->GetStrokeBounds(x, y, w, h);
    InvalidateStrokeBounds(x, y, w, h);
}

void AnnotTracker::MarkModified() const
{
    if (fSpread.db)
        fSpread.db->SetModified(true);
}
