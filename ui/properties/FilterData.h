// A filter stored on the server, as the filter panel keeps it: its flags, name and
// conditions, each condition naming its form row by the row's filter key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One stored condition.
struct DefFilterData {
    int32_t id = 0;
    std::string key; // the row's filter key (TernProperty::GetFilterKey)
    std::wstring value;
    std::wstring secondValue;
    int32_t operatorId = 0;

    bool SameCondition(const DefFilterData& other) const
    {
        return key == other.key && value == other.value && secondValue == other.secondValue &&
               operatorId == other.operatorId;
    }
};

// One stored filter of a user and object kind.
struct FilterData {
    bool isDefault = false;
    bool hidden = false;
    int32_t id = 0;
    std::wstring name;
    std::vector<DefFilterData> conditions; // in form order
};
