// A stand-in answer whose data is a flat list of integers (the shape of many short
// answers: a new EI's ids, an EI type, a count).
#pragma once
#include "EditorialStandin.h"

#include <vector>

namespace terntest {

inline ternpeers::StandinAnswer IntsAnswer(std::vector<int> values)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [values](ovs__CResponseData& r) {
        r.mData = soap_new_ovs__array(r.soap, -1);
        r.mData->Resize(static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            r.mData->SetIntAt(static_cast<int>(i), values[i]);
    };
    return answer;
}

} // namespace terntest
