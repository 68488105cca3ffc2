// Stored queries by name for a combo box: ascending by name compared upper-cased
// character by character (a name that begins another comes first); equal names keep
// the order they were added in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TernQuerySorter {
public:
    void Add(const std::wstring& name, int32_t queryId);
    void Sort();
    // (name, query id) pairs, sorted after Sort.
    const std::vector<std::pair<std::wstring, int32_t>>& GetQueries() const { return mQueries; }

private:
    std::vector<std::pair<std::wstring, int32_t>> mQueries;
};
