/*
 * Supplies the rows and the edit rule of instance groups. The constructor passes both functions to
 * the row template in a Spec; GroupInstanceRows names each row by a key, and GroupInstanceEditable
 * decides by that key and the group's own state.
 */
#include "TernObjectPropertyGroupInstance.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

namespace {

void GroupInstanceRows(TernObjectPropertyRows<TernItemInstanceGroup>& kind, std::vector<TernProperty>& list,
                       const TernItem* item, const TernItemInstanceGroup& group)
{
    kind.AddRow(list, item, TernProperty::kDate, L"Wanted initial date", "InstanceGroup.WIDate",
                group.GetWantedStart());
    kind.AddRow(list, item, TernProperty::kDate, L"Wanted final date", "InstanceGroup.WFDate", group.GetWantedEnd());
    std::vector<TernPropertyChoice> stages;
    // The stages are those of the group's CE; without any, the Stage row is left out instead of
    // offering an empty list.
    for (const TernGIStageData& stage : TernCEManager::Instance().GetGroupInstStages(group.GetCEId()))
        stages.push_back({stage.GetId(), stage.GetName()});
    if (!stages.empty())
        kind.AddChoiceRow(list, item, L"Stage", "InstanceGroup.Stage", std::move(stages), group.GetStageId());
    kind.AddRow(list, item, TernProperty::kBoolean, L"Template", "InstanceGroup.Template", group.GetTemplate());
    kind.AddRow(list, item, TernProperty::kBoolean, L"Manual Numeration", "InstanceGroup.ManualNumeration",
                group.GetManualNumbering());
    kind.AddRow(list, item, TernProperty::kInteger, L"Copy Number", "InstanceGroup.CopyNumber", group.GetCopyNumber());
    kind.AddRow(list, item, TernProperty::kText, L"Styles doc", "InstanceGroup.DocStylesName",
                group.GetStylesDocument());
}

bool GroupInstanceEditable(const std::string& key, const TernItemInstanceGroup& group)
{
    const TernPrivileges& privileges = TernPrivileges::Instance();
    // Both values narrow the privilege checks below to this group, so the same user may edit one
    // group and not another.
    const int ce = group.GetCEId(), scope = group.GetField3();
    if (key == "InstanceGroup.Template" || key == "InstanceGroup.DocStylesName")
        return false;
    if (key == "InstanceGroup.Stage")
        return privileges.HasPrivilege(tern::priv::kInstanceGroupStage, ce, scope);
    if (key == "InstanceGroup.ManualNumeration")
        return privileges.HasPrivilege(tern::priv::kManualNumbering, ce, scope);
    // The copy number needs the privilege and manual numbering together. With manual numbering off
    // it stays read-only even for a privileged user.
    if (key == "InstanceGroup.CopyNumber")
        return privileges.HasPrivilege(tern::priv::kCopyNumber, ce, scope) && group.GetManualNumbering();
    // The wanted initial and final dates end up here and pass without a privilege check of their
    // own.
    return true;
}

} // namespace

TernObjectPropertyGroupInstance::TernObjectPropertyGroupInstance()
    : TernObjectPropertyRows(Spec{L"Group Instance", &GroupInstanceRows, &GroupInstanceEditable})
{
}
