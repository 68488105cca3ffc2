#include "TernObjectPropertyGroupInstance.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

TernObjectPropertyGroupInstance::TernObjectPropertyGroupInstance()
    : TernObjectProperty(kObjInstanceGroup, L"Group Instance")
{
}

void TernObjectPropertyGroupInstance::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* group = AddCommonRows<TernItemInstanceGroup>(list, item);
    if (!group)
        return;
    AddRow(list, item, TernProperty::kDate, L"Wanted initial date", "InstanceGroup.WIDate", group->GetWantedStart());
    AddRow(list, item, TernProperty::kDate, L"Wanted final date", "InstanceGroup.WFDate", group->GetWantedEnd());
    std::vector<TernPropertyChoice> stages;
    for (const TernGIStageData& stage : TernCEManager::Instance().GetGroupInstStages(group->GetCEId()))
        stages.push_back({stage.GetId(), stage.GetName()});
    if (!stages.empty())
        AddChoiceRow(list, item, L"Stage", "InstanceGroup.Stage", std::move(stages), group->GetStageId());
    AddRow(list, item, TernProperty::kBoolean, L"Template", "InstanceGroup.Template", group->GetTemplate());
    AddRow(list, item, TernProperty::kBoolean, L"Manual Numeration", "InstanceGroup.ManualNumeration",
           group->GetManualNumbering());
    AddRow(list, item, TernProperty::kInteger, L"Copy Number", "InstanceGroup.CopyNumber", group->GetCopyNumber());
    AddRow(list, item, TernProperty::kText, L"Styles doc", "InstanceGroup.DocStylesName",
           group->GetStylesDocument());
}

bool TernObjectPropertyGroupInstance::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    if (!TernObjectProperty::IsPropertyEditable(key, item))
        return false;
    const auto* group = ItemOfKind<TernItemInstanceGroup>(item);
    if (!group)
        return true;
    const TernPrivileges& privileges = TernPrivileges::Instance();
    const int ce = group->GetCEId(), scope = group->GetField3();
    if (key == "InstanceGroup.Template" || key == "InstanceGroup.DocStylesName")
        return false;
    if (key == "InstanceGroup.Stage")
        return privileges.HasPrivilege(tern::priv::kInstanceGroupStage, ce, scope);
    if (key == "InstanceGroup.ManualNumeration")
        return privileges.HasPrivilege(tern::priv::kManualNumbering, ce, scope);
    if (key == "InstanceGroup.CopyNumber")
        return privileges.HasPrivilege(tern::priv::kCopyNumber, ce, scope) && group->GetManualNumbering();
    return true;
}
