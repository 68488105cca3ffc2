/*
 * Collects name and id pairs and orders them on request; pairs added after a Sort stay at the end
 * until the next one.
 */
#include "TernQuerySorter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <numeric>

void TernQuerySorter::Add(const std::wstring& name, int32_t queryId) { mQueries.emplace_back(name, queryId); }

void TernQuerySorter::Sort()
{
    std::vector<std::wstring> keys;
    keys.reserve(mQueries.size());
    for (const auto& query : mQueries)
        keys.emplace_back(juce::String(query.first.c_str()).toUpperCase().toWideCharPointer());
    std::vector<size_t> order(mQueries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Indices are sorted, not pairs, so each key is made once: beta, Alpha, alpha give the order
    // 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<std::pair<std::wstring, int32_t>> sorted;
    sorted.reserve(mQueries.size());
    for (size_t index : order)
        sorted.push_back(std::move(mQueries[index]));
    mQueries = std::move(sorted);
}
