// One condition of a filtered search: a filter field the user put to use, with the
// operator chosen in its row and its values as text. The kinds' searches send each as
// one SDFilterParameter record.
#pragma once

#include <cstdint>
#include <string>

struct TernFilterCondition {
    int32_t fieldId = 0;    // the field's aux-data id; 0 for fixed fields
    int32_t operatorId = 0; // never 19 ("Unused")
    std::string key;        // the field's key: a fixed column of the server's query
    std::wstring value;     // the field's value text
    std::wstring secondValue; // the upper bound of "Between"
    bool auxData = false;
    int32_t type = 0;       // the field's TernProperty type code
};
