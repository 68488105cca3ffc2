// Where a combo box's popup window goes and how its rows scroll: the arithmetic of
// TernComboWindow, kept apart from the window so that it runs without a display.
//
// Coordinates: the target, the displays and the window position are in screen
// coordinates; rows are in the window's own. The "window position" is where the window
// would be with all its rows; its actual bounds are the position fitted to the rows left
// once scrolled (Fit). Message thread only, like the window.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

class TernComboGeometry {
public:
    // The whole area of the display that holds a point.
    using DisplayAt = std::function<juce::Rectangle<int>(juce::Point<int>)>;

    // Height of each scroll zone at the window's top and bottom; rows are brought into
    // view only in windows taller than four of them.
    static constexpr int kScrollZone = 24;

    // `rowHeights`: one per row, in order; `border`: the look-and-feel's popup border.
    TernComboGeometry(std::vector<int> rowHeights, int border, DisplayAt displayAt);

    // Places the window under `target` (or over it when there is clearly more room above),
    // at least as wide as the target, on the display holding the target's centre, no
    // taller than that display less 24 (the rest scrolls). Resets the scroll offset.
    void Place(juce::Rectangle<int> target, int standardRowHeight, int widestRow);

    // Moves the window, then the rows, so that `row` shows at `wantedY` (window
    // coordinates); a negative `wantedY` only brings a row that is not wholly inside into
    // view, 24 px from an edge. Only for windows taller than 96 px. Call Fit after it.
    void BringRowIntoView(int row, int wantedY);

    // Scrolls by `delta` px (negative: up), within the content; false when nothing moved.
    // Fits the window.
    bool Scroll(int delta);

    // The actual bounds: the position, its top moved down by a negative offset, its
    // height cut to the rows left below a positive one (and the borders).
    void Fit();

    bool CanScroll() const { return mOffset != 0 || mNeedsToScroll; }
    bool TopZoneActive() const { return mOffset > 0; }
    bool BottomZoneActive() const { return CanScroll() && mOffset < mContentHeight - mPosition.getHeight(); }

    juce::Rectangle<int> Position() const { return mPosition; }
    juce::Rectangle<int> Bounds() const { return mBounds; }
    int Offset() const { return mOffset; }
    int ContentHeight() const { return mContentHeight; }
    bool NeedsToScroll() const { return mNeedsToScroll; }
    // True when Place put the window under the target.
    bool IsUnder() const { return mUnder; }
    int RowCount() const { return static_cast<int>(mRowHeights.size()); }
    int RowHeight(int row) const { return mRowHeights[static_cast<size_t>(row)]; }
    // A row's bounds in the window (the column's width, the row's height).
    juce::Rectangle<int> RowBounds(int row) const;
    // The row at `y` in window coordinates, -1 when none.
    int RowAt(int y) const;

private:
    std::vector<int> mRowHeights;
    int mBorder;
    DisplayAt mDisplayAt;
    juce::Rectangle<int> mPosition, mBounds;
    int mOffset = 0, mContentHeight = 0, mWidth = 0;
    bool mNeedsToScroll = false, mUnder = true;
};
