/*
 * Connects the tracking base class to a spread's autotag layer: it looks the layer up, clears its
 * selection, saves it and passes feedback shapes to the sprite. The layer is reached through
 * LayerOf, where a null spread or missing data gives null, which callers must test.
 */
#include "TernAutotagTracker.h"

#include "ITernAutotagShapeData.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"
#include "core/Database.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"

bool TernAutotagTracker::LayerShown() const
{
    host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
    return prefs && prefs->GetShowAutotagLayer();
}

TernAutotagLayer* TernAutotagTracker::LayerOf(const host::UIDRef& spread) const
{
    if (spread.IsNull())
        return nullptr;
    host::InterfacePtr<ITernSpreadAutotagData> data(spread);
    return data ? data->GetLayer() : nullptr;
}

bool TernAutotagTracker::HasLayerData(const host::UIDRef& spread) const { return LayerOf(spread) != nullptr; }

void TernAutotagTracker::DeselectSpread(const host::UIDRef& spread)
{
    TernAutotagLayer* layer = LayerOf(spread);
    if (!layer)
        return;
    // Comes before ClearSelection, as the list of shapes to redraw is gone afterwards.
    for (TernAutotagShape* shape : layer->GetSelection())
        InvalidateShape(shape);
    layer->ClearSelection();
}

// With clear set it empties the sprite's list; otherwise it passes on the subclass's
// GetFeedbackShapes.
void TernAutotagTracker::HandFeedback(bool clear)
{
    host::InterfacePtr<ITernAutotagShapeData> data(GetBoss());
    if (!data)
        return;
    if (clear)
        data->SetShapes({});
    else
        data->SetShapes(GetFeedbackShapes());
}

void TernAutotagTracker::SaveLayer(TernAutotagLayer& layer) { (void)layer.SaveToBlackBox(); }

// Uses the shape's bounds as they are now, so the call must come before a shape is moved if its
// old place is to be redrawn.
void TernAutotagTracker::InvalidateShape(TernAutotagShape* shape) const
{
    if (!shape)
        return;
    double x = 0, y = 0, w = 0, h = 0;
    shape->GetStrokeBounds(x, y, w, h);
    InvalidateStrokeBounds(x, y, w, h);
}

void TernAutotagTracker::MarkModified() const
{
    if (fSpread.db)
        fSpread.db->SetModified(true);
}
