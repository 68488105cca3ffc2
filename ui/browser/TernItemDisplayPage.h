// The pages' display (kind 5): fourteen columns with their widths, the stage cell in the
// stage's colour, and rows reordered by a drag while sorted by "Tern number" when the
// first selected page allows it (privilege 35). Its menu is empty.
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayPage : public TernItemDisplay {
public:
    int GetColumnCount(int32_t extraId) const override;
    juce::Colour GetCellBackgroundColour(TernItem* item, int column) const override;
    juce::Colour GetCellTextColour(TernItem* item, int column) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::Image GetItemIcon(TernItem* item) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    int GetColumnWidth(int column, int32_t extraId) const override;
    juce::String GetDragDescription(OvItemsList& source) const override;
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    bool CanReorder(int sortColumn, const TernItemList& selected) const override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;
};
