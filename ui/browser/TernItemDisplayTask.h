// The tasks' display (kind 12): ten columns, the italic 12-point font of a task without
// receptor user, and the task drag: welcome in a task list other than the source whose
// context id (the user whose tasks it shows) is neither 0 nor the task's receptor. The
// dragged task is the source list's first selected item. Its menu is empty.
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayTask : public TernItemDisplay {
public:
    int GetColumnCount(int32_t extraId) const override;
    juce::Font GetCellFont(TernItem* item, int column) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::Image GetItemIcon(TernItem* item) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    juce::String GetDragDescription(OvItemsList& source) const override;
    // Whatever the answer, the target's drop mark follows it.
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;
};
