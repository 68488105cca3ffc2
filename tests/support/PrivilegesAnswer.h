// The stand-in's answer to the privileges request (44): each (privilege, group key) pair
// granted in a group of that key; no denials.
#pragma once
#include "EditorialStandin.h"
#include "SoapData.h"

#include <map>
#include <utility>
#include <vector>

namespace terntest {

// Builds an answer whose fill callback sorts the given pairs into groups when it runs. The pairs
// (5, 1), (7, 1) and (5, 2) give group 1 with two entries and group 2 with one, in ascending key
// order; a repeated pair gives a repeated entry.
inline ternpeers::StandinAnswer PrivilegesAnswer(std::vector<std::pair<int, int>> grants)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [grants = std::move(grants)](ovs__CResponseData& d) {
        std::map<int, SoapData> groups;
        for (const auto& [privilege, key] : grants) {
            // A group is made when its key first turns up, with the key in slot 1; later pairs
            // append to it.
            auto it = groups.find(key);
            if (it == groups.end()) {
                it = groups.emplace(key, SoapData(3, d.soap)).first;
                it->second.SetInt(1, key);
            }
            SoapData entry(8, d.soap);
            entry.SetInt(0, privilege);
            entry.SetInt(3, 1);
            it->second.GetOrCreateList(2)->Append(entry.GetArray());
        }
        ovs__array* list = soap_new_ovs__array(d.soap);
        for (auto& [key, group] : groups)
            list->Append(group.GetArray());
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        d.mData->SetArrayAt(0, list);
        d.mData->SetArrayAt(1, soap_new_ovs__array(d.soap));
    };
    return answer;
}

} // namespace terntest
