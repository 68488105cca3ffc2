// One cell of an autotag region: the region split into `cell count` equal columns
// (vertical) or rows, cell i counted from the left or the top. Built by the autotag
// engine and the drawing code, never stored.
#pragma once
#include <cstdint>

class TernAutotagRegionShape;

class TernAutotagRegion {
public:
    // Cell `index` of `shape`, whose cell count callers keep positive.
    TernAutotagRegion(TernAutotagRegionShape* shape, uint32_t index, bool vertical);

    TernAutotagRegionShape* GetShape() const { return mShape; }
    int32_t GetOrder() const { return mOrder; }
    uint32_t GetIndex() const { return mIndex; }
    bool IsVertical() const { return mVertical; }
    double GetX() const { return mX; }
    double GetY() const { return mY; }
    double GetWidth() const { return mWidth; }
    double GetHeight() const { return mHeight; }

private:
    TernAutotagRegionShape* mShape;
    int32_t mOrder;
    uint32_t mIndex;
    double mX = 0;
    double mY = 0;
    double mWidth = 0;
    double mHeight = 0;
    bool mVertical;
};
