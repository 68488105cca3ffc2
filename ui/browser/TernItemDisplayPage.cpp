/*
 * Sets up the pages' table from column descriptions that pair a title and width with a getter, so
 * cell text and order come from the shared table display. The stage column differs twice: its text
 * is looked up in the configuration manager, and its cell takes the page's colour. The two
 * remaining methods decide whether rows may be reordered by a drag.
 */
#include "TernItemDisplayPage.h"

#include "TernCEManager.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"
#include "TernProtocol.h"

using namespace terndisplay;
using namespace terncolumns;

namespace {

const TernItemPage* AsPageItem(TernItem* item)
{
    return tern::dyn_cast<TernItemPage>(item);
}

// Counted from 0 in the constructor's list: "Tern number" is 0, "Content checked out by" 8,
// "Stage" 9. A column inserted before "Stage" shifts it, and the colour would then land on the
// wrong cell.
constexpr int kPageStageColumn = 9;

std::wstring PageStageName(const TernItemPage& page)
{
    // The stage id is looked up together with the page's configuration id, so both are needed to
    // name a stage.
    return TernCEManager::Instance().GetPageStageName(page.GetCEId(), page.GetStageId());
}

TernItemDisplayPage gPageDisplay;
const TernItemDisplayFiling gPageFiling(kObjPage, gPageDisplay);

} // namespace

TernItemDisplayPage::TernItemDisplayPage()
    : TernTableDisplay(
          {kObjPage,
           {Number<TernItemPage>(L"Tern number", 50, &TernItemPage::GetPageNumber),
            Text<TernItemPage>(L"Folio", 50, &TernItemPage::GetFolio),
            Number<TernItemPage>(L"InDesign number", 80, &TernItemPage::GetInDesignNumber),
            Text<TernItemPage>(L"Parent", 200, &TernItemPage::GetParentName),
            Word<TernItemPage>(L"PDF Valid", 60, &TernItemPage::GetPDFValid, L"True", L"false"),
            Text<TernItemPage>(L"Publication instance", 250, &TernItemPage::GetPubInstance),
            Text<TernItemPage>(L"Document Name", 200, &TernItemPage::GetDocumentName),
            Text<TernItemPage>(L"Layout checked out by", 150, &TernItemPage::GetLayoutCheckedoutBy),
            Text<TernItemPage>(L"Content checked out by", 150, &TernItemPage::GetContentCheckedoutBy),
            Text<TernItemPage>(L"Stage", 150, &PageStageName),
            Text<TernItemPage>(L"Document version", 100, &TernItemPage::GetDocumentVersion),
            Number<TernItemPage>(L"ID Template", 50, &TernItemPage::GetTemplateId),
            Date<TernItemPage>(L"Date of last check in", 160, &TernItemPage::GetLastCheckinDate, L"%d/%m/%Y", 0),
            Id<TernItemPage>(50)},
           true,
           nullptr,
           "page_OvItemsList",
           kObjPage},
          {kPageStageColumn, [](const TernItem& item) { return tern::cast<TernItemPage>(&item)->GetColor(); }})
{
}

bool TernItemDisplayPage::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                             OvItemsList& target) const
{
    // Has to match the drag text handed to the table in the constructor.
    return WelcomesReorderDrag(details, target, "page_OvItemsList", kObjPage);
}

bool TernItemDisplayPage::CanReorder(int sortColumn, const TernItemList& selected) const
{
    // Column 0 is "Tern number"; sorted by another column, the rows do not stand in page number
    // order, so a drop position would have no meaning. The empty test must come before front()
    // below, which needs at least one element.
    if (sortColumn != 0 || selected.empty())
        return false;
    const TernItemPage* page = AsPageItem(selected.front());
    return page &&
        TernPrivileges::Instance().HasPrivilege(tern::priv::kReorderPages, page->GetCEId(), page->GetField5());
}
