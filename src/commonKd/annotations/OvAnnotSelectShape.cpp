/*
 * Frames the rubber band from its raw signed size: a start at x 50 with width -20 is drawn from 50
 * to 30.
 */
#include "annotations/OvAnnotSelectShape.h"

#include "annotations/OvDrawContext.h"

void OvAnnotSelectShape::GetBounds(double& x, double& y, double& w, double& h)
{
    x = GetX();
    y = GetY();
    w = mWidth;
    h = mHeight;
}

void OvAnnotSelectShape::Draw(OvDrawContext& context)
{
    double x = 0, y = 0, w = 0, h = 0;
    GetBounds(x, y, w, h);
    context.SetRGB(0, 0, 0);
    context.SetLineWidth(0);
    context.FrameRect(x, y, x + w, y + h);
}
