// The rubber band of the autotag select tracker (autotag kind 2): a rectangle whose size
// is negative while it is dragged up or to the left, drawn as its annotation twin is (a
// black hairline frame). Never stored in a layer.
#pragma once
#include "annotations/OvDrawContext.h"
#include "annotations/TernAutotagShape.h"

class TernAutotagSelectShape : public TernAutotagShape {
public:
    TernAutotagSelectShape(double x, double y, double width, double height)
        : TernAutotagShape(kSelectRect, x, y, width, height)
    {
    }
    void Draw(OvDrawContext& context) override
    {
        context.SetRGB(0, 0, 0);
        context.SetLineWidth(0);
        context.FrameRect(GetX(), GetY(), GetX() + GetWidth(), GetY() + GetHeight());
    }
    // The stored rectangle, as it is.
    void GetBounds(double& x, double& y, double& w, double& h) override
    {
        x = GetX();
        y = GetY();
        w = GetWidth();
        h = GetHeight();
    }
    [[nodiscard]] TernAutotagShape* Clone() const override
    {
        auto* copy = new TernAutotagSelectShape(GetX(), GetY(), GetWidth(), GetHeight());
        CopyStoredFieldsTo(*copy);
        return copy;
    }
};
