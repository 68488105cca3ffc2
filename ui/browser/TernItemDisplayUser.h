// The users' display (kind 13): name and id, the kind icon; a right click opens nothing.
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayUser : public TernItemDisplay {
public:
    int GetColumnCount(int32_t extraId) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::Image GetItemIcon(TernItem* item) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
};
