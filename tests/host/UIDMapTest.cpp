#include "core/UIDMap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace host;

namespace {

// Compares every probe and the count against the ordered map.
void ExpectSame(const UIDMap<UID>& map, const std::map<UID, UID>& expected, const std::vector<UID>& probes)
{
    EXPECT_EQ(map.size(), expected.size());
    for (UID probe : probes) {
        const auto it = expected.find(probe);
        EXPECT_EQ(map.Get(probe), it == expected.end() ? kInvalidUID : it->second) << probe;
    }
}

} // namespace

// The map against std::map over sets, overwrites and erasures of UIDs in the table, far
// past it (held hashed until the entries are many enough for the table to reach them, then
// moved into it), and on the table's edge; EraseIf and clear must forget exactly what they
// drop, in either place.
TEST(UIDMapTest, MatchesAnOrderedMapAcrossGrowthErasuresAndClears)
{
    const UID far = UIDMap<UID>::kDenseSlack * 4;
    struct Op {
        UID uid;
        UID value; // kInvalidUID erases
    };
    std::vector<Op> ops = {{1, 10}, {2, 20}, {far, 30}, {far + 1, 31}, {1, 11}, {2, kInvalidUID},
                           {UID(-1), 40}, {far, kInvalidUID}, {7, kInvalidUID}, {UID(-1), 41}};
    // Enough entries in the table for it to cover `far + 1`, which then moves into it.
    for (UID i = 100; i < 100 + far / UIDMap<UID>::kSpread; ++i) ops.push_back({i, i % 3 + 1});
    ops.push_back({far + 2, 50});
    std::vector<UID> probes = {0, 1, 2, 7, 99, 100, 101, far - 1, far, far + 1, far + 2, UID(-1)};

    UIDMap<UID> map;
    std::map<UID, UID> expected;
    for (const Op& op : ops) {
        map.Set(op.uid, op.value);
        if (op.value == kInvalidUID)
            expected.erase(op.uid);
        else
            expected[op.uid] = op.value;
    }
    ExpectSame(map, expected, probes);

    map.EraseIf([](UID uid, UID value) { return value == 2 || uid == far + 1 || uid == UID(-1); });
    std::erase_if(expected, [&](const auto& e) { return e.second == 2 || e.first == far + 1 || e.first == UID(-1); });
    ExpectSame(map, expected, probes);

    map.clear();
    EXPECT_TRUE(map.empty());
    ExpectSame(map, {}, probes);
    map.Set(far + 2, 60);
    map.Set(3, 61);
    ExpectSame(map, {{far + 2, 60}, {3, 61}}, probes);
}
