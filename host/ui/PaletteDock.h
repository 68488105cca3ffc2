// The dock at the main window's right edge: palettes stand in columns, the first at the
// right edge of the dock's area and each next one left of the one before, `gap` apart; a
// column is as wide as its widest palette, its palettes right-aligned in it. A column is a
// stack of slots from the area's top down, `gap` apart; a slot holds one palette, or
// several as tabs of one frame, of which only the front one shows (all at the slot's top
// left; the slot is as tall as its tallest tab).
// A palette added goes below the last slot of the first column where it fits (the column
// staying inside the area); else into a new column while there are fewer than kMaxColumns;
// else it joins, as a tab, the first slot where the column then still fits; else the last
// slot. Tabs keep the order they were added in; an added palette is the front tab of its
// slot, and when the front one goes the first one left is. A column left empty goes, and the
// columns left of it move right. A new area docks the palettes again in their order, the
// front tabs staying in front. Sizes are whole frames (title strip included).
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"

#include <vector>

namespace host {

class PaletteDock {
public:
    static constexpr int kMaxColumns = 2;

    void SetArea(const PMRect& area, double gap);
    const PMRect& Area() const { return mArea; }

    void Add(WidgetID id, PMPoint size);
    void Remove(WidgetID id);
    void SetSize(WidgetID id, PMPoint size);
    // Makes `id` the front tab of its slot.
    void BringToFront(WidgetID id);

    bool Contains(WidgetID id) const;
    bool IsFront(WidgetID id) const;
    // The palettes of `id`'s slot in tab order (just `id` when it stands alone); empty when
    // it is not docked.
    std::vector<WidgetID> TabsOf(WidgetID id) const;
    // Where `id`'s frame stands (global coordinates); empty when it is not docked. A slot
    // that does not fit below the area's bottom is moved up, never above the area's top.
    PMRect FrameOf(WidgetID id) const;
    // The left edge of the leftmost column; the area's right edge when the dock is empty.
    double Left() const;

private:
    struct Tab {
        WidgetID id;
        PMPoint size;
    };
    struct Slot {
        std::vector<Tab> tabs;
        size_t front = 0;
    };
    using Column = std::vector<Slot>;

    static double SlotHeight(const Slot& s);
    static double SlotWidth(const Slot& s);
    double ColumnHeight(const Column& c) const;
    static double ColumnWidth(const Column& c);
    bool Find(WidgetID id, size_t* column, size_t* slot, size_t* tab) const;

    PMRect mArea;
    double mGap = 10;
    std::vector<Column> mColumns;
};

} // namespace host
