// The summary of a stored query as "Get queries" lists it, kept as it comes.
#pragma once

#include "SCQueryCommands.h"

#include <cstdint>
#include <string>

struct TernQueryDefinition {
    TernQueryDefinition() = default;
    explicit TernQueryDefinition(const SDQuery& record)
        : queryId(record.GetQueryId()), name(record.GetName()), number2(record.GetNumber1()),
          number3(record.GetNumber2()), number4(record.GetNumber3()), flag7(record.GetFlag1()),
          flag8(record.GetFlag2())
    {
    }

    int32_t queryId = 0;
    std::wstring name;
    int32_t number2 = 0, number3 = 0, number4 = 0; // fields 2, 3 and 4
    bool flag7 = false, flag8 = false;           // fields 7 and 8
};
