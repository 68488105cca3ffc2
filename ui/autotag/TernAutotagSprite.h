// The sprite of the autotag trackers (implementation 0x18627A): the feedback shapes
// handed to ITernAutotagShapeData on its object.
#pragma once
#include "ITernAutotagShapeData.h"
#include "OvShapeSprite.h"
#include "annotations/TernAutotagShape.h"

class TernAutotagSprite : public OvShapeSprite<ITernAutotagShapeData, TernAutotagShape> {
public:
    using OvShapeSprite::OvShapeSprite;
};
