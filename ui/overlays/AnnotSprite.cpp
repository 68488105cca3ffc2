/*
 * Measures and draws the shapes found in IOvAnnotShapeData on the sprite's own object. Both paths
 * read the list anew on each call, so they follow whatever the tracker handed over last.
 */
#include "AnnotSprite.h"

#include "IOvAnnotShapeData.h"
#include "OvImplementationFactory.h"
#include "OvSpriteBounds.h"
#include "annotations/OvAnnotShape.h"
#include "annotations/OvDrawContext.h"
#include "annotations/OvDrawContextHostImpl.h"
#include "core/InterfacePtr.h"

OV_REGISTER_IMPLEMENTATION(AnnotSprite, host::ISprite, tern::kAnnotSpriteImpl);

host::PMRect AnnotSprite::GetShapesBounds()
{
    host::InterfacePtr<IOvAnnotShapeData> data(GetBoss());
    OvSpriteBounds bounds;
    if (data)
        for (OvAnnotShape* shape : data->GetShapes()) {
            double x = 0, y = 0, w = 0, h = 0;
            // Stroke bounds include the line's thickness, which plain bounds could cut off at the
            // edges.
            shape->GetStrokeBounds(x, y, w, h);
            bounds.Add(x, y, w, h);
        }
    return bounds.InView(GetView());
}

void AnnotSprite::DrawSpriteHandles(host::GraphicsPort& port, uint32_t flags, const host::PMMatrix* matrix)
{
    CSprite::DrawSpriteHandles(port, flags, matrix);
    DrawShapes(port);
}

void AnnotSprite::DrawShapes(host::GraphicsPort& port)
{
    host::InterfacePtr<IOvAnnotShapeData> data(GetBoss());
    if (!data || data->GetShapes().empty())
        return;
    OvDrawContext context;
    // The port must be set before the first Draw. The cast requires the context's implementation
    // to be an OvDrawContextHostImpl.
    static_cast<OvDrawContextHostImpl*>(context.GetImplement())->SetPort(&port);
    for (OvAnnotShape* shape : data->GetShapes())
        shape->Draw(context);
}
