// The sprite of a layer's trackers: draws the feedback shapes that the tracker hands to
// the shape-data interface `Data` on its object (Data::GetShapes: a vector of `Shape*`),
// in pasteboard coordinates, through the session's sprite port. The annotation and the
// autotag sprites are this over their own shape types.
#pragma once
#include "OvSpriteBounds.h"
#include "annotations/OvDrawContext.h"
#include "annotations/OvDrawContextHostImpl.h"
#include "core/InterfacePtr.h"
#include "ui/Sprite.h"

template <class Data, class Shape>
class OvShapeSprite : public host::CSprite {
public:
    using CSprite::CSprite;

    // The union of the feedback shapes' stroke bounds, in view coordinates; empty without
    // shapes.
    host::PMRect GetShapesBounds() override
    {
        host::InterfacePtr<Data> data(GetBoss());
        OvSpriteBounds bounds;
        if (data)
            for (Shape* shape : data->GetShapes()) {
                double x = 0, y = 0, w = 0, h = 0;
                shape->GetStrokeBounds(x, y, w, h);
                bounds.Add(x, y, w, h);
            }
        return bounds.InView(GetView());
    }

    void DrawSpriteHandles(host::GraphicsPort& port, uint32_t flags, const host::PMMatrix* matrix) override
    {
        CSprite::DrawSpriteHandles(port, flags, matrix);
        host::InterfacePtr<Data> data(GetBoss());
        if (!data || data->GetShapes().empty())
            return;
        OvDrawContext context;
        static_cast<OvDrawContextHostImpl*>(context.GetImplement())->SetPort(&port);
        for (Shape* shape : data->GetShapes())
            shape->Draw(context);
    }
};
