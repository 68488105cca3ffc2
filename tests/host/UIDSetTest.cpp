#include "core/UIDSet.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace host;

// The set against std::set over runs that mix dense, word-edge and far UIDs, small runs
// (held in the set itself) and runs past kInline (held as bits), with clears in between:
// a cleared set must forget exactly what it held, in either form.
TEST(UIDSetTest, MatchesAnOrderedSetAcrossClears)
{
    const UID far = UIDSet::kDenseLimit;
    std::vector<UID> many; // past kInline, with repeats and two far UIDs
    for (UID i = 0; i < 3 * UIDSet::kInline; ++i) many.push_back(i * 37 % 1000);
    many.insert(many.begin() + 5, {far + 1, 4, far + 1, UID(-1)});
    const std::vector<std::vector<UID>> runs = {
        {1, 2, 2, 63, 64, 65, 127, 128, 1},
        {5000, 3, 5000, far, far + 7, far, 0},
        many,
        {UID(-1), 64, UID(-1), 10'000'000},
        {},
        many,
        {far - 1, 640, 641, 640},
    };
    UIDSet set;
    for (const std::vector<UID>& run : runs) {
        std::set<UID> expected;
        for (UID uid : run) {
            EXPECT_EQ(set.Insert(uid), expected.insert(uid).second) << uid;
            EXPECT_TRUE(set.Contains(uid));
        }
        EXPECT_EQ(set.size(), expected.size());
        for (UID probe : {UID(0), UID(1), UID(4), UID(37), UID(63), UID(64), UID(129), UID(5000), far - 1, far, far + 1, far + 7, UID(-1)})
            EXPECT_EQ(set.Contains(probe), expected.count(probe) != 0) << probe;
        set.clear();
        EXPECT_TRUE(set.empty());
        for (UID uid : run) EXPECT_FALSE(set.Contains(uid)) << uid;
    }
}

TEST(UIDSetTest, BuiltFromARangeHoldsEachOnce)
{
    const std::vector<UID> uids = {9, 3, 9, 200, 3};
    const UIDSet set(uids.begin(), uids.end());
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.Contains(200));
    EXPECT_FALSE(set.Contains(4));
}
