/*
 * Draws a tracker's feedback regions on screen and reports the area they cover. Both read the
 * shapes from ITernAutotagShapeData on the sprite's own object, where the tracker's HandFeedback
 * puts them; with no data, no region is drawn.
 */
#include "TernAutotagSprite.h"

#include "ITernAutotagShapeData.h"
#include "OvImplementationFactory.h"
#include "OvSpriteBounds.h"
#include "annotations/TernAutotagShape.h"
#include "annotations/OvDrawContext.h"
#include "annotations/OvDrawContextHostImpl.h"
#include "core/InterfacePtr.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagSprite, host::ISprite, tern::kTernAutotagSpriteImpl);

host::PMRect TernAutotagSprite::GetShapesBounds()
{
    host::InterfacePtr<ITernAutotagShapeData> data(GetBoss());
    OvSpriteBounds bounds;
    if (data)
        for (TernAutotagShape* shape : data->GetShapes()) {
            double x = 0, y = 0, w = 0, h = 0;
            shape->GetStrokeBounds(x, y, w, h);
            bounds.Add(x, y, w, h);
        }
    return bounds.InView(GetView());
}

void TernAutotagSprite::DrawSpriteHandles(host::GraphicsPort& port, uint32_t flags, const host::PMMatrix* matrix)
{
    CSprite::DrawSpriteHandles(port, flags, matrix);
    DrawShapes(port);
}

void TernAutotagSprite::DrawShapes(host::GraphicsPort& port)
{
    host::InterfacePtr<ITernAutotagShapeData> data(GetBoss());
    if (!data || data->GetShapes().empty())
        return;
    OvDrawContext context;
    // The cast is unchecked, so the implementation held by OvDrawContext must be the host one; the
    // port has to be set before the first Draw.
    static_cast<OvDrawContextHostImpl*>(context.GetImplement())->SetPort(&port);
    for (TernAutotagShape* shape : data->GetShapes())
        shape->Draw(context);
}
