/*
 * Answers an items list's questions about adverts, reading values from the item at call time and
 * storing none. Columns 0 to 10 are handled by switches; later ones go through Definition, which
 * turns a column into a position among a configuration's aux-data definitions. The column count
 * and titles take the configuration from the list's extra id, while cell text and comparison take
 * it from the advert itself, so a title and the cell below it can come from different
 * configurations. The static display files itself at load, and its menu methods each build a
 * short-lived action.
 */
#include "TernItemDisplayAd.h"

#include "TernCEManager.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"

using namespace terndisplay;

namespace {

const TernItemPublicity* AsAd(const TernItem* item)
{
    return tern::dyn_cast<TernItemPublicity>(item);
}

ColumnTitles& AdTitles()
{
    // The order here must match the cases in GetCellText and CompareItems, and the number of
    // titles must equal kFixedColumns, because column 11 is already read as the first aux-data
    // column.
    static ColumnTitles titles({L"ID", L"Code", L"Horizontal Unit", L"Width", L"Vertical Unit", L"Height", L"File",
                                L"Observations", L"Folio", L"Color", L"Odd Even"});
    return titles;
}

// The aux-data definition behind column `column` for configuration `ceId`; null past them.
const TernDefAuxData* Definition(int32_t ceId, int column)
{
    const std::vector<TernDefAuxData>& definitions = TernCEManager::Instance().GetDefAuxDataPublicity(ceId);
    // Column 11 gives index 0, the first definition, and column 13 gives index 2. A fixed column
    // gives a negative index and so ends in null.
    const int index = column - TernItemDisplayAd::kFixedColumns;
    // The pointer refers to an element of the vector obtained from the manager, so callers use it
    // at once and do not keep it.
    return index >= 0 && index < static_cast<int>(definitions.size()) ? &definitions[static_cast<size_t>(index)]
                                                                       : nullptr;
}

TernItemDisplayAd gAdDisplay;
// Must stay below gAdDisplay: statics in one source file are constructed in order, and this one
// files the display's address.
const TernItemDisplayFiling gAdFiling(kObjAd, gAdDisplay);

} // namespace

int TernItemDisplayAd::GetColumnCount(int32_t extraId) const
{
    return kFixedColumns + static_cast<int>(TernCEManager::Instance().GetDefAuxDataPublicity(extraId).size());
}

juce::String TernItemDisplayAd::GetColumnTitle(int column, int32_t extraId) const
{
    if (column < kFixedColumns)
        return AdTitles().Get(column);
    const TernDefAuxData* definition = Definition(extraId, column);
    return definition ? juce::String(definition->GetName().c_str()) : juce::String();
}

int TernItemDisplayAd::GetColumnWidth(int column, int32_t) const
{
    switch (column) {
    case 1: return 80;
    case 6: return 160;
    case 7: return 300;
    // Covers the aux-data columns as well as the narrow fixed ones.
    default: return 60;
    }
}

juce::String TernItemDisplayAd::GetCellText(TernItem* item, int column) const
{
    const TernItemPublicity* ad = AsAd(item);
    if (!ad)
        return {};
    switch (column) {
    case 0: return Number(ad->GetId());
    case 1: return ad->GetCode().c_str();
    case 2: return Number(ad->GetHUnit());
    case 3: return Number(ad->GetWidth());
    case 4: return Number(ad->GetVUnit());
    case 5: return Number(ad->GetHeight());
    case 6: return ad->GetFile().c_str();
    case 7: return ad->GetSecondaryText().c_str();
    case 8: return Number(ad->GetFolio());
    case 9: return Number(ad->GetColor());
    case 10: return Number(ad->GetOddEven());
    default: break;
    }
    // Reached for columns past the fixed ones. The definition is tested before its id is used, so
    // a column beyond this advert's definitions, or one without a value, gives an empty cell.
    const TernDefAuxData* definition = Definition(ad->GetCEId(), column);
    TernItemPublicity::AuxValue value;
    return definition && ad->GetAuxValue(definition->GetAuxDataId(), value) ? juce::String(value.GetValue().c_str())
                                                                            : juce::String();
}

int TernItemDisplayAd::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemPublicity *x = AsAd(a), *y = AsAd(b);
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareNumbers(x->GetId(), y->GetId());
    case 1: return CompareTexts(x->GetCode(), y->GetCode());
    case 2: return CompareNumbers(x->GetHUnit(), y->GetHUnit());
    case 3: return CompareNumbers(x->GetWidth(), y->GetWidth());
    case 4: return CompareNumbers(x->GetVUnit(), y->GetVUnit());
    case 5: return CompareNumbers(x->GetHeight(), y->GetHeight());
    case 6: return CompareTexts(x->GetFile(), y->GetFile());
    case 7: return CompareTexts(x->GetSecondaryText(), y->GetSecondaryText());
    case 8: return CompareNumbers(x->GetFolio(), y->GetFolio());
    case 9: return CompareNumbers(x->GetColor(), y->GetColor());
    case 10: return CompareNumbers(x->GetOddEven(), y->GetOddEven());
    default: break;
    }
    // The same column can stand for different definitions in two configurations, so their values
    // are not comparable.
    if (x->GetCEId() != y->GetCEId())
        return 0;
    const TernDefAuxData* definition = Definition(x->GetCEId(), column);
    TernItemPublicity::AuxValue first, second;
    if (!definition || !x->GetAuxValue(definition->GetAuxDataId(), first) ||
        !y->GetAuxValue(definition->GetAuxDataId(), second))
        return 0;
    // The value type does the comparing here, not the text that GetCellText shows.
    return first.Compare(second);
}

juce::String TernItemDisplayAd::GetDragDescription(OvItemsList& source) const
{
    return DragDescription(source, "publicity_OvItemsList", 0);
}

void TernItemDisplayAd::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionPublicity action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayAd::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    // A new action is needed because the one in ShowPopupMenu is destroyed when that method
    // returns, and a delayed command runs later than that.
    TernMenuActionPublicity action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
