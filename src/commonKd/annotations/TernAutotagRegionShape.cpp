/*
 * Stores, copies, draws and hit-tests a rectangular region divided into cells. Write and Read
 * handle the three fields of this class after the base record and in the same order, so a new
 * field has to be added to both and to Clone. Drawing works on the normalised bounds, while
 * HitTest uses the stored position and size.
 */
#include "annotations/TernAutotagRegionShape.h"

#include "annotations/OvDrawContext.h"

#include <string>

bool TernAutotagRegionShape::Write(OvSerializer& out)
{
    return TernAutotagShape::Write(out) && out.WriteBool(mVertical) && out.WriteUInt32(mCellCount) &&
           out.WriteInt32(mOrder);
}

bool TernAutotagRegionShape::Read(OvSerializer& in)
{
    // The limit is tested last, so a record with too large a count is read to its end and still
    // fails.
    return TernAutotagShape::Read(in) && in.ReadBool(mVertical) && in.ReadUInt32(mCellCount) &&
           in.ReadInt32(mOrder) && mCellCount <= kMaxCellCount;
}

TernAutotagShape* TernAutotagRegionShape::Clone() const
{
    auto* copy = new TernAutotagRegionShape(GetX(), GetY(), GetWidth(), GetHeight());
    // This covers the base fields only and leaves out the selected flag, so a copy starts
    // unselected.
    CopyStoredFieldsTo(*copy);
    copy->mVertical = mVertical;
    copy->mCellCount = mCellCount;
    copy->mOrder = mOrder;
    return copy;
}

void TernAutotagRegionShape::Draw(OvDrawContext& context)
{
    double x = 0, y = 0, w = 0, h = 0;
    GetBounds(x, y, w, h);
    const OvAnnotColour& c = GetColour();
    context.SetColour(c.r, c.g, c.b, c.a);
    context.FillRect(x, y, w, h);
    context.SetRGB(0, 0, 0);
    context.SetLineWidth(0);
    if (mCellCount > 0) {
        const double size = (mVertical ? w : h) / static_cast<double>(mCellCount);
        // Starting at 1 leaves the outer edge without a divider: 4 columns over a width of 200
        // give lines at x + 50, x + 100 and x + 150, and a single cell gives none.
        for (uint32_t i = 1; i < mCellCount; ++i) {
            if (mVertical)
                context.FillRect(x + i * size, y, 0, h);
            else
                context.FillRect(x, y + i * size, w, 0);
        }
    }
    context.DrawText(16, std::to_wstring(mOrder), x + 20, y + 20);
}

void TernAutotagRegionShape::DrawSelection(OvDrawContext& context)
{
    double x = 0, y = 0, w = 0, h = 0;
    GetBounds(x, y, w, h);
    context.SetRGB(0, 0, 1);
    context.SetLineWidth(0);
    context.FrameRect(x, y, x + w, y + h);
    const double points[8][2] = {{x, y},         {x + w, y},     {x, y + h},         {x + w, y + h},
                                 {x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h / 2}};
    for (const auto& p : points) {
        context.SetLineWidth(0);
        context.SetRGB(1, 1, 1);
        context.FillRect(p[0] - 3, p[1] - 3, 6, 6);
        context.SetRGB(0, 0, 0);
        context.FrameRect(p[0] - 3, p[1] - 3, p[0] + 3, p[1] + 3);
    }
}

bool TernAutotagRegionShape::HitTest(double px, double py, int32_t& handle)
{
    const double x = GetX(), y = GetY(), w = GetWidth(), h = GetHeight();
    const double points[8][2] = {{x, y},         {x + w / 2, y},     {x + w, y},         {x, y + h / 2},
                                 {x + w, y + h / 2}, {x, y + h}, {x + w / 2, y + h}, {x + w, y + h}};
    // Handles are tried before the body, so a point near a corner gives that corner and not 9.
    // Where the handles of a small region overlap, the lowest number wins.
    for (int32_t i = 0; i < 8; ++i) {
        if (px >= points[i][0] - 6 && px <= points[i][0] + 6 && py >= points[i][1] - 6 && py <= points[i][1] + 6) {
            handle = i + 1;
            return true;
        }
    }
    if (px >= x && px <= x + w && py >= y && py <= y + h) {
        handle = 9;
        return true;
    }
    handle = 0;
    return false;
}
