// The function objects' display (kind 4): a table of four columns, the marked icon
// while record field 33 is set, and rows reordered by a drag while sorted by
// "ContentsSequence" (one selected, privilege 1116). Its menu is empty.
#pragma once
#include "TernTableDisplay.h"

class TernItemDisplayObjFunc : public TernTableDisplay {
public:
    TernItemDisplayObjFunc();
    juce::Image GetItemIcon(TernItem* item) const override;
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const override;
    bool CanReorder(int sortColumn, const TernItemList& selected) const override;
};
