#include "TernItemDisplayPage.h"
#include "TernProtocol.h"

#include "OvEmbeddedIcons.h"
#include "SoapData.h"
#include "TernCEManager.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"
#include "TernPrivileges.h"

using namespace terndisplay;

namespace {

const TernItemPage* AsPageItem(TernItem* item)
{
    return tern::dyn_cast<TernItemPage>(item);
}

ColumnTitles& PageTitles()
{
    static ColumnTitles titles({L"Tern number", L"Folio", L"InDesign number", L"Parent", L"PDF Valid",
                                L"Publication instance", L"Document Name", L"Layout checked out by",
                                L"Content checked out by", L"Stage", L"Document version", L"ID Template",
                                L"Date of last check in", L"ID"});
    return titles;
}

constexpr int kPageWidths[] = {50, 50, 80, 200, 60, 250, 200, 150, 150, 150, 100, 50, 160, 50};

std::wstring PageStageName(const TernItemPage& page)
{
    return TernCEManager::Instance().GetPageStageName(page.GetCEId(), page.GetStageId());
}

TernItemDisplayPage gPageDisplay;
const TernItemDisplayFiling gPageFiling(kObjPage, gPageDisplay);

} // namespace

int TernItemDisplayPage::GetColumnCount(int32_t) const { return PageTitles().Count(); }

juce::String TernItemDisplayPage::GetColumnTitle(int column, int32_t) const { return PageTitles().Get(column); }

int TernItemDisplayPage::GetColumnWidth(int column, int32_t) const
{
    return column >= 0 && column < static_cast<int>(std::size(kPageWidths)) ? kPageWidths[column] : 0;
}

juce::Colour TernItemDisplayPage::GetCellBackgroundColour(TernItem* item, int column) const
{
    const TernItemPage* page = AsPageItem(item);
    return page && column == 9 ? StageBackground(page->GetColor()) : TernItemDisplay::GetCellBackgroundColour(item, column);
}

juce::Colour TernItemDisplayPage::GetCellTextColour(TernItem* item, int column) const
{
    const TernItemPage* page = AsPageItem(item);
    return page && column == 9 ? StageTextColour(page->GetColor()) : TernItemDisplay::GetCellTextColour(item, column);
}

juce::String TernItemDisplayPage::GetCellText(TernItem* item, int column) const
{
    const TernItemPage* page = AsPageItem(item);
    if (!page)
        return {};
    switch (column) {
    case 0: return Number(page->GetPageNumber());
    case 1: return page->GetFolio().c_str();
    case 2: return Number(page->GetInDesignNumber());
    case 3: return page->GetParentName().c_str();
    case 4: return Word(page->GetPDFValid(), L"True", L"false");
    case 5: return page->GetPubInstance().c_str();
    case 6: return page->GetDocumentName().c_str();
    case 7: return page->GetLayoutCheckedoutBy().c_str();
    case 8: return page->GetContentCheckedoutBy().c_str();
    case 9: return PageStageName(*page).c_str();
    case 10: return page->GetDocumentVersion().c_str();
    case 11: return Number(page->GetTemplateId());
    case 12: return DateText(page->GetLastCheckinDate(), L"%d/%m/%Y");
    case 13: return Number(page->GetId());
    default: return {};
    }
}

int TernItemDisplayPage::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemPage *x = AsPageItem(a), *y = AsPageItem(b);
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareNumbers(x->GetPageNumber(), y->GetPageNumber());
    case 1: return CompareTexts(x->GetFolio(), y->GetFolio());
    case 2: return CompareNumbers(x->GetInDesignNumber(), y->GetInDesignNumber());
    case 3: return CompareTexts(x->GetParentName(), y->GetParentName());
    case 4: return CompareNumbers(x->GetPDFValid(), y->GetPDFValid());
    case 5: return CompareTexts(x->GetPubInstance(), y->GetPubInstance());
    case 6: return CompareTexts(x->GetDocumentName(), y->GetDocumentName());
    case 7: return CompareTexts(x->GetLayoutCheckedoutBy(), y->GetLayoutCheckedoutBy());
    case 8: return CompareTexts(x->GetContentCheckedoutBy(), y->GetContentCheckedoutBy());
    case 9: return CompareTexts(PageStageName(*x), PageStageName(*y));
    case 10: return CompareTexts(x->GetDocumentVersion(), y->GetDocumentVersion());
    case 11: return CompareNumbers(x->GetTemplateId(), y->GetTemplateId());
    case 12: return CompareItemDates(x->GetKey(), x->GetLastCheckinDate(), y->GetKey(), y->GetLastCheckinDate(), 0);
    case 13: return CompareNumbers(x->GetId(), y->GetId());
    default: return 0;
    }
}

juce::Image TernItemDisplayPage::GetItemIcon(TernItem*) const { return GetKindIcon(kObjPage); }

juce::String TernItemDisplayPage::GetDragDescription(OvItemsList& source) const
{
    return DragDescription(source, "page_OvItemsList", kObjPage);
}

bool TernItemDisplayPage::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                             OvItemsList& target) const
{
    return WelcomesReorderDrag(details, target, "page_OvItemsList", kObjPage);
}

bool TernItemDisplayPage::CanReorder(int sortColumn, const TernItemList& selected) const
{
    if (sortColumn != 0 || selected.empty())
        return false;
    const TernItemPage* page = AsPageItem(selected.front());
    return page &&
        TernPrivileges::Instance().HasPrivilege(tern::priv::kReorderPages, page->GetCEId(), page->GetField5());
}

void TernItemDisplayPage::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionPage action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayPage::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    TernMenuActionPage action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
