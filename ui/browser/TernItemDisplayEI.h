// The EIs' display (kind 6): a table of twelve columns, the stage cell in the stage's
// colour, the checked-out icon while the layout or the content is checked out, rows
// reordered by a drag while sorted by "Contents sequence" (one EI selected, privilege
// 1116), and the EI menu (TernMenuActionEI).
#pragma once
#include "TernTableDisplay.h"

class TernItemDisplayEI : public TernTableDisplay {
public:
    static constexpr int kContentsSequence = 10;

    TernItemDisplayEI();
    juce::Image GetItemIcon(TernItem* item) const override;
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const override;
    bool CanReorder(int sortColumn, const TernItemList& selected) const override;
};
