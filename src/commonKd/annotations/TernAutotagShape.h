// Base of the autotag shapes drawn over spreads: a rectangle in the coordinates of the
// spread whose layer holds it, its colour, and the ids that tie it to the document.
//
// Record (little-endian, 88 bytes): int32 kind, uint32 version 1, uint32 region id,
// uint32 second further value, uint32 spread id, uint32 first further value, double x,
// y, width, height, red, green, blue, alpha. The kind is fixed at construction: Read
// skips it, and the version, which it does not check. Write and Read stop at the
// first failing field; fields read before it keep their new values.
//
// Drawing, hit testing and handle dragging belong to the autotag tools.
#pragma once
#include "annotations/OvAnnotColour.h"
#include "OvSerializer.h"

#include <cstdint>

class TernAutotagShape : public OvSerializable {
public:
    enum Kind : int32_t { kRegion = 1 };
    static constexpr uint32_t kVersion = 1;

    TernAutotagShape(int32_t kind, double x, double y, double width, double height)
        : mKind(kind), mX(x), mY(y), mWidth(width), mHeight(height)
    {
    }

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;
    // A new shape with every stored field copied; the caller owns it.
    [[nodiscard]] virtual TernAutotagShape* Clone() const = 0;

    int32_t GetKind() const { return mKind; }
    double GetX() const { return mX; }
    double GetY() const { return mY; }
    double GetWidth() const { return mWidth; }
    double GetHeight() const { return mHeight; }
    void SetPosition(double x, double y)
    {
        mX = x;
        mY = y;
    }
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
