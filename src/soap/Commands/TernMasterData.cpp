/*
 * Answers which stage moves are allowed from a sorted list of pairs without duplicates, built once
 * in the constructor; both queries search it by bisection and depend on that order.
 */
#include "TernMasterData.h"

#include <algorithm>

TernValidNextStageData::TernValidNextStageData(int32_t ceId, const std::vector<NextStage>& moves)
    : mCEId(ceId), mMoves(moves)
{
    mSorted.reserve(mMoves.size());
    for (const NextStage& next : mMoves)
        mSorted.emplace_back(next.GetFrom(), next.GetTo());
    std::sort(mSorted.begin(), mSorted.end());
    // unique() removes only neighbouring duplicates, so the sort has to come first.
    mSorted.erase(std::unique(mSorted.begin(), mSorted.end()), mSorted.end());
}

bool TernValidNextStageData::Contains(const std::pair<int32_t, int32_t>& move) const
{
    return move.first == move.second || std::binary_search(mSorted.begin(), mSorted.end(), move);
}

std::vector<int32_t> TernValidNextStageData::TargetsFrom(int32_t from) const
{
    // INT32_MIN is the lowest possible target, so the search lands on the first pair of `from`.
    // With (1,2), (2,3), (2,5) and from 2 it starts at (2,3) and collects 3 and 5.
    const auto first = std::lower_bound(mSorted.begin(), mSorted.end(), std::make_pair(from, INT32_MIN));
    std::vector<int32_t> targets;
    for (auto it = first; it != mSorted.end() && it->first == from; ++it)
        targets.push_back(it->second);
    return targets;
}
