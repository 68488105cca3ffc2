/*
 * Arranges palettes as tabs in slots in columns, and works out their frames on request from the
 * sizes and the area, so no positions are stored. Adding a palette picks its slot; later size
 * changes leave it there until a new area docks everything again. Slots and columns left empty are
 * removed at once, which lets the other code index a slot's front tab and the last slot without
 * checks.
 */
#include "ui/PaletteDock.h"

#include <algorithm>

namespace host {

void PaletteDock::SetArea(const PMRect& area, double gap)
{
    if (area == mArea && gap == mGap) return;
    mArea = area;
    mGap = gap;
    // The palettes are docked again in their order; the front tabs stay in front.
    std::vector<Tab> tabs;
    // Collected first, because each Add below makes its palette the front tab. If two former front
    // tabs land in one slot, the later one ends in front.
    std::vector<WidgetID> fronts;
    for (const Column& c : mColumns)
        for (const Slot& s : c) {
            tabs.insert(tabs.end(), s.tabs.begin(), s.tabs.end());
            fronts.push_back(s.tabs[s.front].id);
        }
    mColumns.clear();
    for (const Tab& t : tabs) Add(t.id, t.size);
    for (WidgetID id : fronts) BringToFront(id);
}

double PaletteDock::SlotHeight(const Slot& s)
{
    double h = 0;
    for (const Tab& t : s.tabs) h = std::max(h, t.size.y);
    return h;
}

double PaletteDock::SlotWidth(const Slot& s)
{
    double w = 0;
    for (const Tab& t : s.tabs) w = std::max(w, t.size.x);
    return w;
}

double PaletteDock::ColumnHeight(const Column& c) const
{
    double h = 0;
    for (const Slot& s : c) h += SlotHeight(s);
    // One gap fewer than slots: heights 200 and 300 with gap 10 give 510. The empty case is kept
    // apart because size() - 1 would wrap around.
    return c.empty() ? 0 : h + mGap * static_cast<double>(c.size() - 1);
}

double PaletteDock::ColumnWidth(const Column& c)
{
    double w = 0;
    for (const Slot& s : c) w = std::max(w, SlotWidth(s));
    return w;
}

// The outputs are set only when it returns true. An id occurs at most once, as Add removes it
// first.
bool PaletteDock::Find(WidgetID id, size_t* column, size_t* slot, size_t* tab) const
{
    for (size_t c = 0; c < mColumns.size(); ++c)
        for (size_t s = 0; s < mColumns[c].size(); ++s)
            for (size_t t = 0; t < mColumns[c][s].tabs.size(); ++t)
                if (mColumns[c][s].tabs[t].id == id) {
                    *column = c;
                    *slot = s;
                    *tab = t;
                    return true;
                }
    return false;
}

void PaletteDock::Add(WidgetID id, PMPoint size)
{
    // Adding a docked palette again moves it, and its old place counts as free.
    Remove(id);
    // With room 600 and gap 10, a column of height 510 still takes a palette 80 high (510 + 10 +
    // 80 = 600), but not one 81 high.
    const double room = mArea.Height();
    for (Column& c : mColumns)
        if (ColumnHeight(c) + (c.empty() ? 0 : mGap) + size.y <= room) {
            c.push_back({{{id, size}}});
            return;
        }
    // Height is not checked here, so a palette taller than the area still gets a column.
    if (mColumns.size() < kMaxColumns) {
        mColumns.push_back({Slot{{{id, size}}}});
        return;
    }
    // A tab adds height only where it is taller than its slot, so the column is measured with the
    // slot at its new height.
    for (Column& c : mColumns)
        for (Slot& s : c)
            if (ColumnHeight(c) - SlotHeight(s) + std::max(SlotHeight(s), size.y) <= room) {
                s.tabs.push_back({id, size});
                s.front = s.tabs.size() - 1;
                return;
            }
    // Nothing fits, but kMaxColumns columns exist by now, so there is a last slot to join.
    Slot& last = mColumns.back().back();
    last.tabs.push_back({id, size});
    last.front = last.tabs.size() - 1;
}

void PaletteDock::Remove(WidgetID id)
{
    size_t c, s, t;
    if (!Find(id, &c, &s, &t)) return;
    Slot& slot = mColumns[c][s];
    auto& tabs = slot.tabs;
    tabs.erase(tabs.begin() + static_cast<long>(t));
    // The index follows the front tab: with front 2, removing tab 0 makes it 1.
    if (slot.front == t)
        slot.front = 0;
    else if (slot.front > t)
        --slot.front;
    // After this erase `slot` and `tabs` are no longer valid, so the column is looked up again.
    if (tabs.empty()) mColumns[c].erase(mColumns[c].begin() + static_cast<long>(s));
    if (mColumns[c].empty()) mColumns.erase(mColumns.begin() + static_cast<long>(c));
}

void PaletteDock::SetSize(WidgetID id, PMPoint size)
{
    size_t c, s, t;
    if (Find(id, &c, &s, &t)) mColumns[c][s].tabs[t].size = size;
}

void PaletteDock::BringToFront(WidgetID id)
{
    size_t c, s, t;
    if (Find(id, &c, &s, &t)) mColumns[c][s].front = t;
}

bool PaletteDock::Contains(WidgetID id) const
{
    size_t c, s, t;
    return Find(id, &c, &s, &t);
}

bool PaletteDock::IsFront(WidgetID id) const
{
    size_t c, s, t;
    return Find(id, &c, &s, &t) && mColumns[c][s].front == t;
}

std::vector<WidgetID> PaletteDock::TabsOf(WidgetID id) const
{
    size_t c, s, t;
    std::vector<WidgetID> ids;
    if (Find(id, &c, &s, &t))
        for (const Tab& tab : mColumns[c][s].tabs) ids.push_back(tab.id);
    return ids;
}

PMRect PaletteDock::FrameOf(WidgetID id) const
{
    size_t c, s, t;
    if (!Find(id, &c, &s, &t)) return {};
    // With the right edge at 1280, a first column 200 wide and gap 10, the second column's right
    // edge is 1070.
    double right = mArea.right;
    for (size_t i = 0; i < c; ++i) right -= ColumnWidth(mColumns[i]) + mGap;
    double top = mArea.top;
    for (size_t i = 0; i < s; ++i) top += SlotHeight(mColumns[c][i]) + mGap;
    const Slot& slot = mColumns[c][s];
    // A slot 300 high at 800 in an area ending at 1024 moves up to 724, and may then overlap the
    // slot above.
    top = std::max(mArea.top, std::min(top, mArea.bottom - SlotHeight(slot)));
    // Uses the slot's width, not the tab's, so that all its tabs share one top left.
    const double left = right - SlotWidth(slot);
    const PMPoint size = slot.tabs[t].size;
    return {left, top, left + size.x, top + size.y};
}

double PaletteDock::Left() const
{
    double left = mArea.right;
    for (const Column& c : mColumns) left -= ColumnWidth(c) + mGap;
    // The loop took off a gap for each column, one too many: 1280 - 210 - 250 + 10 = 830 for
    // widths 200 and 240.
    return mColumns.empty() ? left : left + mGap;
}

} // namespace host
