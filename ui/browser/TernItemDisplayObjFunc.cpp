#include "TernItemDisplayObjFunc.h"

#include "OvEmbeddedIcons.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"
#include "TernPrivileges.h"

using namespace terndisplay;

namespace {

const TernItemObjFunc* AsObjFunc(const TernItem* item)
{
    return item && item->GetKind() == kObjObjFunc ? dynamic_cast<const TernItemObjFunc*>(item) : nullptr;
}

ColumnTitles& ObjFuncTitles()
{
    static ColumnTitles titles({L"Name", L"ID", L"Publication instance", L"ContentsSequence"});
    return titles;
}

TernItemDisplayObjFunc gObjFuncDisplay;
const TernItemDisplayFiling gObjFuncFiling(kObjObjFunc, gObjFuncDisplay);

} // namespace

int TernItemDisplayObjFunc::GetColumnCount(int32_t) const { return ObjFuncTitles().Count(); }

juce::String TernItemDisplayObjFunc::GetColumnTitle(int column, int32_t) const { return ObjFuncTitles().Get(column); }

int TernItemDisplayObjFunc::GetColumnWidth(int column, int32_t) const { return column == 0 || column == 2 ? 200 : 0; }

juce::String TernItemDisplayObjFunc::GetCellText(TernItem* item, int column) const
{
    const TernItemObjFunc* f = AsObjFunc(item);
    if (!f)
        return {};
    switch (column) {
    case 0: return f->GetName().c_str();
    case 1: return Number(f->GetId());
    case 2: return f->GetPubInstance().c_str();
    case 3: return Number(f->GetContentsSequence());
    default: return {};
    }
}

int TernItemDisplayObjFunc::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemObjFunc *x = AsObjFunc(a), *y = AsObjFunc(b);
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareTexts(x->GetName(), y->GetName());
    case 1: return CompareNumbers(x->GetId(), y->GetId());
    case 2: return CompareTexts(x->GetPubInstance(), y->GetPubInstance());
    case 3: return CompareNumbers(x->GetContentsSequence(), y->GetContentsSequence());
    default: return 0;
    }
}

juce::Image TernItemDisplayObjFunc::GetItemIcon(TernItem* item) const
{
    const TernItemObjFunc* f = AsObjFunc(item);
    return f && f->GetField33() != 0 ? GetObjFuncMarkedIcon() : GetKindIcon(kObjObjFunc);
}

juce::String TernItemDisplayObjFunc::GetDragDescription(OvItemsList& source) const
{
    return DragDescription(source, "objfunc_OvItemsList", 0);
}

bool TernItemDisplayObjFunc::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                                OvItemsList& target) const
{
    return WelcomesReorderDrag(details, target, "objfunc_OvItemsList", kObjObjFunc);
}

bool TernItemDisplayObjFunc::CanReorder(int sortColumn, const TernItemList& selected) const
{
    if (sortColumn != 3 || selected.size() != 1)
        return false;
    const TernItemObjFunc* f = AsObjFunc(selected.front());
    return f && TernPrivileges::Instance().HasPrivilege(1116, f->GetCEId(), f->GetField9());
}

void TernItemDisplayObjFunc::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionObjFunc action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayObjFunc::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    TernMenuActionObjFunc action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
