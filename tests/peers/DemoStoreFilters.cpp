// The demo store's saved filters, per user and object kind: 191 lists those of the user
// and kind asked (hidden ones too), 192 files each sent filter under the next id (its
// conditions under ids of their own) and answers it, 193 deletes one. What the store
// starts with, and the demo user's privileges of the object-property palette, come from
// its "filters" block. Filters a client saves are never the kind's default.
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace ternpeers {

namespace demofilters {

// Shared by 191 and 192, so a saved filter is answered in the form in which it is later listed.
// The record must have room for 7 fields.
void FillFilter(ovs__array *record, const DemoStore::SavedFilter &filter)
{
    record->SetIntAt(0, filter.id);
    record->SetStringAt(1, filter.name);
    record->SetIntAt(2, filter.user);
    record->SetIntAt(3, filter.kind);
    record->SetBoolAt(4, filter.isDefault);
    record->SetBoolAt(5, filter.hidden);
    // Created even for a filter without conditions, which then carries an empty list instead of an
    // unset field.
    ovs__array *conditions = record->GetOrCreateArrayAt(6);
    for (const DemoStore::SavedFilter::Condition &c : filter.conditions) {
        ovs__array *condition = demovalues::AppendRecord(conditions, 6);
        condition->SetIntAt(0, c.id);
        // Each condition repeats the id of its filter, so the filter must have its final id before
        // this is called.
        condition->SetIntAt(1, filter.id);
        condition->SetIntAt(2, c.op);
        condition->SetCStringAt(3, c.key);
        condition->SetStringAt(4, c.value);
        condition->SetStringAt(5, c.second);
    }
}

} // namespace demofilters

void DemoStore::LoadFilters(const boost::property_tree::ptree &tree)
{
    static const boost::property_tree::ptree kNone;
    const boost::property_tree::ptree &block = tree.get_child("filters", kNone);
    for (const auto &item : block.get_child("privileges", kNone))
        mPrivileges.push_back(std::stoi(item.second.get_value<std::string>()));
    // The filters and both counters are reset together, since the ids given out below depend on
    // starting again from 1.
    mFilters.clear();
    mNextFilterId = 1;
    mNextFilterConditionId = 1;
    for (const auto &item : block.get_child("stored", kNone)) {
        SavedFilter filter;
        filter.id = item.second.get<int>("id", 0);
        filter.user = item.second.get<int>("user", 0);
        filter.kind = item.second.get<int>("kind", 0);
        filter.isDefault = item.second.get<bool>("default", false);
        filter.hidden = item.second.get<bool>("hidden", false);
        filter.name = Utf8ToWide(item.second.get<std::string>("name", ""));
        for (const auto &c : item.second.get_child("conditions", kNone)) {
            SavedFilter::Condition condition;
            // Condition ids are not read from the block but counted across all filters: two
            // filters with 2 and 1 conditions get 1, 2 and then 3.
            condition.id = mNextFilterConditionId++;
            condition.op = c.second.get<int>("operator", 0);
            condition.key = c.second.get<std::string>("key", "");
            condition.value = Utf8ToWide(c.second.get<std::string>("value", ""));
            condition.second = Utf8ToWide(c.second.get<std::string>("second", ""));
            filter.conditions.push_back(condition);
        }
        // Keeps the next id above the highest stored one, in whatever order they come: ids 4 and 2
        // give 5 and then still 5, so the first filter a client saves becomes 5.
        mNextFilterId = std::max(mNextFilterId, filter.id + 1);
        mFilters.push_back(filter);
    }
}

// Takes the store's lock itself and returns copies, which stay valid after later changes. Code
// that already holds mMutex must not call it, because a std::mutex cannot be locked twice by one
// thread.
std::vector<DemoStore::SavedFilter> DemoStore::SavedFilters(int user, int kind) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<SavedFilter> out;
    for (const SavedFilter &filter : mFilters)
        if (filter.user == user && filter.kind == kind)
            out.push_back(filter);
    return out;
}

// True means the command was one of these, even if the answer is an error; false leaves the
// response untouched for another handler. It reads and changes mFilters without locking, so the
// caller must hold the lock.
bool DemoStore::AnswerFilters(int command, const ovs__array *params, ovs__CResponseData &response, struct soap *ctx)
{
    auto results = [&](int count) {
        response.mData = demovalues::NewArray(ctx, count);
        return response.mData;
    };
    switch (command) {
    case 191: { // the user's filters of the kind, in id order
        const int user = params ? params->GetIntAt(0) : 0;
        const int kind = params ? params->GetIntAt(1) : 0;
        ovs__array *list = results(1)->GetOrCreateArrayAt(0);
        for (const SavedFilter &filter : mFilters)
            if (filter.user == user && filter.kind == kind)
                demofilters::FillFilter(demovalues::AppendRecord(list, 7), filter);
        return true;
    }
    case 192: { // each sent filter filed under the next id, answered as filed
        const std::vector<ovs__array *> sent = demovalues::ListRecords(params, 0);
        // Checked before any result array is made, so a refused request carries only the error and
        // uses up no id.
        if (sent.empty()) {
            response.SetError(kInternalError, L"No filter to save");
            return true;
        }
        ovs__array *list = results(1)->GetOrCreateArrayAt(0);
        for (const ovs__array *record : sent) {
            SavedFilter filter;
            // The id the client sent in field 0 is not read. Sending a stored filter again
            // therefore files a second one beside it, rather than replacing the first.
            filter.id = mNextFilterId++;
            filter.name = record->GetStringAt(1);
            filter.user = record->GetIntAt(2);
            filter.kind = record->GetIntAt(3);
            filter.hidden = record->GetBoolAt(5);
            const ovs__array *conditions = record->GetArrayAt(6);
            // A filter without a condition list is filed with none. An empty slot in the list is
            // skipped and takes no condition id.
            for (int i = 0; conditions && i < conditions->__size; ++i) {
                const ovs__array *c = conditions->GetArrayAt(static_cast<size_t>(i));
                if (!c)
                    continue;
                SavedFilter::Condition condition;
                condition.id = mNextFilterConditionId++;
                condition.op = c->GetIntAt(2);
                condition.key = c->GetCStringAt(3);
                condition.value = c->GetStringAt(4);
                condition.second = c->GetStringAt(5);
                filter.conditions.push_back(condition);
            }
            mFilters.push_back(filter);
            // Answered from the filed values, so the client learns the new ids of the filter and
            // its conditions.
            demofilters::FillFilter(demovalues::AppendRecord(list, 7), filter);
        }
        return true;
    }
    case 193: { // deletes the filter; an unknown id is refused
        const int id = params ? params->GetIntAt(0) : 0;
        // std::erase_if returns how many filters it removed; 0 means the id was not there, and
        // mFilters is unchanged.
        if (std::erase_if(mFilters, [&](const SavedFilter &f) { return f.id == id; }) == 0) {
            response.SetError(kInternalError, L"Unknown filter");
            return true;
        }
        // Success is an empty result array, not a missing one.
        results(0);
        return true;
    }
    default:
        return false;
    }
}

} // namespace ternpeers
