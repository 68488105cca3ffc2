/*
 * Supplies the page kind's rows and its edit rule to the shared row template. The template calls
 * PageRows after adding the common rows, and calls PageEditable only when the common rule has
 * allowed the edit and the item is a page. Both depend on the page's CE: it selects the stages
 * offered and whether the template is shown, and the privileges are checked against it. The keys
 * tie the two functions together, so a key renamed in one must be renamed in the other.
 */
#include "TernObjectPropertyPage.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

#include <algorithm>

namespace {

// The stages a page may move to from its current one, ordered by stage order; none when
// the configuration has no valid-move records.
std::vector<TernPropertyChoice> ReachablePageStages(int32_t ce, int32_t current)
{
    TernCEManager& manager = TernCEManager::Instance();
    const auto& moves = manager.GetValidNextPageStages(ce);
    // These pointers are borrowed from the manager's stage table, so the table must not change
    // before the choices are built from them.
    std::vector<const TernPageStageData*> kept;
    for (const auto& [id, stage] : manager.GetPageStages(ce)) {
        if (!stage)
            continue;
        // A stage is kept when at least one record holds the pair of current and candidate stage.
        // With current stage 3 and a record holding {3, 5}, stage 5 is offered; a record holding
        // only {5, 3} does not offer it.
        const bool reachable = std::any_of(moves.begin(), moves.end(), [&](const TernValidNextStageData& record) {
            return record.Contains({current, id});
        });
        if (reachable)
            kept.push_back(stage.get());
    }
    // The stable sort leaves stages of equal order in the sequence the manager gave them, so the
    // list does not shuffle between calls.
    std::stable_sort(kept.begin(), kept.end(), [](const TernPageStageData* a, const TernPageStageData* b) {
        return TernPageStageData::LessByOrder(*a, *b);
    });
    std::vector<TernPropertyChoice> choices;
    for (const TernPageStageData* stage : kept)
        choices.push_back({stage->GetId(), stage->GetName()});
    return choices;
}

void PageRows(TernObjectPropertyRows<TernItemPage>& kind, std::vector<TernProperty>& list, const TernItem* item,
              const TernItemPage& page)
{
    const int32_t ce = page.GetCEId();
    kind.AddRow(list, item, TernProperty::kText, L"Document Name", "Page.DocumentName", page.GetDocumentName());
    // A page without a CE has no configuration to ask, so it gets an empty template and a single
    // blank stage with ID 0. With a CE, the template row appears only when the CE's flag 3 is set.
    if (ce != 0) {
        if (TernCEManager::Instance().IsCEFlag3Set(ce))
            kind.AddRow(list, item, TernProperty::kText, L"Template", "Page.Template", page.GetTemplate());
        kind.AddChoiceRow(list, item, L"Stage", "Page.Stage", ReachablePageStages(ce, page.GetStageId()),
                          page.GetStageId());
    } else {
        kind.AddRow(list, item, TernProperty::kText, L"Template", "Page.Template", std::wstring());
        kind.AddChoiceRow(list, item, L"Stage", "Page.Stage", {{0, L" "}}, page.GetStageId());
    }
    kind.AddRow(list, item, TernProperty::kText, L"Folio data", "Page.Folio", page.GetFolio());
    kind.AddRow(list, item, TernProperty::kInteger, L"Tern number", "Page.NumFolio", page.GetPageNumber());
    kind.AddRow(list, item, TernProperty::kInteger, L"InDesign number", "Page.InDesignNumber",
                page.GetInDesignNumber());
    kind.AddRow(list, item, TernProperty::kBoolean, L"PDF Valid", "Page.PDFValid", page.GetPDFValid());
    // The choice IDs are the ink counts themselves, 1 and 4, so the page's value selects its entry
    // without conversion.
    kind.AddChoiceRow(list, item, L"Number of inks", "Page.NumInks",
                      {{1, kind.Label(L"B/N")}, {4, kind.Label(L"Color")}}, page.GetNumInks());
    kind.AddRow(list, item, TernProperty::kInteger, L"Columns", "Page.HModules", page.GetColumns());
    kind.AddRow(list, item, TernProperty::kInteger, L"Rows", "Page.VModules", page.GetRows());
    kind.AddRow(list, item, TernProperty::kDecimal, L"H. gutter", "Page.HGutter", page.GetHGutter());
    kind.AddRow(list, item, TernProperty::kDecimal, L"V. gutter", "Page.VGutter", page.GetVGutter());
    kind.AddRow(list, item, TernProperty::kInteger, L"Pages in doc", "Page.NumPagDoc", page.GetPagesInDocument());
    kind.AddRow(list, item, TernProperty::kInteger, L"Doc ID", "Page.DocId", page.GetDocId());
    kind.AddRow(list, item, TernProperty::kText, L"Layout checked out by", "Page.LayoutCheckedoutBy",
                page.GetLayoutCheckedoutBy());
    kind.AddRow(list, item, TernProperty::kText, L"Content checked out by", "Page.ContentCheckedoutBy",
                page.GetContentCheckedoutBy());
    kind.AddRow(list, item, TernProperty::kDate, L"Last check in date", "Page.LastCheckinDate",
                page.GetLastCheckinDate());
    // The kind's Spec leaves `observations` false, so the text gets its own row here, under a page
    // key and read from the item's secondary text.
    kind.AddRow(list, item, TernProperty::kText, L"Observations", "Page.Observations", item->GetSecondaryText(), false);
}

bool PageEditable(const std::string& key, const TernItemPage& page)
{
    const int ce = page.GetCEId(), scope = page.GetField11();
    if (key == "Page.DocId" || key == "Page.NumPagDoc" || key == "Page.LayoutCheckedoutBy" ||
        key == "Page.ContentCheckedoutBy" || key == "Page.LastCheckinDate" || key == "Page.InDesignNumber" ||
        key == "Page.PDFValid" || key == "Page.DocumentName")
        return false;
    // The flag that makes PageRows show a template for a page with a CE also makes it read-only
    // here.
    if (key == "Page.Template")
        return !TernCEManager::Instance().IsCEFlag3Set(ce);
    // The privilege is asked for the stage the page is in now, not for the one it would move to.
    // Both fields must also be zero, whatever the user's privileges.
    if (key == "Page.Stage")
        return TernPrivileges::Instance().HasStagePrivilege(tern::priv::kPageStage, page.GetStageId(), ce, scope) &&
            page.GetField14() == 0 && page.GetField33() == 0;
    // rfind with position 0 can match only at the start, so this is a prefix test covering every
    // key that begins with "Page.Channel".
    if (key.rfind("Page.Channel", 0) == 0)
        return TernPrivileges::Instance().HasPrivilege(tern::priv::kChannels, ce, scope);
    return true;
}

} // namespace

TernObjectPropertyPage::TernObjectPropertyPage() : TernObjectPropertyRows(Spec{L"Page", &PageRows, &PageEditable}) {}
