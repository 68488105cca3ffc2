// The base of the annotation trackers (select, sketch, text): the hooks of the spread's
// annotation layer (TernCore's IOvAnnotDataPersist), shown while the session preferences
// show the annotation layer, and the feedback shapes handed to the sprite through
// IOvAnnotShapeData on the tracker's object.
#pragma once
#include "OvLayerTracker.h"

#include <vector>

class OvAnnotLayer;
class OvAnnotShape;

class AnnotTracker : public OvLayerTracker {
public:
    using OvLayerTracker::OvLayerTracker;

protected:
    // The shapes the sprite draws now.
    virtual const std::vector<OvAnnotShape*>& GetFeedbackShapes() = 0;

    bool LayerShown() const override;
    bool HasLayerData(const host::UIDRef& spread) const override;
    void DeselectSpread(const host::UIDRef& spread) override;
    void HandFeedback(bool clear) override;

    // The annotation layer of a spread (by default the tracker's); null without one.
    OvAnnotLayer* LayerOf(const host::UIDRef& spread) const;
    OvAnnotLayer* Layer() const { return LayerOf(fSpread); }
    // Redraws the shape's stroke bounds (spread coordinates).
    void InvalidateShape(OvAnnotShape* shape) const;
    // Marks the tracker's spread's document modified.
    void MarkModified() const;
};
