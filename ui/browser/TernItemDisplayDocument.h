// The documents' display (kind 7): four columns (name, id, version, checked out) with
// the libraries' widths, and the document menu (TernMenuActionDocument).
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayDocument : public TernItemDisplay {
public:
    int GetColumnCount(int32_t extraId) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    int GetColumnWidth(int column, int32_t extraId) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;
};
