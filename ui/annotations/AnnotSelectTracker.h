// The annotation select tracker (implementation 0x186258): the layer's select tracker
// (OvSelectTracker) over the annotation layer. Shapes the current user may not change
// (CanUserModify) are selected but never moved or resized; the layer's shape list changes
// in one database transaction; a finished drag touches the shapes (their modified time);
// the annotation palette, when open, shows the layer's selection.
#pragma once
#include "AnnotTracker.h"
#include "OvSelectTracker.h"
#include "annotations/OvAnnotSelectShape.h"

class AnnotSelectTracker : public OvSelectTracker<AnnotTracker, OvAnnotLayer, OvAnnotShape, OvAnnotSelectShape,
                                                  OvAnnotShape::kNoHandle, OvAnnotShape::kBodyHandle> {
public:
    explicit AnnotSelectTracker(host::HostObject* boss);
    ~AnnotSelectTracker() override;

protected:
    OvAnnotShape* FindHit(OvAnnotLayer& layer, double x, double y, int32_t& handle) const override;
    bool CanModify(OvAnnotShape& shape) const override;
    void ChangeLayer(OvAnnotLayer& layer, const std::function<void()>& change) override;
    void DragEnded(const std::vector<OvAnnotShape*>& shapes) override;
    void ShowSelection(OvAnnotLayer& layer) override;
};
