// The libraries' display (kind 8): four columns (name, id, version, holder) and the
// library menu (TernMenuActionLibrary).
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayLibrary : public TernItemDisplay {
public:
    int GetColumnCount(int32_t extraId) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    int GetColumnWidth(int column, int32_t extraId) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;
};
