// The sprite of the annotation trackers (implementation 0x186252): the feedback shapes
// handed to IOvAnnotShapeData on its object.
#pragma once
#include "IOvAnnotShapeData.h"
#include "OvShapeSprite.h"
#include "annotations/OvAnnotShape.h"

class AnnotSprite : public OvShapeSprite<IOvAnnotShapeData, OvAnnotShape> {
public:
    using OvShapeSprite::OvShapeSprite;
};
