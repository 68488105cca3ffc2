#include "TernObjectPropertyTask.h"
#include "TernProtocol.h"

#include "OvDateUtils.h"
#include "OvTranslate.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

TernObjectPropertyTask::TernObjectPropertyTask() : TernObjectProperty(kObjTask, L"Task") {}

void TernObjectPropertyTask::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* task = AddCommonRows<TernItemTask>(list, item);
    if (!task)
        return;
    const auto eventDate = [](const std::string& text) { return FormatServerDateTime(text, L"%d/%m/%Y %H:%M"); };
    AddRow(list, item, TernProperty::kText, L"Name extension", "Task.NameText", task->GetNameText());
    std::vector<TernPropertyChoice> generators;
    for (const TernGenTaskNameData& generator : TernGlobalData::Instance().GetTaskNameGenerators())
        generators.push_back({generator.GetId(), generator.GetText1()});
    AddChoiceRow(list, item, L"Generator", "Task.Generator", std::move(generators), task->GetGenerator());
    AddRow(list, item, TernProperty::kText, L"Assigner", "Task.Assigner", task->GetAssignerText());
    AddRow(list, item, TernProperty::kText, L"Receptor", "Task.Receptor", task->GetReceptorText());
    AddRow(list, item, TernProperty::kBoolean, L"Is Obsolete", "Task.Obsolete", task->GetObsolete());
    AddRow(list, item, TernProperty::kText, L"Observations", "Task.Observations", item->GetSecondaryText(), false);
    AddRow(list, item, TernProperty::kDate, L"Wanted initial date", "Task.InitialDate", task->GetInitialDate());
    AddRow(list, item, TernProperty::kDate, L"Wanted final date", "Task.FinalDate", task->GetFinalDate());
    AddRow(list, item, TernProperty::kDate, L"Initial date", "Task.RealInitialDate", task->GetRealInitialDate());
    AddRow(list, item, TernProperty::kDate, L"Final date", "Task.RealFinalDate", task->GetRealFinalDate());
    AddRow(list, item, TernProperty::kText, L"Assignation date", "Task.AssignationDate",
           eventDate(task->GetAssignationDate()));
    AddRow(list, item, TernProperty::kText, L"Reception date", "Task.ReceptionDate",
           eventDate(task->GetReceptionDate()));
    AddRow(list, item, TernProperty::kText, L"Reception's confirmation date", "Task.ConfirmationDate",
           eventDate(task->GetConfirmationDate()));
    AddRow(list, item, TernProperty::kText, L"Acceptation or rejection date", "Task.ResponseDate",
           eventDate(task->GetResponseDate()));
    AddRow(list, item, TernProperty::kInteger, L"Realization percent", "Task.RealizationPercent",
           task->GetRealizationPercent());
    AddChoiceRow(list, item, L"Accepted", "Task.Acepted",
                 {{1, Label(L"Accepted")}, {0, Label(L"Rejected")}, {-1, Label(L"Pending")}}, task->GetAcceptance());
}

bool TernObjectPropertyTask::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    if (!TernObjectProperty::IsPropertyEditable(key, item))
        return false;
    if (!ItemOfKind<TernItemTask>(item))
        return true;
    // The generator names the task: it is read-only like the name it makes.
    if (key == "Task.ItemName" || key == "Task.AssignationDate" || key == "Task.ReceptionDate" ||
        key == "Task.ConfirmationDate" || key == "Task.ResponseDate" || key == "Task.NameText" ||
        key == "Task.Generator")
        return false;
    if (key == "Task.Obsolete")
        return TernPrivileges::Instance().HasPrivilege(tern::priv::kTaskObsolete, 0, 0);
    return true;
}
