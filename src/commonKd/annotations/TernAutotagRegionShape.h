// An autotag region (kind 1): a rectangle split into equal columns (vertical) or rows,
// with the order number in which the autotag engine walks it. Its record is the
// base record followed by uint8 vertical, uint32 cell count and int32 order (97
// bytes in all). A cell count over kMaxCellCount fails Read; SetCellCount keeps it at
// most that.
#pragma once
#include "annotations/TernAutotagShape.h"

class TernAutotagRegionShape : public TernAutotagShape {
public:
    // Ten times what the palette offers.
    static constexpr uint32_t kMaxCellCount = 1000;

    // One row, order 1, translucent green.
    TernAutotagRegionShape(double x, double y, double width, double height)
        : TernAutotagShape(kRegion, x, y, width, height)
    {
        SetColour(0, 1, 0, 0.1);
    }

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;
    [[nodiscard]] TernAutotagShape* Clone() const override;

    // The translucent body from the normalised rectangle, black hairline dividers between
    // the cells, and the order number at (x + 20, y + 20).
    void Draw(OvDrawContext& context) override;
    // A blue hairline frame and eight handles.
    void DrawSelection(OvDrawContext& context) override;
    // On the stored fields (not normalised): handles 1 to 8 within +-6 of their point, then
    // 9 inside the rectangle.
    bool HitTest(double x, double y, int32_t& handle) override;

    bool IsVertical() const { return mVertical; }
    void SetVertical(bool vertical) { mVertical = vertical; }
    uint32_t GetCellCount() const { return mCellCount; }
    void SetCellCount(uint32_t count) { mCellCount = count < kMaxCellCount ? count : kMaxCellCount; }
    int32_t GetOrder() const { return mOrder; }
    void SetOrder(int32_t order) { mOrder = order; }

private:
    bool mVertical = false;
    uint32_t mCellCount = 1;
    int32_t mOrder = 1;
};
