// The base of the autotag trackers (select, region): the spread's autotag layer
// (TernCore's ITernSpreadAutotagData), shown while the session preferences show the
// autotag layer, and the feedback shapes handed to the sprite through
// ITernAutotagShapeData on the tracker's object. Regions belong to no user: the autotag
// trackers may always start.
#pragma once
#include "ITernAutotagShapeData.h"
#include "OvShapeLayerTracker.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"

class TernAutotagTracker
    : public OvShapeLayerTracker<TernAutotagLayer, TernAutotagShape, ITernSpreadAutotagData, ITernAutotagShapeData,
                                 &IOvLxPreferences::GetShowAutotagLayer> {
public:
    using OvShapeLayerTracker::OvShapeLayerTracker;

protected:
    // Writes the layer to its spread's block; a spread whose block cannot be opened keeps
    // the change in memory only.
    static void SaveLayer(TernAutotagLayer& layer) { (void)layer.SaveToBlackBox(); }
};
