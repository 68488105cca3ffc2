// The rubber band of the annotation select tracker (kind 3): a rectangle whose size is
// negative while it is dragged up or to the left. Never stored in a layer; its record is
// the base record.
#pragma once
#include "annotations/OvAnnotShape.h"

class OvAnnotSelectShape : public OvAnnotShape {
public:
    OvAnnotSelectShape(double x, double y, double width, double height)
        : OvAnnotShape(kSelectRect, x, y), mWidth(width), mHeight(height)
    {
    }

    // A black hairline frame.
    void Draw(OvDrawContext& context) override;
    // The stored rectangle, as it is.
    void GetBounds(double& x, double& y, double& w, double& h) override;
    void GetStrokeBounds(double& x, double& y, double& w, double& h) override { GetBounds(x, y, w, h); }

    double GetWidth() const { return mWidth; }
    double GetHeight() const { return mHeight; }
    // The layer is not told.
    void SetWidth(double width) { mWidth = width; }
    void SetHeight(double height) { mHeight = height; }

private:
    double mWidth;
    double mHeight;
};
