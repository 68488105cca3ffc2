#include "TernTableHeader.h"

#include <cstdlib>

void TernTableHeader::Install(juce::TableListBox& table) { table.setHeader(std::make_unique<TernTableHeader>()); }

void TernTableHeader::mouseDrag(const juce::MouseEvent& e)
{
    // A press held still is no drag yet, however long it lasts.
    if (!e.source.hasMovedSignificantlySincePressed()) return;
    juce::TableHeaderComponent::mouseDrag(e);
}

void TernTableHeader::mouseUp(const juce::MouseEvent& e)
{
    juce::TableHeaderComponent::mouseUp(e);
    // The base clicks only a short press; a long one that never moved is a click too.
    const bool heldStill = e.mouseWasDraggedSinceMouseDown() && !e.source.hasMovedSignificantlySincePressed();
    if (!heldStill || e.mods.isPopupMenu() || !reallyContains(e.getPosition(), true) || NearColumnEdge(e.x)) return;
    if (const int column = getColumnIdAtX(e.x); column != 0) columnClicked(column, e.mods);
}

bool TernTableHeader::NearColumnEdge(int x) const
{
    // The base's resize handle reaches 3 pixels either side of a column's right edge.
    constexpr int kHandle = 3;
    for (int i = 0, count = getNumColumns(true); i < count; ++i)
        if (std::abs(x - getColumnPosition(i).getRight()) <= kHandle) return true;
    return false;
}
