// The tasks' display (kind 12): a table of ten columns, the italic 12-point font of a
// task without receptor user, and the task drag: welcome in a task list other than the
// source whose context id (the user whose tasks it shows) is neither 0 nor the task's
// receptor. The dragged task is the source list's first selected item. Its menu is empty.
#pragma once
#include "TernTableDisplay.h"

class TernItemDisplayTask : public TernTableDisplay {
public:
    TernItemDisplayTask();
    juce::Font GetCellFont(TernItem* item, int column) const override;
    juce::String GetDragDescription(OvItemsList& source) const override;
    // Whatever the answer, the target's drop mark follows it.
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const override;
};
