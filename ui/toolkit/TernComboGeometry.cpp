/*
 * Works out a popup's screen rectangle and its rows' offsets as plain arithmetic. Place must run
 * first: it sets the position and zeroes the offset. BringRowIntoView and Scroll then change
 * position and offset, and Fit derives the bounds from both. RowBounds and RowAt measure from
 * those bounds, so they are right only after a Fit.
 */
#include "TernComboGeometry.h"

#include <algorithm>
#include <numeric>

TernComboGeometry::TernComboGeometry(std::vector<int> rowHeights, int border, DisplayAt displayAt)
    : mRowHeights(std::move(rowHeights)), mBorder(border), mDisplayAt(std::move(displayAt))
{
    mContentHeight = std::accumulate(mRowHeights.begin(), mRowHeights.end(), 0);
}

void TernComboGeometry::Place(juce::Rectangle<int> target, int standardRowHeight, int widestRow)
{
    const juce::Rectangle<int> area = mDisplayAt(target.getCentre());
    mOffset = 0;
    mWidth = std::max(target.getWidth(), std::min(area.getWidth() - 24, std::max(standardRowHeight, widestRow)));
    const int visible = std::min(area.getHeight() - 24, mContentHeight);
    mNeedsToScroll = mContentHeight > visible;
    const int height = visible + 2 * mBorder;

    const int spaceUnder = area.getBottom() - target.getBottom();
    const int spaceOver = target.getY() - area.getY();
    // Under wins if more than 30 px stay spare there or if it has at least as much room as over.
    // With 156 px under, 900 over and a height of 200, both 200 < 126 and 156 >= 900 fail, so the
    // window goes over.
    mUnder = height < spaceUnder - 30 || spaceUnder >= spaceOver;
    int y = mUnder ? target.getBottom() : target.getY() - height;
    const int x = std::max(area.getX() + 1, std::min(area.getRight() - mWidth - 6, target.getX()));
    y = std::max(area.getY() + 1, std::min(area.getBottom() - height - 6, y));
    mPosition = {x, y, mWidth, height};
    mBounds = mPosition;
}

juce::Rectangle<int> TernComboGeometry::RowBounds(int row) const
{
    // A negative offset has moved the bounds' top down by the same amount, so the two cancel: at
    // offset -10 and border 2, -10 + 2 + 10 starts row 0 at 2.
    int y = (mPosition.getY() - mBounds.getY()) + mBorder - mOffset;
    for (int i = 0; i < row; ++i) y += mRowHeights[static_cast<size_t>(i)];
    return {0, y, mWidth, mRowHeights[static_cast<size_t>(row)]};
}

int TernComboGeometry::RowAt(int y) const
{
    int top = (mPosition.getY() - mBounds.getY()) + mBorder - mOffset;
    for (int i = 0; i < RowCount(); ++i) {
        const int bottom = top + mRowHeights[static_cast<size_t>(i)];
        if (y >= top && y < bottom) return i;
        top = bottom;
    }
    return -1;
}

void TernComboGeometry::BringRowIntoView(int row, int wantedY)
{
    if (row < 0 || row >= RowCount() || mPosition.getHeight() <= 4 * kScrollZone) return;
    const juce::Rectangle<int> r = RowBounds(row);
    if (wantedY <= 0 && r.getY() >= 0 && r.getBottom() <= mPosition.getHeight()) return;
    if (wantedY < 0)
        wantedY = juce::jlimit(kScrollZone, std::max(kScrollZone, mPosition.getHeight() - r.getHeight() - kScrollZone),
                               r.getY());
    const juce::Rectangle<int> area = mDisplayAt(mPosition.getPosition());
    int delta = wantedY - r.getY();
    // Shrinking first keeps the upper limit below from falling under the lower one, which jlimit
    // needs.
    mPosition.setSize(std::min(mPosition.getWidth(), area.getWidth()), std::min(mPosition.getHeight(), area.getHeight()));
    const int newY = juce::jlimit(area.getY(), area.getBottom() - mPosition.getHeight(), mPosition.getY() + delta);
    delta -= newY - mPosition.getY();
    // The window takes what the display allows and the offset the rest: a shift of -50 with 20 px
    // free above moves the window 20 and adds 30 to the offset.
    mOffset -= delta;
    mPosition.setY(newY);
}

bool TernComboGeometry::Scroll(int delta)
{
    const int before = mOffset;
    if (!CanScroll()) {
        mOffset = 0;
    } else if (delta < 0 && mOffset > 0) {
        mOffset = std::max(0, mOffset + delta);
    } else if (delta > 0 && BottomZoneActive()) {
        // With content 500, height 300 and border 2 the offset stops at 202, where the last row
        // ends on the window's bottom edge.
        mOffset = std::min(mOffset + delta, mContentHeight - mPosition.getHeight() + mBorder);
    }
    Fit();
    return mOffset != before;
}

void TernComboGeometry::Fit()
{
    juce::Rectangle<int> r = mPosition;
    if (mOffset < 0) {
        r = r.withTop(std::min(r.getBottom(), r.getY() - mOffset));
    } else if (mOffset > 0 && mContentHeight - mOffset + 2 * mBorder < r.getHeight()) {
        // The rows left below the offset, with the border under the last one.
        r.setHeight(std::max(0, mContentHeight - mOffset + 2 * mBorder));
    }
    mBounds = r;
}
