/*
 * Presents instance groups as six columns with one icon for all rows, and passes their menu to a
 * short-lived action. The column index alone links the titles to the cases in GetCellText and
 * CompareItems, so the three must keep the same order. Items that are not instance groups give
 * blank cells and compare as equal. The static display files itself at load.
 */
#include "TernItemDisplayInstGroup.h"

#include "OvEmbeddedIcons.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"

using namespace terndisplay;

namespace {

const TernItemInstanceGroup* AsGroup(const TernItem* item)
{
    return item && item->GetKind() == kObjInstanceGroup ? dynamic_cast<const TernItemInstanceGroup*>(item) : nullptr;
}

ColumnTitles& InstGroupTitles()
{
    // Built on first use, so a call made during load finds it ready. The column count comes from
    // this list, so a title added here appears as a column at once, blank until GetCellText has a
    // case for it.
    static ColumnTitles titles({L"Name", L"Date Init", L"Date End", L"Stage", L"Template", L"ID"});
    return titles;
}

TernItemDisplayInstGroup gInstGroupDisplay;
const TernItemDisplayFiling gInstGroupFiling(kObjInstanceGroup, gInstGroupDisplay);

} // namespace

int TernItemDisplayInstGroup::GetColumnCount(int32_t) const { return InstGroupTitles().Count(); }

juce::String TernItemDisplayInstGroup::GetColumnTitle(int column, int32_t) const { return InstGroupTitles().Get(column); }

juce::String TernItemDisplayInstGroup::GetCellText(TernItem* item, int column) const
{
    const TernItemInstanceGroup* group = AsGroup(item);
    if (!group)
        return {};
    switch (column) {
    case 0: return group->GetName().c_str();
    case 1: return DayText(group->GetWantedStart());
    case 2: return DayText(group->GetWantedEnd());
    // Shows the stage's id, not a name, and the comparison below orders by the same number.
    case 3: return Number(group->GetStageId());
    case 4: return Word(group->GetTemplate(), L"True", L"false");
    case 5: return Number(group->GetId());
    default: return {};
    }
}

int TernItemDisplayInstGroup::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemInstanceGroup *x = AsGroup(a), *y = AsGroup(b);
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareTexts(x->GetName(), y->GetName());
    // Compares the dates themselves, so the order does not depend on how DayText writes them.
    case 1: return CompareDays(x->GetWantedStart(), y->GetWantedStart());
    case 2: return CompareDays(x->GetWantedEnd(), y->GetWantedEnd());
    case 3: return CompareNumbers(x->GetStageId(), y->GetStageId());
    case 4: return CompareNumbers(x->GetTemplate(), y->GetTemplate());
    case 5: return CompareNumbers(x->GetId(), y->GetId());
    default: return 0;
    }
}

// The item is not looked at, so the icon is the same whatever is passed in, null included.
juce::Image TernItemDisplayInstGroup::GetItemIcon(TernItem*) const { return GetKindIcon(kObjInstanceGroup); }

void TernItemDisplayInstGroup::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionGroupInst action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayInstGroup::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    // The action from ShowPopupMenu no longer exists when a delayed command runs, so the command
    // gets its own.
    TernMenuActionGroupInst action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
