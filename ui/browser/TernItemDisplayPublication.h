// The publications' display (kind 1): name and id, the kind icon; its menu is empty.
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayPublication : public TernItemDisplay {
public:
    int GetColumnCount(int32_t extraId) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::Image GetItemIcon(TernItem* item) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;

    // Name and id of an item of `kind`, shared with the users' display.
    static juce::String NameOrIdText(TernItem* item, int32_t kind, int column);
    static int CompareNameOrId(TernItem* a, TernItem* b, int32_t kind, int column);
    static juce::String NameOrIdTitle(int column);
};
