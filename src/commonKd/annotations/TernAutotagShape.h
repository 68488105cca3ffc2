// Base of the autotag shapes drawn over spreads: a rectangle in the coordinates of the
// spread whose layer holds it, its colour, and the ids that tie it to the document.
//
// Record (little-endian, 88 bytes): int32 kind, uint32 version 1, uint32 region id,
// uint32 second further value, uint32 spread id, uint32 first further value, double x,
// y, width, height, red, green, blue, alpha. The kind is fixed at construction: Read
// skips it, and the version, which it does not check. Write and Read stop at the
// first failing field; fields read before it keep their new values. Read also fails,
// after the whole record, on a coordinate or size that is not finite or is beyond
// kMaxCoordinate, and on a colour component that is not finite: such a record comes
// from a damaged or hostile file and is never drawn.
//
// Shapes draw through OvDrawContext and answer hit tests and handle drags for the select
// tool (handles as the annotation shapes number them). Kinds are told by GetKind.
#pragma once
#include "annotations/OvAnnotColour.h"
#include "annotations/OvAnnotPlaceData.h"
#include "OvSerializer.h"

#include <cstdint>

class OvDrawContext;

class TernAutotagShape : public OvSerializable {
public:
    enum Kind : int32_t { kRegion = 1, kSelectRect = 2 };
    static constexpr uint32_t kVersion = 1;
    // Far beyond any pasteboard, in points.
    static constexpr double kMaxCoordinate = 1e7;

    TernAutotagShape(int32_t kind, double x, double y, double width, double height)
        : mKind(kind), mX(x), mY(y), mWidth(width), mHeight(height)
    {
    }

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;
    // Nothing in the base.
    virtual void Draw(OvDrawContext&) {}
    virtual void DrawSelection(OvDrawContext&) {}
    // No hit in the base: false, handle 0.
    virtual bool HitTest(double x, double y, int32_t& handle);
    // A negative width w becomes -w and x becomes x + w; the same for height and y.
    virtual void Normalize();
    // The bounds grown by 3 on every side.
    virtual void GetStrokeBounds(double& x, double& y, double& w, double& h);
    // The rectangle with a positive size; the shape is not changed.
    virtual void GetBounds(double& x, double& y, double& w, double& h);
    // Autotag shapes do not move by offsets.
    virtual void MoveBy(double, double) {}
    virtual void SetPosition(double x, double y)
    {
        mX = x;
        mY = y;
    }
    // Handles 1 to 8 resize from the start place, 9 places the shape at the start
    // position moved by (dx, dy); other handles change nothing.
    virtual void DragHandle(double dx, double dy, int32_t handle, const OvAnnotPlaceData& start);
    // A new shape with every stored field copied; the caller owns it.
    [[nodiscard]] virtual TernAutotagShape* Clone() const = 0;
    // GetBounds and the position, for a drag that begins.
    OvAnnotPlaceData GetPlaceData();

    int32_t GetKind() const { return mKind; }
    double GetX() const { return mX; }
    double GetY() const { return mY; }
    double GetWidth() const { return mWidth; }
    double GetHeight() const { return mHeight; }
    void SetSize(double width, double height)
    {
        mWidth = width;
        mHeight = height;
    }
    bool IsSelected() const { return mSelected; }
    void SetSelected(bool selected) { mSelected = selected; }
    const OvAnnotColour& GetColour() const { return mColour; }
    void SetColour(double r, double g, double b, double a) { mColour = OvAnnotColour{r, g, b, a}; }
    uint32_t GetRegionId() const { return mRegionId; }
    void SetRegionId(uint32_t id) { mRegionId = id; }
    uint32_t GetSpreadId() const { return mSpreadId; }
    void SetSpreadId(uint32_t id) { mSpreadId = id; }
    void SetWidth(double width) { mWidth = width; }
    void SetHeight(double height) { mHeight = height; }
    uint32_t GetFirstValue() const { return mFirstValue; }
    uint32_t GetSecondValue() const { return mSecondValue; }

protected:
    void CopyStoredFieldsTo(TernAutotagShape& to) const;

private:
    int32_t mKind;
    double mX;
    double mY;
    double mWidth;
    double mHeight;
    bool mSelected = false;
    OvAnnotColour mColour;
    uint32_t mRegionId = 0;
    uint32_t mSpreadId = 0;
    uint32_t mFirstValue = 0;
    uint32_t mSecondValue = 0;
};
