#include "TernItemDisplayEI.h"
#include "TernProtocol.h"

#include "OvEmbeddedIcons.h"
#include "TernCEManager.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuActionEI.h"
#include "TernPrivileges.h"

using namespace terndisplay;

namespace {

const TernItemEi* AsEi(const TernItem* item)
{
    return tern::dyn_cast<TernItemEi>(item);
}

ColumnTitles& EITitles()
{
    static ColumnTitles titles({L"Name", L"Type", L"Stage", L"Publication Instance", L"Checked out layout by",
                                L"Checked out content by", L"Last check in date", L"Created by", L"Creation date",
                                L"ID", L"Contents sequence", L"Page Indesign"});
    return titles;
}

std::wstring EiStageName(const TernItemEi& ei) { return TernCEManager::Instance().GetEiStageName(ei.GetCEId(), ei.GetStageId()); }

TernItemDisplayEI gEiDisplay;
const TernItemDisplayFiling gEiFiling(kObjEi, gEiDisplay);

} // namespace

int TernItemDisplayEI::GetColumnCount(int32_t) const { return EITitles().Count(); }

juce::String TernItemDisplayEI::GetColumnTitle(int column, int32_t) const { return EITitles().Get(column); }

juce::Colour TernItemDisplayEI::GetCellBackgroundColour(TernItem* item, int column) const
{
    const TernItemEi* ei = AsEi(item);
    return ei && column == 2 ? StageBackground(ei->GetField5()) : TernItemDisplay::GetCellBackgroundColour(item, column);
}

juce::Colour TernItemDisplayEI::GetCellTextColour(TernItem* item, int column) const
{
    const TernItemEi* ei = AsEi(item);
    return ei && column == 2 ? StageTextColour(ei->GetField5()) : TernItemDisplay::GetCellTextColour(item, column);
}

juce::String TernItemDisplayEI::GetCellText(TernItem* item, int column) const
{
    const TernItemEi* ei = AsEi(item);
    if (!ei)
        return {};
    switch (column) {
    case 0: return ei->GetName().c_str();
    case 1: return ei->GetTypeName().c_str();
    case 2: return EiStageName(*ei).c_str();
    case 3: return ei->GetPubInstance().c_str();
    case 4: return ei->GetCheckedoutBy().c_str();
    case 5: return ei->GetContentCheckedoutBy().c_str();
    case 6: return DateText(ei->GetLastCheckinDate(), L"%d/%m/%Y");
    case 7: return ei->GetCreatedBy().c_str();
    case 8: return DateText(ei->GetCreationDate(), L"%d/%m/%Y");
    case 9: return Number(ei->GetId());
    case 10: return Number(ei->GetContentsSequence());
    case 11: return Number(ei->GetInDesignPage());
    default: return {};
    }
}

int TernItemDisplayEI::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemEi *x = AsEi(a), *y = AsEi(b);
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareTexts(x->GetName(), y->GetName());
    case 1: return CompareTexts(x->GetTypeName(), y->GetTypeName());
    case 2: return CompareTexts(EiStageName(*x), EiStageName(*y));
    case 3: return CompareTexts(x->GetPubInstance(), y->GetPubInstance());
    case 4: return CompareTexts(x->GetCheckedoutBy(), y->GetCheckedoutBy());
    case 5: return CompareTexts(x->GetContentCheckedoutBy(), y->GetContentCheckedoutBy());
    case 6: return CompareItemDates(x->GetKey(), x->GetLastCheckinDate(), y->GetKey(), y->GetLastCheckinDate(), 0);
    case 7: return CompareTexts(x->GetCreatedBy(), y->GetCreatedBy());
    case 8: return CompareItemDates(x->GetKey(), x->GetCreationDate(), y->GetKey(), y->GetCreationDate(), 1);
    case 9: return CompareNumbers(x->GetId(), y->GetId());
    case 10: return CompareNumbers(x->GetContentsSequence(), y->GetContentsSequence());
    case 11: return CompareNumbers(x->GetInDesignPage(), y->GetInDesignPage());
    default: return 0;
    }
}

juce::Image TernItemDisplayEI::GetItemIcon(TernItem* item) const
{
    const TernItemEi* ei = AsEi(item);
    if (!ei)
        return TernItemDisplay::GetItemIcon(item);
    // Field 12 holds the layout check-out user, field 34 the content check-out user.
    return ei->GetField12() != 0 || ei->GetField34() != 0 ? GetEiCheckedOutIcon() : GetEiIcon();
}

juce::String TernItemDisplayEI::GetDragDescription(OvItemsList& source) const
{
    return DragDescription(source, "ei_OvItemsList", 0);
}

bool TernItemDisplayEI::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                           OvItemsList& target) const
{
    return WelcomesReorderDrag(details, target, "ei_OvItemsList", kObjEi);
}

bool TernItemDisplayEI::CanReorder(int sortColumn, const TernItemList& selected) const
{
    if (sortColumn != kContentsSequence || selected.size() != 1)
        return false;
    const TernItemEi* ei = AsEi(selected.front());
    return ei && TernPrivileges::Instance().HasPrivilege(tern::priv::kReorderContents, ei->GetCEId(), ei->GetField7());
}

void TernItemDisplayEI::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionEI action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayEI::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    TernMenuActionEI action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
