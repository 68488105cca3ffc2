// The adverts' display (kind 9): eleven columns and one more per advert aux-data
// definition of the list's configuration (its extra id); an advert's aux-data cells show
// the values of its own configuration's definitions at those positions, and two adverts
// compare there only when they share the configuration and both have a value. Its menu
// is empty.
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayAd : public TernItemDisplay {
public:
    static constexpr int kFixedColumns = 11;

    int GetColumnCount(int32_t extraId) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    int GetColumnWidth(int column, int32_t extraId) const override;
    juce::String GetDragDescription(OvItemsList& source) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;
};
