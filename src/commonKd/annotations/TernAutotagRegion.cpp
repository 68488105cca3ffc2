/*
 * Works out the rectangle of one cell by dividing the region's stored width or height by its cell
 * count.
 */
#include "annotations/TernAutotagRegion.h"

#include "annotations/TernAutotagRegionShape.h"

TernAutotagRegion::TernAutotagRegion(TernAutotagRegionShape* shape, uint32_t index, bool vertical)
    : mShape(shape), mOrder(shape->GetOrder()), mIndex(index), mVertical(vertical)
{
    const double count = static_cast<double>(shape->GetCellCount());
    // A region at x 100 that is 300 wide with 3 columns gives cell 2 a width of 100 and x 300.
    if (vertical) {
        mWidth = shape->GetWidth() / count;
        mHeight = shape->GetHeight();
        mX = shape->GetX() + index * mWidth;
        mY = shape->GetY();
    } else {
        mWidth = shape->GetWidth();
        mHeight = shape->GetHeight() / count;
        mX = shape->GetX();
        mY = shape->GetY() + index * mHeight;
    }
}
