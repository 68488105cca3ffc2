// The pages' display (kind 5): a table of fourteen columns with their widths, the stage
// cell in the stage's colour, and rows reordered by a drag while sorted by "Tern number"
// when the first selected page allows it (privilege 35). Its menu is empty.
#pragma once
#include "TernTableDisplay.h"

class TernItemDisplayPage : public TernTableDisplay {
public:
    TernItemDisplayPage();
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const override;
    bool CanReorder(int sortColumn, const TernItemList& selected) const override;
};
