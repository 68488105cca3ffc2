// The owned-item store against an ordered map that gets the same edits: every text edit
// moves the entries after it, takes those in its span, and an undo puts them back.
#include "model/OwnedItemMap.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace owneditemmaptest {

using namespace host;

using Reference = std::map<int32_t, OwnedItem>;

// What a text edit did to the entries before: replacing `removed` units at `pos` by
// `added` units.
void ReplaceIn(Reference& ref, int32_t pos, int32_t removed, int32_t added, Reference* taken)
{
    Reference moved;
    for (const auto& [p, item] : ref) {
        if (p >= pos && p < pos + removed) (*taken)[p] = item;
        else moved[p >= pos + removed ? p + added - removed : p] = item;
    }
    ref = std::move(moved);
}

void ExpectSame(const OwnedItemMap& map, const Reference& ref)
{
    ASSERT_EQ(map.size(), ref.size());
    auto it = map.begin();
    for (const auto& entry : ref) {
        EXPECT_EQ(it->first, entry.first);
        EXPECT_EQ(it->second, entry.second);
        ++it;
    }
}

OwnedItem Item(UID uid) { return {uid, ClassID{0x100u + uid % 3}}; }

TEST(OwnedItemMapTest, EditsMoveAndTakeEntriesAsAnOrderedMapWould)
{
    struct Edit {
        int32_t pos, removed, added;
    };
    // Inserts before, between and after the anchors; erases over one, several and none;
    // replacements that grow and shrink; an edit at an anchor's own position.
    const Edit edits[] = {{0, 0, 3},  {5, 0, 1},  {40, 0, 2},  {4, 1, 0},  {10, 12, 0}, {2, 3, 7},
                          {6, 1, 1},  {0, 2, 0},  {100, 5, 0}, {12, 0, 0}, {3, 9, 2},   {0, 0, 1}};
    OwnedItemMap map;
    Reference ref;
    for (UID uid = 1; uid <= 12; ++uid) {
        const int32_t pos = static_cast<int32_t>(uid * 3);
        map.Set(pos, Item(uid));
        ref[pos] = Item(uid);
    }
    for (const Edit& e : edits) {
        SCOPED_TRACE(testing::Message() << e.pos << " " << e.removed << " " << e.added);
        std::vector<OwnedItemMap::value_type> taken;
        Reference refTaken;
        map.Replace(e.pos, e.removed, e.added, &taken);
        ReplaceIn(ref, e.pos, e.removed, e.added, &refTaken);
        ExpectSame(map, ref);
        EXPECT_EQ(taken, std::vector<OwnedItemMap::value_type>(refTaken.begin(), refTaken.end()));

        // Undo: the text comes back as it was and the taken entries with it.
        OwnedItemMap undone = map;
        Reference refUndone = ref, none;
        undone.Replace(e.pos, e.added, e.removed);
        undone.SetAll(taken);
        ReplaceIn(refUndone, e.pos, e.added, e.removed, &none);
        for (const auto& [p, item] : refTaken) refUndone[p] = item;
        ExpectSame(undone, refUndone);
    }
}

TEST(OwnedItemMapTest, LookupsAndRangesFollowThePositions)
{
    OwnedItemMap map;
    map.Set(8, Item(2));
    map.Set(2, Item(1));
    map.Set(20, Item(3));
    map.Set(8, Item(4)); // replaces
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(8), Item(4));
    EXPECT_THROW((void)map.at(9), std::out_of_range);
    EXPECT_EQ(map.count(2), 1u);
    EXPECT_EQ(map.find(3), map.end());
    EXPECT_EQ(map.lower_bound(3)->first, 8);

    struct Range {
        int32_t pos, len;
        size_t count;
    };
    for (const Range& r : {Range{0, 2, 0}, Range{0, 3, 1}, Range{2, 19, 3}, Range{9, 11, 0}, Range{3, 0, 0},
                           Range{8, -4, 0}, Range{0, INT32_MAX, 3}})
        EXPECT_EQ(map.In(r.pos, r.len).size(), r.count) << r.pos << " " << r.len;

    EXPECT_TRUE(map.Erase(8));
    EXPECT_FALSE(map.Erase(8));
    // Entries that do not fit between two neighbours go in one by one, the later winning.
    map.SetAll({{25, Item(5)}, {1, Item(6)}, {25, Item(7)}});
    Reference ref{{1, Item(6)}, {2, Item(1)}, {20, Item(3)}, {25, Item(7)}};
    ExpectSame(map, ref);
}

} // namespace owneditemmaptest
