// The sprite of the annotation trackers (implementation 0x186252): draws the feedback
// shapes that the tracker hands to IOvAnnotShapeData on its object, in pasteboard
// coordinates, through the session's sprite port.
#pragma once
#include "ui/Sprite.h"

class AnnotSprite : public host::CSprite {
public:
    using CSprite::CSprite;
    // The union of the feedback shapes' stroke bounds, in view coordinates; empty without
    // shapes.
    host::PMRect GetShapesBounds() override;
    void DrawSpriteHandles(host::GraphicsPort& port, uint32_t flags, const host::PMMatrix* matrix) override;

private:
    void DrawShapes(host::GraphicsPort& port);
};
