// The tag utilities on the session workspace over real stories, tables and documents.
#include "content/COvLxTagIterator.h"
#include "CoreUtilityFixture.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdDocData.h"
#include "TempHome.h"
#include "document/TernTagNotifyLocker.h"

#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;

namespace tagutilstest {

// Every event a listener can hear, by slot.
struct Recorder : ITernTagUtils::Listener {
    // Holds the calls in the order they came, repeats included. Tests compare the whole list, so
    // an extra, missing or misplaced event fails, and they clear it between stages.
    std::vector<int> slots;
    std::vector<std::pair<int32_t, int32_t>> deleted; // slot 5's (object type, object id)
    // The numbers are this recorder's own labels for the callbacks. Arguments are dropped except
    // in slot 5, which keeps its pair.
    void OnTagChanged(int32_t, int32_t, int32_t) override { slots.push_back(0); }
    void OnTagRemoving() override { slots.push_back(1); }
    void OnNodeChanged(int32_t, int32_t, int32_t) override { slots.push_back(2); }
    void OnItemsAdded() override { slots.push_back(3); }
    void SuppressItemsAddedReport() override { slots.push_back(4); }
    void OnProtectedItemsDeleted(int32_t objectType, int32_t objectId) override
    {
        slots.push_back(5);
        deleted.emplace_back(objectType, objectId);
    }
    void OnAnchoredEIDeleted() override { slots.push_back(6); }
    void QueueTextUpdate(int32_t, int32_t, int32_t, const UIDRef&, const RangeData&) override { slots.push_back(7); }
    void FlushTextUpdates() override { slots.push_back(8); }
};

// A document with a text frame showing 40 characters.
class CoreTagUtilsTest : public ::testing::Test {
protected:
    // The order matters: the story is created in the frame, so the frame comes first, and the text
    // goes into the story. The listener is already registered while these are made.
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        utils = InterfacePtr<ITernTagUtils>(session.GetWorkspace());
        ASSERT_TRUE(utils);
        utils->AddListener(&heard);
        frame = NewItem(kTextFrameBoss);
        UID story = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(doc.db, &story, frame.uid), kSuccess);
        storyRef = UIDRef(doc.db, story);
        // Forty characters: ten digits at 0 to 9, where the digit equals its index, the small
        // letters at 10 to 35, and four capitals at 36 to 39.
        ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"0123456789abcdefghijklmnopqrstuvwxyzABCD"), kSuccess);
    }
    // Runs even when SetUp stopped early, hence the check on utils. The listener has to be taken
    // off here because the recorder dies with the fixture.
    void TearDown() override
    {
        if (utils)
            utils->RemoveListener(&heard);
        // Drops the contents a test has put into the session.
        if (auto* contents = coreutiltest::SessionContents(session))
            contents->Clear();
    }

    // Places the item on the first spread, with the same bounds each time, so items overlap. If
    // creation fails the test goes on, and the reference carries the invalid UID.
    UIDRef NewItem(ClassID cls)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]), cls, {10, 10, 200, 200},
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        return UIDRef(doc.db, uid);
    }
    // Mind the argument order: this helper takes type, object ID and node, while CreateDataTagAttr
    // wants the node before the type. A null `on` means the fixture's own story.
    void Tag(int32_t start, int32_t length, const std::wstring& name, int32_t type, int32_t id, int32_t node,
             const UIDRef& on = {})
    {
        int32_t at = start;
        ASSERT_EQ(utils->ApplyTagAttr(on.IsNull() ? storyRef : on, at, length,
                                      utils->CreateDataTagAttr(name, node, type, id)),
                  kSuccess);
    }
    // The range starts as -1, -1, which no tag can have, so a failed lookup also fails the
    // caller's comparison.
    RangeData RangeAt(int32_t index)
    {
        RangeData range{-1, -1, false};
        EXPECT_TRUE(utils->FindTagRange(storyRef, index, &range)) << index;
        return range;
    }
    // Walks the full length of the story, table cells included, which is how tags inside cells get
    // counted.
    int32_t CountTags(const UIDRef& story)
    {
        Story* s = TextModel::GetStory(story.db, story.uid);
        COvLxTagIterator tags(TextRange(story, 0, s->Length()));
        int32_t n = 0;
        // The limit of 100 ends the loop if the iterator should keep returning tags without moving
        // on.
        while (tags.Next() && n < 100)
            ++n;
        return n;
    }
    Story* TheStory() { return TextModel::GetStory(storyRef.db, storyRef.uid); }
    // A 1x2 table at `pos` whose cells hold "abc" and "de"; the cells' ranges.
    std::vector<RangeData> AddTable(int32_t pos)
    {
        UID table = kInvalidUID;
        EXPECT_EQ(TextCmds::NewTable(storyRef, pos, 1, 2, 0, 0, &table), kSuccess);
        Table* t = doc.db->Get<Table>(table);
        int32_t s = 0, n = 0;
        // Cell ranges are asked for again before each insertion rather than reused, since
        // inserting text moves what follows.
        EXPECT_TRUE(t->CellRange({0, 1}, &s, &n));
        EXPECT_EQ(TextCmds::InsertText(storyRef, s, L"de"), kSuccess);
        EXPECT_TRUE(t->CellRange({0, 0}, &s, &n));
        EXPECT_EQ(TextCmds::InsertText(storyRef, s, L"abc"), kSuccess);
        std::vector<RangeData> cells;
        // The ranges are collected only after both cells are filled: putting "abc" into the first
        // cell moves the second by three characters. A cell's end character is not part of its
        // range.
        for (GridAddress a : t->Cells()) {
            EXPECT_TRUE(t->CellRange(a, &s, &n));
            cells.push_back({s, s + n, false});
        }
        return cells;
    }

    // Declared before the session, so it exists when the session starts and outlives it.
    terntest::TempHome home;
    Session session;
    UIDRef doc, frame, storyRef;
    InterfacePtr<ITernTagUtils> utils;
    // Registered by address in SetUp, so it must stay alive until TearDown removes it.
    Recorder heard;
};

} // namespace tagutilstest
using tagutilstest::CoreTagUtilsTest;
using tagutilstest::Recorder;

TEST_F(CoreTagUtilsTest, FindTagRangeJoinsRunsOfOneTagAndStopsAtAnyOtherStoredValue)
{
    Tag(0, 10, L"Head", 6, 21, 3);
    // A second run of the same tag: split by another attribute.
    ASSERT_EQ(TextCmds::ApplyAttributes(storyRef, 5, 5, {{kTextAttrFontStyleBoss, std::wstring(L"Bold")}}), kSuccess);
    // Equal numbers, other name: IsEqual holds, but it is another tag.
    Tag(10, 5, L"Other", 6, 21, 3);
    // With a null range pointer the call just returns the attribute found at the index.
    auto a = utils->FindTagRange(storyRef, 2, nullptr);
    auto b = utils->FindTagRange(storyRef, 12, nullptr);
    ASSERT_TRUE(a && b);
    // IsEqual ignores the name, so joining runs by IsEqual would wrongly merge [0, 10) and [10,
    // 15) into one tag.
    EXPECT_TRUE(a->IsEqual(*b.get()));

    // These are the first and last characters of the two runs [0, 5) and [5, 10); from each of
    // them the search must reach both outer ends.
    for (int32_t i : {0, 4, 5, 9})
        EXPECT_EQ(RangeAt(i), (RangeData{0, 10, false})) << i;
    EXPECT_EQ(RangeAt(12), (RangeData{10, 15, false}));
    // Index 20 is untagged text, -1 and 1000 lie outside the story, and the last call names no
    // story; each gives an empty result.
    EXPECT_FALSE(utils->FindTagRange(storyRef, 20, nullptr));
    EXPECT_FALSE(utils->FindTagRange(storyRef, -1, nullptr));
    EXPECT_FALSE(utils->FindTagRange(storyRef, 1000, nullptr));
    EXPECT_FALSE(utils->FindTagRange(UIDRef(), 0, nullptr));
}

TEST_F(CoreTagUtilsTest, FindTagRangeNeverTakesTheLastCharacterOfAStoryOrACell)
{
    // The host keeps attributes off the end-of-story character; a tag up to it ends there.
    const int32_t storyEnd = TheStory()->PrimaryLength() - 1;
    // storyEnd is the index of the end character itself, so the tag stops just before it and
    // storyEnd - 1 is its last character.
    Tag(30, storyEnd - 30, L"Tail", 6, 21, 4);
    EXPECT_EQ(RangeAt(storyEnd - 1), (RangeData{30, storyEnd, false}));

    std::vector<RangeData> cells = AddTable(20);
    // Both cells are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(cells.size(), 2u);
    // Over the first cell with its end character and into the second cell.
    Tag(cells[0].start, cells[1].end - cells[0].start, L"Cell", 6, 21, 5);
    // One apply call over both cells gives two separate ranges, because the first cell's end
    // character carries no tag and splits them.
    EXPECT_EQ(RangeAt(cells[0].start + 1), cells[0]);
    EXPECT_EQ(RangeAt(cells[1].start), cells[1]);
}

TEST_F(CoreTagUtilsTest, RangeQueriesAndText)
{
    // A tag with object ID 0 does not count for HasTagInRange, although it is a stored tag.
    Tag(0, 10, L"Zero", 6, 0, 1);
    Tag(20, 5, L"Head", 6, 21, 3);
    EXPECT_TRUE(utils->HasTagInRange(storyRef, 30, 0)) << "an empty range counts as tagged";
    EXPECT_FALSE(utils->HasTagInRange(storyRef, 0, 10)) << "object id 0";
    // The range [18, 22) only overlaps the tag [20, 25); touching it in part is enough.
    EXPECT_TRUE(utils->HasTagInRange(storyRef, 18, 4));
    EXPECT_FALSE(utils->HasTagInRange(storyRef, 30, 5));

    std::wstring text = L"unchanged";
    int32_t start = 2;
    // The return value 0 means that text was found; 1 means there was none, and the output string
    // is then left as it was.
    EXPECT_EQ(utils->GetRangeText(storyRef, start, 3, &text), 0);
    EXPECT_EQ(text, L"234");
    // Only anchors: a table's anchor and an inline item's U+FFFC.
    ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"\uFFFC\x16\x17"), kSuccess);
    text = L"unchanged";
    start = 0;
    EXPECT_EQ(utils->GetRangeText(storyRef, start, 3, &text), 1);
    EXPECT_EQ(text, L"unchanged");
    // The three anchors now occupy 0 to 2 and are dropped from the result, leaving the digit that
    // moved to index 3.
    EXPECT_EQ(utils->GetRangeText(storyRef, start, 4, &text), 0);
    EXPECT_EQ(text, L"0");
    // A negative start, an empty length, and a range that starts inside the story but ends at 140,
    // past its end.
    for (auto [s, n] : {std::pair{-1, 3}, {0, 0}, {40, 100}}) {
        start = s;
        EXPECT_EQ(utils->GetRangeText(storyRef, start, n, &text), 1) << s << "+" << n;
    }
}

TEST_F(CoreTagUtilsTest, InsertionPointsAreMadeFoundAndDeleted)
{
    // Each insertion point adds a character of its own. The one at 5 goes in first, so position 12
    // already counts it, and the length grows from 40 to 42.
    for (auto [pos, value] : {std::pair{5, 7}, {12, 9}}) {
        int32_t at = pos;
        ASSERT_EQ(utils->InsertInsPoint(storyRef, at, value), kSuccess);
    }
    EXPECT_EQ(TheStory()->TextLength(), 42);
    auto point = utils->QueryInsPointAttrAt(storyRef, 12);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetInsPoint(), 9);
    EXPECT_EQ(utils->QueryInsPointAttrAt(storyRef, 5)->GetInsPoint(), 7);
    // The value belongs to the point's own character; the one right after it has none.
    EXPECT_FALSE(utils->QueryInsPointAttrAt(storyRef, 6));

    int32_t start = 0;
    // Reaches the point at 5 but not the one at 12, so one character goes and 41 remain.
    utils->DeleteInsPoints(storyRef, start, 8);
    EXPECT_FALSE(utils->QueryInsPointAttrAt(storyRef, 5));
    EXPECT_EQ(TheStory()->TextLength(), 41);
    // Takes the frame, not the story. With the last point gone the text is the original forty
    // characters again.
    utils->RemoveStoryInsPoints(frame);
    EXPECT_EQ(TheStory()->WideText(), L"0123456789abcdefghijklmnopqrstuvwxyzABCD");
}

TEST_F(CoreTagUtilsTest, RemoveStoryTagsClearsTheStoryAndItsCells)
{
    std::vector<RangeData> cells = AddTable(20);
    Tag(0, 10, L"Head", 6, 21, 3);
    Tag(cells[0].start, cells[0].Length(), L"Cell", 6, 21, 5);
    Tag(cells[1].start, cells[1].Length(), L"Cell", 6, 21, 6);
    ASSERT_EQ(CountTags(storyRef), 3);
    // Forgets anything heard while the tags were applied, so that the first entry below comes from
    // the removal.
    heard.slots.clear();
    EXPECT_EQ(utils->RemoveStoryTags(frame), kSuccess);
    EXPECT_EQ(CountTags(storyRef), 0);
    EXPECT_FALSE(heard.slots.empty());
    // Listeners hear that tags are being removed (slot 1) before any other event of the removal.
    EXPECT_EQ(heard.slots.front(), 1);
    EXPECT_EQ(utils->RemoveStoryTags(NewItem(kSplineItemBoss)), 1) << "no story";
}

TEST_F(CoreTagUtilsTest, NodeChangesMarkTheContentAndAreHeardUnlessSuspended)
{
    auto* contents = coreutiltest::SessionContents(session);
    ASSERT_NE(contents, nullptr);
    // Type 6 and ID 21 are the key under which the calls below find this content; 3 is the only
    // node ID in it.
    LxXMLContent* content = coreutiltest::PutContent(*contents, 6, 21, "<ei lastid='4'><p nodeid='3'>x</p></ei>");
    {
        LxDocument document(doc);
        ASSERT_TRUE(document.SetDocumentId(301));
    }

    {
        // The lock silences the node change and the created frames but not the text queue, so only
        // slots 7 and 8 are heard. The content is still marked modified and given the document's
        // ID, 301.
        TernTagNotifyLocker locker;
        EXPECT_TRUE(utils->AreNotificationsSuspended());
        utils->NodeChanged(6, 21, 3);
        utils->QueueTaggedTextUpdate(6, 21, 3, storyRef, {0, 1, false});
        utils->FlushTaggedTextUpdates();
        utils->NotifyFramesCreated();
    }
    EXPECT_FALSE(utils->AreNotificationsSuspended());
    EXPECT_TRUE(content->IsModified());
    EXPECT_TRUE(content->HasDocumentId(301));
    EXPECT_EQ(heard.slots, (std::vector<int>{7, 8}));
    EXPECT_EQ(content->GetReferenceCount(), 1) << "the reference taken is given back";

    heard.slots.clear();
    // Cleared so that the next calls show on their own which of them sets the mark.
    content->SetModified(false);
    // NodeContentChanged needs the node to exist, whereas NodeChanged marks the content even for a
    // node it does not have.
    utils->NodeContentChanged(6, 21, 99); // no such node
    EXPECT_FALSE(content->IsModified());
    utils->NodeChanged(6, 21, 99); // the node is not needed
    EXPECT_TRUE(content->IsModified());
    utils->NodeContentChanged(6, 21, 3);
    utils->NodeChanged(6, 77, 3); // no content
    EXPECT_EQ(heard.slots, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(content->GetReferenceCount(), 1);

    heard.slots.clear();
    // Four calls, one event each, in slot order 3, 4, 5, 6; the third also hands over its type and
    // ID.
    utils->NotifyFramesCreated();
    utils->NotifyLibraryEiPlaced();
    utils->NotifyProtectedItemsDeleted(6, 21);
    utils->NotifyAnchoredEiDelete();
    Recorder second;
    utils->AddListener(&second);
    // From here on only the second recorder hears the flush. TearDown removes this one again, so
    // removing an unregistered listener has to be harmless.
    utils->RemoveListener(&heard);
    utils->FlushTaggedTextUpdates();
    // Must come before the end of the test, because the recorder is a local variable.
    utils->RemoveListener(&second);
    EXPECT_EQ(heard.slots, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(heard.deleted, (std::vector<std::pair<int32_t, int32_t>>{{6, 21}}));
    EXPECT_EQ(second.slots, (std::vector<int>{8}));
}

TEST_F(CoreTagUtilsTest, RepairEiDataGivesGroupsAndTaggedStoriesOneEi)
{
    {
        LxDocument document(doc);
        ASSERT_TRUE(document.SetDocumentId(301));
        OvKdDocData* record = OvKdDocData::Acquire(doc);
        // Two EIs with different statuses, so the checks below can tell which EI an item was
        // given.
        for (auto [ei, status] : {std::pair{21, 120}, {33, 140}}) {
            OvDocEiInfo info(ei);
            info.SetStatus(status);
            record->StoreEi(info);
        }
        // Gives back what Acquire took.
        record->Release();
    }
    EXPECT_TRUE(utils->IsServerDocument(frame));
    EXPECT_FALSE(utils->IsServerDocument(UIDRef()));

    UIDRef a = NewItem(kSplineItemBoss), b = NewItem(kSplineItemBoss);
    // Only one member of the later group gets an ID; the other member and the group itself start
    // without one.
    LxPageItem(b).SetEiId(21);
    UIDList members(doc.db);
    members.push_back(a.uid);
    members.push_back(b.uid);
    UID group = kInvalidUID;
    ASSERT_EQ(LayoutCmds::GroupItems(members, &group), kSuccess);
    // The frame has no ID of its own, only a tag in its story that names object 33.
    Tag(5, 10, L"Head", 6, 33, 3);

    // The ID spreads through the group, from b to a and to the group item, while the frame takes
    // its ID from the tag. The type comes from the document's record: 120 for EI 21, 140 for EI
    // 33.
    utils->RepairEiData(doc);
    for (const UIDRef& item : {a, b, UIDRef(doc.db, group)}) {
        EXPECT_EQ(LxPageItem(item).GetStoredEiId(), 21) << item.uid;
        EXPECT_EQ(LxPageItem(item).GetEiType(), 120) << item.uid;
    }
    EXPECT_EQ(LxPageItem(frame).GetStoredEiId(), 33);
    EXPECT_EQ(LxPageItem(frame).GetEiType(), 140);
}

TEST_F(CoreTagUtilsTest, TagIteratorRemovesAndResizesTheCurrentTag)
{
    Tag(0, 5, L"A", 6, 21, 1);
    Tag(10, 5, L"B", 6, 21, 2);
    Tag(20, 5, L"C", 6, 21, 3);
    auto* contents = coreutiltest::SessionContents(session);
    // Holds nodes 1 and 2, so that reporting the removal of either has something to mark.
    LxXMLContent* content = coreutiltest::PutContent(*contents, 6, 21, "<ei><p nodeid='1'/><p nodeid='2'/></ei>");

    COvLxTagIterator tags(TextRange(storyRef, 0, 30));
    ASSERT_TRUE(tags.Next());
    // The walk goes on from the removed tag; the next call still finds B.
    EXPECT_TRUE(tags.RemoveCurrentTag());
    EXPECT_FALSE(content->IsModified()) << "removal alone reports nothing";
    ASSERT_TRUE(tags.Next());
    EXPECT_EQ(tags.GetNodeId(), 2);
    EXPECT_TRUE(tags.RemoveCurrentTagAndReport());
    EXPECT_TRUE(content->IsModified());
    EXPECT_EQ(CountTags(storyRef), 1);

    // Tag C's five characters become two: the walk's end moves back by three.
    ASSERT_TRUE(tags.Next());
    // The iterator does not follow text edits by itself: the text is changed first, then
    // ResizeCurrentTag is told the new length. From 5 to 2 characters, the end goes from 30 to 27.
    ASSERT_EQ(TextCmds::ReplaceText(storyRef, 20, 5, L"xy"), kSuccess);
    tags.ResizeCurrentTag(2);
    EXPECT_EQ(tags.GetRange(), (RangeData{20, 22, false}));
    ASSERT_EQ(TextCmds::InsertText(storyRef, 27, L"zz"), kSuccess);
    // Starts exactly at the new end, so it is not visited; with the old end of 30 the walk would
    // have returned it.
    Tag(27, 2, L"D", 6, 21, 4); // past the walk's new end (27)
    EXPECT_FALSE(tags.Next());

    COvLxTagIterator none(TextRange(storyRef, 0, 30));
    // With no current tag, the given length counts from the start of the walk. The next tag found
    // is C, since A and B were removed.
    none.ResizeCurrentTag(3); // before any tag: the walk starts after [0, 3)
    ASSERT_TRUE(none.Next());
    EXPECT_EQ(none.GetNodeId(), 3);
}

TEST_F(CoreTagUtilsTest, TagPreferencesGoThroughTheirUndoableCommands)
{
    struct Case {
        const char* name;
        // Member pointers let one loop body exercise the three setters with their getters.
        int32_t (ITernTagUtils::*set)(bool);
        bool (ITernTagUtils::*get)() const;
    };
    const Case cases[] = {
        {"tag highlighting", &ITernTagUtils::SetTagHilited, &ITernTagUtils::GetTagHilited},
        {"continue tag", &ITernTagUtils::SetContinueTag, &ITernTagUtils::GetContinueTag},
        {"show untagged text", &ITernTagUtils::SetShowUntaggedText, &ITernTagUtils::GetShowUntaggedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ITernTagUtils& u = *utils.get();
        // The test flips whatever value it finds instead of assuming a default.
        const bool before = (u.*c.get)();
        ASSERT_EQ((u.*c.set)(!before), kSuccess);
        EXPECT_EQ((u.*c.get)(), !before);
        // The preferences live in the session's database, so the undo runs there and not on the
        // document. A single undo must bring the old value back, so each setter has to be one
        // undoable step.
        ASSERT_EQ(session.GetSessionDatabase()->Undo(), kSuccess);
        EXPECT_EQ((u.*c.get)(), before);
    }
}
