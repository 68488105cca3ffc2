// The base of the annotation trackers (select, sketch, text): the spread's annotation
// layer (TernCore's IOvAnnotDataPersist), shown while the session preferences show the
// annotation layer, and the feedback shapes handed to the sprite through
// IOvAnnotShapeData on the tracker's object.
#pragma once
#include "IOvAnnotShapeData.h"
#include "OvShapeLayerTracker.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotShape.h"

class AnnotTracker : public OvShapeLayerTracker<OvAnnotLayer, OvAnnotShape, IOvAnnotDataPersist, IOvAnnotShapeData,
                                                &IOvLxPreferences::GetShowAnnotLayer> {
public:
    using OvShapeLayerTracker::OvShapeLayerTracker;
};
