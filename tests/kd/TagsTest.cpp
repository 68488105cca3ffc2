/*
 * Tests the data tags and insertion point markers kept in a story's text, the tag records of page
 * items, and some small value types. The fixture makes a document with a frame and a 40-character
 * story, and registers fake tag utilities that create tags, insert markers, note calls and can
 * make commands fail. Tests apply tags or markers first and then mostly read them back with a new
 * walk, which shows what the text holds and not what an iterator remembers.
 */
#include "content/COvLxTagIterator.h"
#include "FakeTagUtils.h"
#include "document/LxBoxKey.h"
#include "document/LxTagCajaInfo.h"
#include "document/LxTagInfo.h"
#include "document/OvKdItemData.h"
#include "document/TernInsPointIterator.h"
#include "document/TernRetag.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace host;

namespace tagstest {

// A data tag as a walk reports it.
struct Seen {
    int32_t start, end, objectType, objectId, nodeId;
    std::wstring name;
    bool operator==(const Seen&) const = default;
};
// For failure messages. The name is left out, since a narrow stream cannot print a std::wstring,
// so tags that differ only in name look alike.
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << "[" << s.start << "," << s.end << ") " << s.objectType << "/" << s.objectId << "/" << s.nodeId;
}

// A data tag to apply: span and values.
struct TagSpan {
    // Holds a length and puts the node id first, while Seen holds an exclusive end and puts it
    // last: {10, 5, L"Head", 4, 6, 7} is reported as {10, 15, 6, 7, 4, L"Head"}.
    int32_t start, length;
    std::wstring name;
    int32_t nodeId, objectType, objectId;
};

// A document with one text frame showing a story of 40 characters.
class KdTagsTest : public ::testing::Test {
protected:
    // Tests with a table of cases call this again for each case. It replaces doc, frame and
    // storyRef, so tags and markers of the case before are not seen.
    void SetUp() override
    {
        kdtest::RegisterFakeTagUtils();
        doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        frame = NewItem(kTextFrameBoss);
        UID story = kInvalidUID;
        // The frame's UID ties the story to the frame; tests that pass only the frame need this
        // link.
        ASSERT_EQ(TextCmds::NewStory(doc.db, &story, frame.uid), kSuccess);
        storyRef = UIDRef(doc.db, story);
        ASSERT_EQ(TextCmds::InsertText(storyRef, 0, kText), kSuccess);
    }

    UIDRef NewItem(ClassID cls)
    {
        UID uid = kInvalidUID;
        Document* d = GetDocument(doc.db);
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, d->Spreads()[0]), cls, {10, 10, 200, 200},
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        return UIDRef(doc.db, uid);
    }
    kdtest::FakeTagUtils* Utils() { return kdtest::SessionTagUtils(session); }
    Story* TheStory() const { return TextModel::GetStory(storyRef.db, storyRef.uid); }

    void ApplyTag(const TagSpan& t, const UIDRef& on)
    {
        PlugInAttr attr = Utils()->CreateDataTagAttr(t.name, t.nodeId, t.objectType, t.objectId);
        ASSERT_EQ(TextCmds::ApplyAttributes(on, t.start, t.length, {{tern::kOvLxDataTagTextAttrBoss, attr}}),
                  kSuccess);
    }
    void ApplyTag(const TagSpan& t) { ApplyTag(t, storyRef); }
    // Splits runs without touching tags.
    void Bold(int32_t start, int32_t length)
    {
        ASSERT_EQ(TextCmds::ApplyAttributes(storyRef, start, length, {{kTextAttrFontStyleBoss, std::wstring(L"Bold")}}),
                  kSuccess);
    }
    // Inserts markers; positions refer to the text after all of them are in.
    void Markers(const std::vector<std::pair<int32_t, int32_t>>& markers)
    {
        // The list must be in ascending order, as each marker takes one character. Inserting at 2
        // and then at 10 leaves both in place; the other way round, the one at 10 would end up at
        // 11.
        for (auto [pos, value] : markers) {
            int32_t at = pos;
            ASSERT_EQ(Utils()->InsertInsPoint(storyRef, at, value), kSuccess);
        }
    }

    std::vector<Seen> Walk(int32_t start, int32_t end, const UIDRef& on)
    {
        std::vector<Seen> seen;
        COvLxTagIterator it(TextRange(on, start, end));
        // The limit ends the walk if an iterator keeps finding tags, so the test fails by
        // comparison instead of running on.
        while (it.Next() && seen.size() < 100)
            seen.push_back({it.GetRange().start, it.GetRange().end, it.GetObjectType(), it.GetObjectId(),
                            it.GetNodeId(), it.GetTagName()});
        return seen;
    }
    std::vector<Seen> Walk(int32_t start = 0, int32_t end = kLength) { return Walk(start, end, storyRef); }

    // 10 digits, 26 small letters and 4 capitals make the 40 of kLength.
    static constexpr const wchar_t* kText = L"0123456789abcdefghijklmnopqrstuvwxyzABCD";
    // Does not count the story's end character; a range up to kLength + 1 includes it.
    static constexpr int32_t kLength = 40;
    terntest::TempHome home;
    Session session;
    UIDRef doc, frame, storyRef;
};

} // namespace tagstest
using tagstest::KdTagsTest;
using tagstest::Seen;
using tagstest::TagSpan;

// Bold from 8 to 11 cuts the tag at 5 to 15 into three runs, which must come back as one tag.
// Adjacent tags stay apart although A and B share an object and B and C share a node id. Range 8
// to 20 still reports the first tag from 5.
TEST_F(KdTagsTest, TagWalksReportEachTagOnceAndSkipObjectTypeZero)
{
    struct Case {
        const char* what;
        std::vector<TagSpan> tags;
        std::vector<std::pair<int32_t, int32_t>> bold;
        int32_t start, end;
        std::vector<Seen> expected;
    };
    const std::vector<Case> cases = {
        {"object type 0 is skipped",
         {{0, 5, L"none", 3, 0, 9}, {10, 5, L"Head", 4, 6, 7}},
         {},
         0,
         kLength,
         {{10, 15, 6, 7, 4, L"Head"}}},
        {"runs of one value split by other formatting are one tag",
         {{5, 10, L"Body", 2, 6, 7}},
         {{8, 3}},
         0,
         kLength,
         {{5, 15, 6, 7, 2, L"Body"}}},
        {"adjacent tags of other values stay apart",
         {{5, 5, L"A", 1, 6, 7}, {10, 5, L"B", 2, 6, 7}, {15, 5, L"C", 2, 6, 8}},
         {},
         0,
         kLength,
         {{5, 10, 6, 7, 1, L"A"}, {10, 15, 6, 7, 2, L"B"}, {15, 20, 6, 8, 2, L"C"}}},
        {"a range starting inside a tag gives the whole tag",
         {{5, 10, L"Body", 2, 6, 7}, {30, 2, L"End", 3, 6, 7}},
         {},
         8,
         20,
         {{5, 15, 6, 7, 2, L"Body"}}},
        {"a tag reaching the story's end stops before its end character",
         {{35, 5, L"Tail", 5, 6, 7}},
         {},
         0,
         kLength + 1,
         {{35, 40, 6, 7, 5, L"Tail"}}},
        {"an invalid range gives nothing", {{0, 5, L"A", 1, 6, 7}}, {}, 10, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const TagSpan& t : c.tags)
            ApplyTag(t);
        for (auto [start, length] : c.bold)
            Bold(start, length);
        EXPECT_EQ(Walk(c.start, c.end), c.expected);
    }
}

// Changes tags through the iterator, then walks the text again, first with commands that work and
// then with commands that fail.
TEST_F(KdTagsTest, RetagAndRemoveChangeTheCurrentTagOnly)
{
    ApplyTag({0, 5, L"A", 1, 6, 7});
    ApplyTag({10, 5, L"B", 2, 6, 7});
    {
        COvLxTagIterator it(TextRange(storyRef, 0, kLength));
        ASSERT_TRUE(it.Next());
        // The arguments are object type, object id and node id. The name stays, as the walk below
        // shows.
        EXPECT_TRUE(it.RetagCurrent(6, 70, 11));
        EXPECT_EQ(std::make_tuple(it.GetObjectType(), it.GetObjectId(), it.GetNodeId()), std::make_tuple(6, 70, 11));
        ASSERT_TRUE(it.Next());
        EXPECT_TRUE(it.RemoveTag());
        EXPECT_FALSE(it.Next());
    }
    EXPECT_EQ(Walk(), (std::vector<Seen>{{0, 5, 6, 70, 11, L"A"}}));
    // Only the removal of B is noted, with its old values; the retag of A adds no entry.
    EXPECT_EQ(Utils()->nodesChanged, (std::vector<kdtest::TagCall>{{6, 7, 2, {}, {}}}));

    // A failing command changes nothing and is reported.
    COvLxTagIterator it(TextRange(storyRef, 0, kLength));
    EXPECT_FALSE(it.RetagCurrent(6, 1, 1)) << "no current tag";
    EXPECT_FALSE(it.RemoveTag()) << "no current tag";
    ASSERT_TRUE(it.Next());
    // From here commands fail. The text, the iterator's current values and the list of changed
    // nodes must all stay as they were.
    Utils()->failCommands = kFailure;
    EXPECT_FALSE(it.RetagCurrent(6, 99, 99));
    EXPECT_FALSE(it.RemoveTag());
    EXPECT_EQ(std::make_tuple(it.GetObjectType(), it.GetObjectId(), it.GetNodeId()), std::make_tuple(6, 70, 11));
    EXPECT_EQ(Utils()->nodesChanged.size(), 1u);
    Utils()->failCommands = kSuccess;
    EXPECT_EQ(Walk(), (std::vector<Seen>{{0, 5, 6, 70, 11, L"A"}}));
}

// The position lies between characters: Next looks to the right, Prev to the left, so turning
// round finds the same marker again. After Next gives 4 and 9, Prev gives 9, then 4, and Next
// gives 4.
TEST_F(KdTagsTest, InsertionPointWalks)
{
    // Each step: 'N' Next, 'P' Prev, lower case with wrap, 'D' DeleteCurrent (expects true),
    // a number sets the position. Each Next or Prev gives (marker position, value) or
    // (-1, 0) when it found none.
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> markers; // in the final text
        int32_t start, end;
        std::vector<std::string> steps;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    // The 40 characters plus three markers of one character each; cases with fewer markers use the
    // same end.
    const int32_t all = kLength + 3;
    // Deleting moves what follows: with markers at 3, 4 and 9, the first deletion brings 4 to 3,
    // the second brings 9 to 7. The range's end moves too: with end 10, a marker at 10 goes to 9
    // but stays outside. Wrapping goes to the ends of the range, not of the story, so a range from
    // 5 does not find the marker at 2.
    const std::vector<Case> cases = {
        {"forwards without wrap", {{2, 1}, {10, 2}, {20, 3}}, 0, all, {"N", "N", "N", "N"},
         {{2, 1}, {10, 2}, {20, 3}, {-1, 0}}},
        {"wrap from mid-story finds an earlier marker", {{2, 1}, {10, 2}, {20, 3}}, 0, all, {"12", "n", "n", "n"},
         {{20, 3}, {2, 1}, {10, 2}}},
        {"wrap stops once past the start", {{2, 1}}, 5, all, {"8", "n", "N"}, {{-1, 0}, {-1, 0}}},
        {"wrap finds the only marker again", {{10, 4}}, 0, all, {"n", "n"}, {{10, 4}, {10, 4}}},
        {"Next after DeleteCurrent finds the following marker", {{3, 1}, {4, 2}, {9, 3}}, 0, all,
         {"N", "D", "N", "D", "N"}, {{3, 1}, {3, 2}, {7, 3}}},
        {"a deleted marker shortens the range", {{3, 1}, {10, 2}}, 0, 10, {"N", "D", "N"}, {{3, 1}, {-1, 0}}},
        {"adjacent markers of one value are found one by one", {{3, 5}, {4, 5}}, 0, all, {"N", "N", "N"},
         {{3, 5}, {4, 5}, {-1, 0}}},
        {"Prev reports a marker on the range's first character", {{0, 1}, {6, 2}}, 0, all, {"10", "P", "P", "P"},
         {{6, 2}, {0, 1}, {-1, 0}}},
        {"Prev finds adjacent markers of one value one by one", {{3, 5}, {4, 5}}, 0, all, {"10", "P", "P", "P"},
         {{4, 5}, {3, 5}, {-1, 0}}},
        {"Prev on a sub-range's first character", {{5, 1}, {8, 2}}, 5, 20, {"7", "P", "P"}, {{5, 1}, {-1, 0}}},
        {"Prev with wrap continues from the range's end", {{2, 1}, {30, 2}}, 0, all, {"2", "p", "p", "p"},
         {{30, 2}, {2, 1}, {30, 2}}},
        {"Prev with wrap stops once past the start", {{2, 1}}, 5, all, {"8", "p"}, {{-1, 0}}},
        {"Next then Prev meet the same marker", {{4, 1}, {9, 2}}, 0, all, {"N", "N", "P", "P", "N"},
         {{4, 1}, {9, 2}, {9, 2}, {4, 1}, {4, 1}}},
        {"no story gives nothing", {}, 0, 0, {"N", "P"}, {{-1, 0}, {-1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Markers(c.markers);
        // An end of 0 stands for the case without a story and gives a default range.
        TextRange range = c.end > 0 ? TextRange(storyRef, c.start, c.end) : TextRange();
        TernInsPointIterator it(range);
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (const std::string& step : c.steps) {
            if (step == "D") {
                // Deleting leaves no current marker. The second call must fail, or it would take a
                // neighbour.
                EXPECT_TRUE(it.DeleteCurrent());
                EXPECT_EQ(it.GetPosition(), -1);
                EXPECT_FALSE(it.DeleteCurrent()) << "the deleted marker is no longer current";
            } else if (std::isdigit(static_cast<unsigned char>(step[0]))) {
                it.SetPosition(std::stoi(step));
            } else {
                // Lower case turns wrapping on; the letter, in either case, gives the direction.
                bool wrap = std::islower(static_cast<unsigned char>(step[0]));
                bool found = std::toupper(static_cast<unsigned char>(step[0])) == 'N' ? it.Next(wrap) : it.Prev(wrap);
                EXPECT_EQ(found, it.GetPosition() >= 0);
                seen.emplace_back(it.GetPosition(), it.GetValue());
            }
        }
        EXPECT_EQ(seen, c.expected);
    }
}

// Value 1 occurs twice and becomes 10 both times, 3 becomes 30, 2 is not in the map and stays, and
// 7 has no marker. The frame is enough to find the story.
TEST_F(KdTagsTest, RemapInsPointsSetsMappedValues)
{
    Markers({{2, 1}, {10, 2}, {20, 3}, {21, 1}});
    EXPECT_TRUE(TernRemapInsPoints(frame, {{1, 10}, {3, 30}, {7, 70}}));
    std::vector<std::pair<int32_t, int32_t>> values;
    // The markers have made the story longer, so its current length is used, not kLength.
    TernInsPointIterator it(TextRange(storyRef, 0, TheStory()->Length()));
    while (it.Next(false))
        values.emplace_back(it.GetPosition(), it.GetValue());
    EXPECT_EQ(values, (std::vector<std::pair<int32_t, int32_t>>{{2, 10}, {10, 2}, {20, 30}, {21, 10}}));
    // 40 + 4 = 44: new values must neither add nor remove marker characters.
    EXPECT_EQ(TheStory()->WideText().size(), size_t(kLength + 4)) << "text unchanged";

    EXPECT_FALSE(TernRemapInsPoints(NewItem(kSplineItemBoss), {{1, 2}})) << "a frame without a story";
    EXPECT_FALSE(it.SetValue(5)) << "no current marker";
}

TEST_F(KdTagsTest, RetagItemsRepointsBoxTagsAndFrameText)
{
    // A tagged box, a box whose record has object type 0, and the text frame (object type 0
    // in its record, data tags in its text).
    UIDRef tagged = NewItem(kSplineItemBoss), untagged = NewItem(kSplineItemBoss);
    auto setRecord = [](const UIDRef& item, int32_t type, int32_t id, int32_t index) {
        OvKdItemData r(item);
        r.SetTagObjectType(type);
        r.SetTagObjectId(id);
        r.SetTagIndex(index);
        r.SetTagName(L"Pic");
    };
    setRecord(tagged, 6, 5, 2);
    // Same id and index as the tagged box, so the object type 0 alone must make it be skipped.
    setRecord(untagged, 0, 5, 2);
    setRecord(frame, 0, 4, 7);
    ApplyTag({0, 5, L"A", 7, 6, 5});
    ApplyTag({10, 5, L"B", 8, 6, 5});
    auto record = [](const UIDRef& item) {
        OvKdItemData r(item);
        return std::make_tuple(r.GetTagObjectType(), r.GetTagObjectId(), r.GetTagIndex(), r.GetTagName());
    };

    EXPECT_TRUE(TernHasDataTag(frame));
    // The answer depends on tagged text: this box has a record of object type 6, but no text.
    EXPECT_FALSE(TernHasDataTag(tagged));

    UIDList items(doc.db);
    for (const UIDRef& item : {tagged, untagged, frame})
        items.push_back(item.uid);
    const TernTagIndexMap map = {{2, 20}, {7, 70}};
    // 50 is the new object id, 6 the object type. The box's index 2 becomes 20; in the text, node
    // 7 becomes 70, and 8, which has no entry, stays.
    EXPECT_TRUE(TernRetagItems(items, 50, 6, &map));

    EXPECT_EQ(record(tagged), std::make_tuple(6, 50, 20, std::wstring(L"Pic")));
    EXPECT_EQ(record(untagged), std::make_tuple(0, 5, 2, std::wstring(L"Pic")));
    // Index 7 is in the map, but the object type 0 keeps the frame's record as it is, although its
    // text is retagged.
    EXPECT_EQ(record(frame), std::make_tuple(0, 4, 7, std::wstring(L"Pic")));
    EXPECT_EQ(Walk(), (std::vector<Seen>{{0, 5, 6, 50, 70, L"A"}, {10, 5 + 10, 6, 50, 8, L"B"}}));
    // One call for each changed tag, in the order of the items: the box first, then the two text
    // tags with the story and their spans.
    EXPECT_EQ(Utils()->updates, (std::vector<kdtest::TagCall>{{6, 50, 20, tagged, {0, 1, false}},
                                                              {6, 50, 70, storyRef, {0, 5, false}},
                                                              {6, 50, 8, storyRef, {10, 15, false}}}));

    // Without a map the numbers stay; the frame's text alone is retagged.
    Utils()->updates.clear();
    // Starts from the numbers 70 and 8 left by the step above; only the object id changes. The two
    // calls are for the text tags, none for the box.
    EXPECT_TRUE(TernRetagFrameText(frame, 60, 6, nullptr));
    EXPECT_EQ(Walk(), (std::vector<Seen>{{0, 5, 6, 60, 70, L"A"}, {10, 15, 6, 60, 8, L"B"}}));
    EXPECT_EQ(Utils()->updates.size(), 2u);
}

TEST_F(KdTagsTest, TaggedTextKeepsItsTagsThroughSaveAndReopen)
{
    ApplyTag({3, 4, L"T\u00edtulo", 12, 6, 34});
    // Inserted behind the tag, which therefore keeps its span of 3 to 7.
    Markers({{20, 9}});
    auto file = std::filesystem::path(home.Path().string()) / "tags.indd";
    ASSERT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
    ASSERT_EQ(session.CloseDocument(doc.db), kSuccess);
    doc = session.OpenDocument(file);
    ASSERT_FALSE(doc.IsNull());
    // Only the database is new; the story is expected to have the same UID after reopening.
    storyRef.db = doc.db;
    EXPECT_EQ(Walk(), (std::vector<Seen>{{3, 7, 6, 34, 12, L"T\u00edtulo"}}));
    TernInsPointIterator it(TextRange(storyRef, 0, kLength + 1));
    ASSERT_TRUE(it.Next(false));
    EXPECT_EQ(std::make_pair(it.GetPosition(), it.GetValue()), std::make_pair(20, 9));
}

TEST_F(KdTagsTest, DataTagStreamFormAndEquality)
{
    PlugInAttr a = Utils()->CreateDataTagAttr(L"Ab", 3, 6, 7);
    HostStream out;
    kdtest::FakeDataTagAttr::ReadWrite(QueryAs<IOvLxDataTagTextAttr>(a.boss.get()).get(), out, {});
    // The character count, one unit for each character, node id, object type, object id and a
    // final zero: 7 units of 4 bytes, lowest byte first, make 28 bytes.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 'A', 0, 0, 0, 'b', 0, 0, 0, 3, 0, 0, 0,
                                           6, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(out.Buffer(), expected);

    // Equality ignores the name but not the node id: the first of these equals a, the second does
    // not.
    PlugInAttr renamed = Utils()->CreateDataTagAttr(L"Other", 3, 6, 7), moved = Utils()->CreateDataTagAttr(L"Ab", 4, 6, 7);
    auto tag = [](const PlugInAttr& p) { return QueryAs<IOvLxDataTagTextAttr>(p.boss.get()); };
    EXPECT_TRUE(tag(a)->IsEqual(*tag(renamed).get()));
    EXPECT_FALSE(tag(a)->IsEqual(*tag(moved).get()));

    PlugInAttr point = Utils()->CreateInsPointAttr(0x01020304);
    HostStream pointOut;
    kdtest::FakeInsPointAttr::ReadWrite(QueryAs<ITernInsPointDataAttr>(point.boss.get()).get(), pointOut, {});
    EXPECT_EQ(pointOut.Buffer(), (std::vector<uint8_t>{4, 3, 2, 1}));
}

// The second number only breaks ties: (5,9) comes before (6,1) although 9 is greater than 1.
// Numbers are signed, so -1 comes before 0.
TEST(KdTagValues, BoxKeysOrderByEiIdThenBoxId)
{
    const std::vector<std::pair<LxBoxKey, LxBoxKey>> ordered = {
        {LxBoxKey(5, 8), LxBoxKey(5, 9)}, {LxBoxKey(5, 9), LxBoxKey(6, 1)}, {LxBoxKey(-1, 9), LxBoxKey(0, 0)}};
    for (const auto& [lower, higher] : ordered) {
        EXPECT_TRUE(lower < higher);
        EXPECT_FALSE(higher < lower);
        // std::map needs a strict order, in which no key is less than itself.
        EXPECT_FALSE(lower < lower);
    }
    // Listed from highest to lowest, so the order 1, 2, 3 can only come from the comparison.
    std::map<LxBoxKey, int> keys = {{LxBoxKey(6, 1), 3}, {LxBoxKey(5, 9), 2}, {LxBoxKey(5, 8), 1}};
    std::vector<int> order;
    for (const auto& entry : keys)
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(KdTagsTest, BoxKeyOfAnItemComesFromItsRecord)
{
    UIDRef item = NewItem(kSplineItemBoss);
    {
        OvKdItemData r(item);
        r.SetEiId(5);
        r.SetBoxId(9);
    }
    LxBoxKey key(item);
    EXPECT_EQ(std::make_pair(key.GetEiId(), key.GetBoxId()), std::make_pair(5, 9));
    // Nothing was set for this item, and both numbers then read 0.
    LxBoxKey none(NewItem(kSplineItemBoss));
    EXPECT_EQ(std::make_pair(none.GetEiId(), none.GetBoxId()), std::make_pair(0, 0));
}

TEST(KdTagValues, TagInfoDumpAndDefaults)
{
    LxTagInfo info;
    // The whole text is compared, so label spelling, line order and the blank line at the end are
    // fixed. Flags print as 0 or 1.
    EXPECT_EQ(info.Dump(), L"TagInfo\nName: \nHas Tag: 0\nHas Multipe Tag: 0\nIndex: 0\nObject Type: 0\nObject ID: 0\n\n");
    info.name = L"Head";
    info.hasTag = true;
    info.hasMultipleTags = true;
    info.index = 3;
    info.objectType = 6;
    info.objectId = -42;
    EXPECT_EQ(info.Dump(),
              L"TagInfo\nName: Head\nHas Tag: 1\nHas Multipe Tag: 1\nIndex: 3\nObject Type: 6\nObject ID: -42\n\n");

    LxTagCajaInfo caja;
    EXPECT_EQ(std::make_tuple(caja.GetObjectType(), caja.GetObjectId(), caja.GetIndex(), caja.GetName()),
              std::make_tuple(0, 0, 0, std::wstring()));
    // The numbers differ, so a setter that wrote to the wrong field would show.
    caja.SetObjectType(6), caja.SetObjectId(7), caja.SetIndex(8), caja.SetName(L"Pic");
    EXPECT_EQ(std::make_tuple(caja.GetObjectType(), caja.GetObjectId(), caja.GetIndex(), caja.GetName()),
              std::make_tuple(6, 7, 8, std::wstring(L"Pic")));
}
