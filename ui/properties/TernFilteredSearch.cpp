/*
 * Turns filter conditions into SDFilterParameter records, sends them with the caller's command and
 * refills a list from the answer. The list's status is saved while the old rows are still in it
 * and loaded after the new ones have arrived, so the save has to come before Clear. A failed call
 * leaves the list empty.
 */
#include "TernFilteredSearch.h"

#include "OvItemsList.h"
#include "SCCatalogue.h"
#include "SoapCommand.h"
#include "SoapData.h"
#include "TernDisplayStatusManager.h"
#include "TernItem.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"

#include <memory>

void RunFilteredSearch(SoapCommand& command, const std::vector<TernFilterCondition>& conditions, OvItemsList& list)
{
    TernDisplayStatusManager& status = TernDisplayStatusManager::GetInstance();
    if (list.IsStatusEnabled() && list.GetItemCount() > 0)
        status.SaveStatus(list);
    // Parameter 0 is a list even without conditions: the server reads no filter as "all".
    if (ovs__array* params = command.GetParams())
        params->GetOrCreateArrayAt(0);
    for (const TernFilterCondition& condition : conditions) {
        SDFilterParameter record;
        record.SetOperatorId(condition.operatorId);
        record.SetPropertyId(condition.fieldId);
        record.SetAuxData(condition.auxData);
        record.SetPropertyType(condition.type);
        record.SetValue(condition.value);
        record.SetSecondValue(condition.secondValue);
        record.SetFilterKey(condition.key);
        command.AddRecordToParam(0, record);
    }
    list.Clear();
    TernServerCall call;
    if (call.Execute(command, nullptr, ShowErrors::Yes)) {
        ovs__array* objects = command.GetData() ? command.GetData()->GetArrayAt(0) : nullptr;
        // Without a result 0 `objects` is null and the loop is skipped; ShowAddedItems still runs.
        for (int i = 0; objects && i < objects->__size; ++i) {
            const std::unique_ptr<SOBase> record(
                SOBase::CreateServerObject(objects->GetArrayAt(static_cast<size_t>(i))));
            if (!record)
                continue;
            // A record that yields no item is passed over silently; only an item that AddItem
            // turns down reaches the log.
            const TernItemRef item(record->GetItem());
            if (item && !list.AddItem(item.Get(), false))
                BOOST_LOG_SEV(ternlog::Log(), ternlog::info)
                    << "Search: object " << item->GetId() << " answered twice, listed once";
        }
        list.ShowAddedItems();
    }
    if (list.IsStatusEnabled())
        status.LoadStatus(list);
}
