/*
 * Lists a document's properties, builds the matching filter form once on construction, and runs
 * the search. Conditions made from the filter fields go through RunFilteredSearch to
 * SCGetTemplates.
 */
#include "TernObjectPropertyDocument.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "SCMasterDataCommands.h"
#include "SCObjectCommands.h"
#include "TernFilteredSearch.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

namespace {


} // namespace

TernObjectPropertyDocument::TernObjectPropertyDocument()
    : TernObjectProperty(kObjDocument, L"Document")
{
    TernObjectPropertyDocument::BuildFilterFields();
}

void TernObjectPropertyDocument::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    // Null for an item that is not a document, which then gets no rows.
    const auto* document = ItemOfKind<TernItemDocument>(item);
    if (!document)
        return;
    const bool privileged = TernPrivileges::Instance().HasPrivilege(tern::priv::kEditDocument, 0, 0);
    list.emplace_back(TernProperty::kText, Label(L"Name"), "documentos.ItemName", privileged, item->GetName(), true,
                      false);
    // Read-only whatever the privilege, unlike the name.
    list.emplace_back(TernProperty::kBoolean, Label(L"Checked Out"), "documentos.Checkedout", false,
                      document->GetCheckedOut(), true, false);
    AddAuxDataProperties(list, item, "documentos.AuxData", tern::priv::kEditDocument);
}

void TernObjectPropertyDocument::BuildFilterFields()
{
    // Filter keys are column names of the query, such as t.NAME, and differ from the "documentos."
    // keys of the rows.
    AddFilterField(TernProperty(TernProperty::kText, Label(L"Name"), "t.NAME", true, std::wstring(), true, false));
    AddFilterField(TernProperty(TernProperty::kBoolean, Label(L"Checked Out"), "CHECKEDOUT", true, false, true, false));
    // The aux-data definitions supply further fields, placed after the two fixed ones.
    SCGetDefAuxDataDocuments definitions;
    AddAuxDataFilterFields(definitions, "t.AUXDATA");
}

void TernObjectPropertyDocument::Search(const std::vector<TernFilterCondition>& conditions, OvItemsList& list)
{
    SCGetTemplates command;
    RunFilteredSearch(command, conditions, list);
}
