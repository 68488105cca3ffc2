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
    for (const TernGenDocNameData& generator : TernGlobalData::Instance().GetDocNameGenerators())
        if (generator.GetField4() == kind)
            choices.push_back({generator.GetId(), generator.GetText1()});
    return choices;
}

} // namespace

TernObjectPropertyPublicationInstance::TernObjectPropertyPublicationInstance()
    : TernObjectProperty(kObjInstancePub, L"Publication Instance")
{
}

void TernObjectPropertyPublicationInstance::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* instance = AddCommonRows<TernItemPubInstance>(list, item);
    if (!instance)
        return;
    TernGlobalData& global = TernGlobalData::Instance();

    std::vector<TernPropertyChoice> stages;
    for (const TernIPStageData& stage : TernCEManager::Instance().GetInstPubStages(instance->GetCEId()))
        stages.push_back({stage.GetId(), stage.GetName()});
    if (!stages.empty())
        AddChoiceRow(list, item, L"Stage", "InstancePub.Stage", std::move(stages), instance->GetStageId());

    std::vector<TernPropertyChoice> schemas;
    for (const auto& [id, schema] : global.GetSchemas(false))
        schemas.push_back({id, schema.GetName()});
    AddChoiceRow(list, item, L"Schema", "InstancePub.Schema", std::move(schemas), instance->GetSchemaId());

    if (std::vector<TernPropertyChoice> documentNames = Generators(0); !documentNames.empty())
        AddChoiceRow(list, item, L"Generator Doc Names", "InstancePub.GeneratorDocName", std::move(documentNames),
                     instance->GetDocNameGenerator());
    std::vector<TernPropertyChoice> pdfNames = Generators(1);
    if (!pdfNames.empty())
        pdfNames.push_back({0, L" "});
    AddChoiceRow(list, item, L"Generator PDF Names", "InstancePub.GeneratorPdfName", std::move(pdfNames),
                 instance->GetPdfNameGenerator());
    std::vector<TernPropertyChoice> pageInfo = Generators(2);
    if (!pageInfo.empty())
        pageInfo.push_back({0, L" "});
    AddChoiceRow(list, item, L"Generator Page Info", "InstancePub.GeneratorPageInfo", std::move(pageInfo),
                 instance->GetField20());

    AddRow(list, item, TernProperty::kText, L"Identity code", "InstancePub.IdentityCode",
           instance->GetIdentityCode());
    AddChoiceRow(list, item, L"Flat plan type", "InstancePub.FlatPlan",
                 {{0, Label(L"Variable")}, {1, Label(L"Fijo")}}, instance->GetFlatPlan());
    AddRow(list, item, TernProperty::kText, L"Styles doc", "InstancePub.DocStylesName",
           instance->GetStylesDocument());
    AddRow(list, item, TernProperty::kDate, L"Closed date", "InstancePub.ClosedDate", instance->GetClosedDate());
    AddRow(list, item, TernProperty::kText, L"Closed by", "InstancePub.ClosedBy",
           global.GetUserName(instance->GetClosedBy()));
    AddRow(list, item, TernProperty::kBoolean, L"Track changes", "InstancePub.TrackChanges",
           instance->GetTrackChanges());
    AddRow(list, item, TernProperty::kBoolean, L"Notify publicity", "InstancePub.SendPublicityNotify",
           instance->GetSendPublicityNotify());
    AddRow(list, item, TernProperty::kDecimal, L"Price", "InstancePub.Price", instance->GetPrice());
    AddChoiceRow(list, item, L"Use Num Folio", "InstancePub.UseNumFolio",
                 {{0, Label(L"Manual")}, {1, Label(L"InDesign")}, {2, Label(L"Order")}},
                 static_cast<int32_t>(instance->GetUseNumFolio()));
    AddRow(list, item, TernProperty::kBoolean, L"Last page before first", "InstancePub.LastPageBeforeFirst",
           instance->GetLastPageBeforeFirst());
    std::vector<TernPropertyChoice> layouts;
    for (const auto& [id, layout] : global.GetDummyLayouts())
        layouts.push_back({id, layout.GetName()});
    AddChoiceRow(list, item, L"Dummy Layout", "InstancePub.DummyLayoutId", std::move(layouts),
                 instance->GetDummyLayoutId());
}

bool TernObjectPropertyPublicationInstance::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    const bool common = TernObjectProperty::IsPropertyEditable(key, item);
    const auto* instance = tern::dyn_cast<TernItemPubInstance>(item);
    if (!instance || !common)
        return common;
    if (key == "InstancePub.DocStylesName" || key == "InstancePub.ClosedDate" || key == "InstancePub.ClosedBy" ||
        key == "InstancePub.IdentityCode")
        return false;
    if (key == "InstancePub.LastPageBeforeFirst")
        return true;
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
    return TernPrivileges::Instance().HasPrivilege(privilege, instance->GetCEId(), instance->GetField8());
}
