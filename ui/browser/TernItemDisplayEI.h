// The EIs' display (kind 6): twelve columns, the stage cell in the stage's colour, the
// checked-out icon while the layout or the content is checked out, rows reordered by a
// drag while sorted by "Contents sequence" (one EI selected, privilege 1116), and the
// EI menu (TernMenuActionEI).
#pragma once
#include "TernItemDisplay.h"

class TernItemDisplayEI : public TernItemDisplay {
public:
    static constexpr int kContentsSequence = 10;

    int GetColumnCount(int32_t extraId) const override;
    juce::Colour GetCellBackgroundColour(TernItem* item, int column) const override;
    juce::Colour GetCellTextColour(TernItem* item, int column) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    juce::Image GetItemIcon(TernItem* item) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    juce::String GetDragDescription(OvItemsList& source) const override;
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    bool CanReorder(int sortColumn, const TernItemList& selected) const override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;
};
