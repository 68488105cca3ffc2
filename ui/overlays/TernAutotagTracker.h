// The base of the autotag trackers (select, region): the hooks of the spread's autotag
// layer (TernCore's ITernSpreadAutotagData), shown while the session preferences show the
// autotag layer, and the feedback shapes handed to the sprite through
// ITernAutotagShapeData on the tracker's object. Regions belong to no user: the autotag
// trackers may always start.
#pragma once
#include "OvLayerTracker.h"

#include <vector>

class TernAutotagLayer;
class TernAutotagShape;

class TernAutotagTracker : public OvLayerTracker {
public:
    using OvLayerTracker::OvLayerTracker;

protected:
    virtual const std::vector<TernAutotagShape*>& GetFeedbackShapes() = 0;

    bool LayerShown() const override;
    bool HasLayerData(const host::UIDRef& spread) const override;
    void DeselectSpread(const host::UIDRef& spread) override;
    void HandFeedback(bool clear) override;

    TernAutotagLayer* LayerOf(const host::UIDRef& spread) const;
    TernAutotagLayer* Layer() const { return LayerOf(fSpread); }
    // Writes the layer to its spread's block; a spread whose block cannot be opened keeps
    // the change in memory only.
    static void SaveLayer(TernAutotagLayer& layer);
    void InvalidateShape(TernAutotagShape* shape) const;
    void MarkModified() const;
};
