// The publication instances' display (kind 3): four columns, the kind icon and a drag
// description that no list of the browser welcomes. Its menu is empty.
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayInstPub : public TernItemDisplay {
public:
    int GetColumnCount(int32_t extraId) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::Image GetItemIcon(TernItem* item) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    int GetColumnWidth(int column, int32_t extraId) const override;
    juce::String GetDragDescription(OvItemsList& source) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;
};
