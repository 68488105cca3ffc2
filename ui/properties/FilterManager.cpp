/*
 * Keeps a map of filters in step with the server. Load and SaveFilter both file the records the
 * server answers through AddFilter; saves and deletions reach the map only after the command has
 * succeeded, while Load empties it beforehand. SaveHiddenFilter builds on SaveFilter and
 * DeleteFilter to replace the hidden filter, and ApplyToForm copies a held filter into the form
 * rows.
 */
#include "FilterManager.h"

#include "SCQueryCommands.h"
#include "TernFilterOperators.h"
#include "TernPropertyComponent.h"
#include "TernServerCall.h"

#include <algorithm>

void FilterManager::AddFilter(const SDFilter& record)
{
    FilterData filter;
    filter.id = record.GetFilterId();
    filter.name = record.GetName();
    // The record's current flag carries the default state and its selected flag the hidden state;
    // SaveFilter has to write them the same way round.
    filter.isDefault = record.GetCurrent();
    filter.hidden = record.GetSelected();
    for (int i = 0; i < record.GetConditionCount(); ++i) {
        SDDefFilter condition;
        if (!record.GetCondition(i, condition))
            continue;
        DefFilterData data;
        data.id = condition.GetId();
        data.key = condition.GetFilterKey();
        data.value = condition.GetValue();
        data.secondValue = condition.GetSecondValue();
        data.operatorId = condition.GetOperatorId();
        filter.conditions.push_back(std::move(data));
    }
    mFilters[filter.id] = std::move(filter);
}

bool FilterManager::Load(int32_t user, int32_t kind, int32_t* defaultId)
{
    // Cleared before the call, so that a failed load leaves no filters of the previous user or
    // kind behind.
    mFilters.clear();
    if (defaultId)
        *defaultId = 0;
    SCLoadFilter command;
    command.SetFilterUserId(user);
    command.SetObjectKind(kind);
    command.SetFlag(false);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::No))
        return false;
    for (int i = 0; i < command.GetFilterCount(); ++i) {
        SDFilter record;
        if (!command.GetFilter(i, record))
            continue;
        AddFilter(record);
        // The last current record wins: with ids 4 and 9 both current, answered in that order, the
        // result is 9.
        if (record.GetCurrent() && defaultId)
            *defaultId = record.GetFilterId();
    }
    return true;
}

int32_t FilterManager::SaveFilter(int32_t user, int32_t kind, bool hidden, const std::wstring& name,
                                  const std::vector<DefFilterData>& conditions)
{
    SDFilter record;
    record.SetObjectKind(kind);
    record.SetUserId(user);
    record.SetSelected(hidden);
    record.SetCurrent(true);
    record.SetName(name);
    std::vector<SDDefFilter> sent;
    for (const DefFilterData& data : conditions) {
        SDDefFilter condition;
        condition.SetOperatorId(data.operatorId);
        condition.SetFilterKey(data.key);
        condition.SetValue(data.value);
        condition.SetSecondValue(data.secondValue);
        sent.push_back(condition);
    }
    record.SetConditions(sent, ternfilter::kUnused);
    SCSaveFilter command;
    command.AddFilter(record);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::No))
        return 0;
    // Stays 0 when the command succeeds but answers no readable record; SaveHiddenFilter treats
    // that like a failed save.
    int32_t id = 0;
    for (int i = 0; i < command.GetFilterCount(); ++i) {
        SDFilter answered;
        if (!command.GetFilter(i, answered))
            continue;
        AddFilter(answered);
        id = answered.GetFilterId();
    }
    return id;
}

int32_t FilterManager::SaveHiddenFilter(int32_t user, int32_t kind, const std::wstring& name,
                                        const std::vector<DefFilterData>& conditions)
{
    // The map runs in ascending id order, so the last hidden entry met is the one with the highest
    // id, and that counts as the newest.
    const FilterData* newest = nullptr;
    for (const auto& [id, filter] : mFilters)
        if (filter.hidden)
            newest = &filter;
    // The sizes must be compared first: std::equal reads as many elements from the second list as
    // the first one has. Condition ids are not compared, so unchanged rows cost no server call.
    if (newest && newest->conditions.size() == conditions.size() &&
        std::equal(conditions.begin(), conditions.end(), newest->conditions.begin(),
                   [](const DefFilterData& a, const DefFilterData& b) { return a.SameCondition(b); }))
        return newest->id;
    const int32_t stored = SaveFilter(user, kind, true, name, conditions);
    // On failure the hidden filter already held stays in force, and nothing is deleted.
    if (stored == 0)
        return newest ? newest->id : 0;
    // The ids are collected first because DeleteFilter erases from mFilters, which would
    // invalidate the iterator of a loop over it. With hidden filters 3 and 7 held and 12 just
    // stored, 3 and 7 are deleted and 12 is returned.
    std::vector<int32_t> older;
    for (const auto& [id, filter] : mFilters)
        if (filter.hidden && id != stored)
            older.push_back(id);
    // One that cannot be deleted now stays, and goes at the next hidden save.
    for (int32_t id : older)
        static_cast<void>(DeleteFilter(id));
    return stored;
}

bool FilterManager::DeleteFilter(int32_t id)
{
    if (!mFilters.count(id))
        return false;
    SCDeleteFilter command;
    command.SetFilterId(id);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::No))
        return false;
    mFilters.erase(id);
    return true;
}

const FilterData* FilterManager::Find(int32_t id) const
{
    auto it = mFilters.find(id);
    return it == mFilters.end() ? nullptr : &it->second;
}

void FilterManager::ApplyToForm(int32_t id, const std::vector<TernPropertyComponent*>& rows) const
{
    const FilterData* filter = Find(id);
    if (!filter)
        return;
    for (TernPropertyComponent* row : rows) {
        const std::string key = row->GetProperty().GetFilterKey();
        auto condition = std::find_if(filter->conditions.begin(), filter->conditions.end(),
                                      [&](const DefFilterData& c) { return c.key == key; });
        // A row without a condition is reset and not skipped, so nothing of a filter applied
        // earlier stays in the form.
        if (condition == filter->conditions.end()) {
            row->SetFilterOperator(ternfilter::kUnused);
            row->SetValueText(std::wstring(), std::wstring());
            continue;
        }
        row->SetFilterOperator(condition->operatorId);
        row->SetValueText(condition->value, condition->secondValue);
    }
}
