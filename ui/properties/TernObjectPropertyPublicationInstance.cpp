/*
 * Supplies the rows and the edit rule of publication instances to the shared row template. The
 * rows combine the instance's own values with choice lists read from the CE manager and the global
 * data on each call, so they follow the current configuration. The edit rule maps a key to a
 * privilege, which is then checked against the instance's CE and scope. Rows and rule share
 * nothing but the key strings, which must match exactly.
 */
#include "TernObjectPropertyPublicationInstance.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"
#include "TernProtocol.h"

namespace {

// The document-name generators of one kind (0 document names, 1 PDF names, 2 page
// information), in list order.
std::vector<TernPropertyChoice> Generators(int32_t kind)
{
    std::vector<TernPropertyChoice> choices;
    // Filtering keeps the global list's order. With generators of kinds 0, 1, 0, a call for kind 0
    // returns the first and the third.
    for (const TernGenDocNameData& generator : TernGlobalData::Instance().GetDocNameGenerators())
        if (generator.GetField4() == kind)
            choices.push_back({generator.GetId(), generator.GetText1()});
    return choices;
}

void PublicationInstanceRows(TernObjectPropertyRows<TernItemPubInstance>& kind, std::vector<TernProperty>& list,
                             const TernItem* item, const TernItemPubInstance& instance)
{
    TernGlobalData& global = TernGlobalData::Instance();

    std::vector<TernPropertyChoice> stages;
    for (const TernIPStageData& stage : TernCEManager::Instance().GetInstPubStages(instance.GetCEId()))
        stages.push_back({stage.GetId(), stage.GetName()});
    // The row is left out altogether when the CE has no stages, rather than shown with an empty
    // list.
    if (!stages.empty())
        kind.AddChoiceRow(list, item, L"Stage", "InstancePub.Stage", std::move(stages), instance.GetStageId());

    std::vector<TernPropertyChoice> schemas;
    for (const auto& [id, schema] : global.GetSchemas(false))
        schemas.push_back({id, schema.GetName()});
    kind.AddChoiceRow(list, item, L"Schema", "InstancePub.Schema", std::move(schemas), instance.GetSchemaId());

    // Only document names drop their row when there are no generators; the PDF and
    // page-information rows below are added in either case. No blank entry is offered here, so a
    // listed generator cannot be exchanged for none.
    if (std::vector<TernPropertyChoice> documentNames = Generators(0); !documentNames.empty())
        kind.AddChoiceRow(list, item, L"Generator Doc Names", "InstancePub.GeneratorDocName", std::move(documentNames),
                          instance.GetDocNameGenerator());
    std::vector<TernPropertyChoice> pdfNames = Generators(1);
    // The blank entry has ID 0 and lets the user choose no generator. It goes last, after the real
    // ones, and only when there are some: two generators give three choices, none gives an empty
    // list.
    if (!pdfNames.empty())
        pdfNames.push_back({0, L" "});
    kind.AddChoiceRow(list, item, L"Generator PDF Names", "InstancePub.GeneratorPdfName", std::move(pdfNames),
                      instance.GetPdfNameGenerator());
    std::vector<TernPropertyChoice> pageInfo = Generators(2);
    if (!pageInfo.empty())
        pageInfo.push_back({0, L" "});
    kind.AddChoiceRow(list, item, L"Generator Page Info", "InstancePub.GeneratorPageInfo", std::move(pageInfo),
                      instance.GetField20());

    kind.AddRow(list, item, TernProperty::kText, L"Identity code", "InstancePub.IdentityCode",
                instance.GetIdentityCode());
    kind.AddChoiceRow(list, item, L"Flat plan type", "InstancePub.FlatPlan",
                      {{0, kind.Label(L"Variable")}, {1, kind.Label(L"Fijo")}}, instance.GetFlatPlan());
    kind.AddRow(list, item, TernProperty::kText, L"Styles doc", "InstancePub.DocStylesName",
                instance.GetStylesDocument());
    kind.AddRow(list, item, TernProperty::kDate, L"Closed date", "InstancePub.ClosedDate", instance.GetClosedDate());
    // The instance holds a user ID; the row shows the name looked up for it, as plain text, since
    // the edit rule keeps it read-only.
    kind.AddRow(list, item, TernProperty::kText, L"Closed by", "InstancePub.ClosedBy",
                global.GetUserName(instance.GetClosedBy()));
    kind.AddRow(list, item, TernProperty::kBoolean, L"Track changes", "InstancePub.TrackChanges",
                instance.GetTrackChanges());
    kind.AddRow(list, item, TernProperty::kBoolean, L"Notify publicity", "InstancePub.SendPublicityNotify",
                instance.GetSendPublicityNotify());
    kind.AddRow(list, item, TernProperty::kDecimal, L"Price", "InstancePub.Price", instance.GetPrice());
    // The IDs 0, 1 and 2 must match the numeric values of the instance's setting, because the cast
    // passes that value on as the selected ID.
    kind.AddChoiceRow(list, item, L"Use Num Folio", "InstancePub.UseNumFolio",
                      {{0, kind.Label(L"Manual")}, {1, kind.Label(L"InDesign")}, {2, kind.Label(L"Order")}},
                      static_cast<int32_t>(instance.GetUseNumFolio()));
    kind.AddRow(list, item, TernProperty::kBoolean, L"Last page before first", "InstancePub.LastPageBeforeFirst",
                instance.GetLastPageBeforeFirst());
    std::vector<TernPropertyChoice> layouts;
    for (const auto& [id, layout] : global.GetDummyLayouts())
        layouts.push_back({id, layout.GetName()});
    kind.AddChoiceRow(list, item, L"Dummy Layout", "InstancePub.DummyLayoutId", std::move(layouts),
                      instance.GetDummyLayoutId());
}

bool PublicationInstanceEditable(const std::string& key, const TernItemPubInstance& instance)
{
    // These keys are refused before any privilege is looked up, so no privilege can open them.
    if (key == "InstancePub.DocStylesName" || key == "InstancePub.ClosedDate" || key == "InstancePub.ClosedBy" ||
        key == "InstancePub.IdentityCode")
        return false;
    if (key == "InstancePub.LastPageBeforeFirst")
        return true;
    // Zero means that no privilege is needed. A key not named below, such as "InstancePub.Schema",
    // keeps it and stays editable, so a new row that needs protection must get its own branch.
    int privilege = 0;
    if (key == "InstancePub.Stage")
        privilege = tern::priv::kInstancePubStage;
    else if (key == "InstancePub.TrackChanges")
        privilege = tern::priv::kObjFuncTrackChanges;
    else if (key.rfind("InstancePub.Channel", 0) == 0)
        privilege = tern::priv::kChannels;
    else if (key == "InstancePub.Price")
        privilege = tern::priv::kInstancePubPrice;
    else if (key == "InstancePub.UseNumFolio")
        privilege = tern::priv::kInstancePubNumFolio;
    else if (key == "InstancePub.DummyLayoutId")
        privilege = tern::priv::kInstancePubDummyLayout;
    if (privilege == 0)
        return true;
    // The answer depends on the instance as well as the user: the same privilege may be granted
    // for one CE and scope and not for another.
    return TernPrivileges::Instance().HasPrivilege(privilege, instance.GetCEId(), instance.GetField8());
}

} // namespace

TernObjectPropertyPublicationInstance::TernObjectPropertyPublicationInstance()
    : TernObjectPropertyRows(
          Spec{L"Publication Instance", &PublicationInstanceRows, &PublicationInstanceEditable, true})
{
}
