/*
 * Supplies the property rows of a task and says which of them may be edited. The constructor hands
 * both free functions to the base through Spec: TaskRows appends the rows from the task's fields,
 * and TaskEditable answers by key for one row at a time. The two are tied by the key strings
 * alone, so a key changed in one must be changed in the other.
 */
#include "TernObjectPropertyTask.h"
#include "TernProtocol.h"

#include "OvDateUtils.h"
#include "OvTranslate.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

namespace {

void TaskRows(TernObjectPropertyRows<TernItemTask>& kind, std::vector<TernProperty>& list, const TernItem* item,
              const TernItemTask& task)
{
    // These moments carry a time of day, which a kDate value has no room for, so they become text
    // rows written day/month/year hour:minute.
    const auto eventDate = [](const std::string& text) { return FormatServerDateTime(text, L"%d/%m/%Y %H:%M"); };
    kind.AddRow(list, item, TernProperty::kText, L"Name extension", "Task.NameText", task.GetNameText());
    // The choices are rebuilt from the global data on every call, pairing a generator's id with
    // its text.
    std::vector<TernPropertyChoice> generators;
    for (const TernGenTaskNameData& generator : TernGlobalData::Instance().GetTaskNameGenerators())
        generators.push_back({generator.GetId(), generator.GetText1()});
    kind.AddChoiceRow(list, item, L"Generator", "Task.Generator", std::move(generators), task.GetGenerator());
    kind.AddRow(list, item, TernProperty::kText, L"Assigner", "Task.Assigner", task.GetAssignerText());
    kind.AddRow(list, item, TernProperty::kText, L"Receptor", "Task.Receptor", task.GetReceptorText());
    kind.AddRow(list, item, TernProperty::kBoolean, L"Is Obsolete", "Task.Obsolete", task.GetObsolete());
    // Observations are the item's secondary text, so they are read from item and not from task.
    kind.AddRow(list, item, TernProperty::kText, L"Observations", "Task.Observations", item->GetSecondaryText(), false);
    kind.AddRow(list, item, TernProperty::kDate, L"Wanted initial date", "Task.InitialDate", task.GetInitialDate());
    kind.AddRow(list, item, TernProperty::kDate, L"Wanted final date", "Task.FinalDate", task.GetFinalDate());
    kind.AddRow(list, item, TernProperty::kDate, L"Initial date", "Task.RealInitialDate", task.GetRealInitialDate());
    kind.AddRow(list, item, TernProperty::kDate, L"Final date", "Task.RealFinalDate", task.GetRealFinalDate());
    kind.AddRow(list, item, TernProperty::kText, L"Assignation date", "Task.AssignationDate",
                eventDate(task.GetAssignationDate()));
    kind.AddRow(list, item, TernProperty::kText, L"Reception date", "Task.ReceptionDate",
                eventDate(task.GetReceptionDate()));
    kind.AddRow(list, item, TernProperty::kText, L"Reception's confirmation date", "Task.ConfirmationDate",
                eventDate(task.GetConfirmationDate()));
    kind.AddRow(list, item, TernProperty::kText, L"Acceptation or rejection date", "Task.ResponseDate",
                eventDate(task.GetResponseDate()));
    kind.AddRow(list, item, TernProperty::kInteger, L"Realization percent", "Task.RealizationPercent",
                task.GetRealizationPercent());
    // Acceptance has three states, 1, 0 and -1, so a boolean row could not tell a pending task
    // from a rejected one.
    kind.AddChoiceRow(list, item, L"Accepted", "Task.Acepted",
                      {{1, kind.Label(L"Accepted")}, {0, kind.Label(L"Rejected")}, {-1, kind.Label(L"Pending")}},
                      task.GetAcceptance());
}

// The verdict rests on the key and, for one key, on the user's privilege; the task itself is not
// consulted.
bool TaskEditable(const std::string& key, const TernItemTask&)
{
    // The generator names the task: it is read-only like the name it makes.
    if (key == "Task.ItemName" || key == "Task.AssignationDate" || key == "Task.ReceptionDate" ||
        key == "Task.ConfirmationDate" || key == "Task.ResponseDate" || key == "Task.NameText" ||
        key == "Task.Generator")
        return false;
    if (key == "Task.Obsolete")
        return TernPrivileges::Instance().HasPrivilege(tern::priv::kTaskObsolete, 0, 0);
    // A row added to TaskRows counts as editable here until its key is listed above.
    return true;
}

} // namespace

TernObjectPropertyTask::TernObjectPropertyTask() : TernObjectPropertyRows(Spec{L"Task", &TaskRows, &TaskEditable}) {}
