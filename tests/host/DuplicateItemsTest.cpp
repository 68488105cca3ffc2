/*
 * Tests copying page items inside one document by two routes: a direct duplicate into a given
 * layer at an offset, and a copy to the scrap followed by a paste onto a spread. Text frames are
 * first threaded into one story, so the checks can compare the copies' frame order and text with
 * the source's. The last test passes lists and targets that must be refused and checks that the
 * layer gains no children.
 */
#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/DuplicateItems.h"
#include "output/Scrap.h"

#include "SessionWithDocument.h"

#include <gtest/gtest.h>


namespace duplicateitemstest {

using namespace host;

class DuplicateItemsTest : public ::testing::Test {
protected:
    UID NewItem(ClassID cls, PMRect r)
    {
        // Stays kInvalidUID if the call below fails. The check is an EXPECT because an ASSERT
        // returns without a value and cannot be used in a function that returns one.
        UID uid = kInvalidUID;
        const UID spread = GetDocument(db)->Spreads().front();
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), cls, r, ItemShape::kRectangle, &uid), kSuccess);
        return uid;
    }

    terntest::SessionWithDocument env;
    // Must be declared after env: members are initialised in declaration order and this one reads
    // env.db.
    Database* db = env.db;
};

TEST_F(DuplicateItemsTest, CopiesMoveByTheOffsetIntoTheLayerAndKeepTheirThread)
{
    const UID f1 = NewItem(kTextFrameBoss, {0, 0, 100, 40}), f2 = NewItem(kTextFrameBoss, {0, 100, 100, 140}),
              f3 = NewItem(kTextFrameBoss, {0, 200, 100, 240}), box = NewItem(kSplineItemBoss, {200, 0, 250, 50});
    UID story = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &story, f1), kSuccess);
    ASSERT_EQ(TextCmds::ThreadAfter(UIDRef(db, f1), f2), kSuccess);
    ASSERT_EQ(TextCmds::ThreadAfter(UIDRef(db, f2), f3), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, L"threaded text"), kSuccess);
    const UID layer = db->Get<PageItem>(f1)->Parent();
    // Counted after the set-up commands, so the comparison below sees only what the duplication
    // adds.
    const int32_t undoSteps = db->CountUndoSteps();

    UIDList items(db);
    for (UID u : {f1, f2, f3, box}) items.push_back(u);
    UIDList copies;
    ASSERT_EQ(DuplicateItems::Run(items, UIDRef(db, layer), {20, 20}, &copies), kSuccess);
    ASSERT_EQ(copies.size(), 4);
    EXPECT_EQ(db->CountUndoSteps(), undoSteps + 1);
    for (int i = 0; i < 4; ++i) {
        // Copies are returned in the order of the items given, so index i pairs each source with
        // its own copy.
        const PMRect from = Geometry::SpreadBounds(db, items[i]), to = Geometry::SpreadBounds(db, copies[i]);
        EXPECT_DOUBLE_EQ(to.left, from.left + 20);
        EXPECT_DOUBLE_EQ(to.top, from.top + 20);
        EXPECT_EQ(db->Get<PageItem>(copies[i])->Parent(), layer);
    }
    // copies[0] is the copy of f1. It must belong to a new story; sharing the old one would make
    // later edits to the copy change the source text.
    const UID copiedStory = TextModel::StoryOfFrame(db, copies[0]);
    ASSERT_NE(copiedStory, story);
    Story* s = TextModel::GetStory(db, copiedStory);
    // copies[3] is the box, which holds no text and so is not in the thread.
    EXPECT_EQ(s->Frames(), (std::vector<UID>{copies[0], copies[1], copies[2]}));
    EXPECT_EQ(s->Text(0, s->TextLength()), u"threaded text");

    // One undo has to take back all four copies, and a lookup of a removed UID then gives null.
    ASSERT_EQ(db->Undo(), kSuccess);
    for (UID u : copies)
        EXPECT_EQ(db->Get<PageItem>(u), nullptr);
    // The source thread still holds just its own three frames, in their old order.
    EXPECT_EQ(TextModel::GetStory(db, story)->Frames(), (std::vector<UID>{f1, f2, f3}));
}

// Frames of one story copied together through the scrap are pasted as one thread that
// carries the story's text, in the source's frame order; a frame copied alone gets a
// story of its own.
TEST_F(DuplicateItemsTest, PastedFramesOfOneStoryKeepTheirThread)
{
    const UID f1 = NewItem(kTextFrameBoss, {0, 0, 100, 40}), f2 = NewItem(kTextFrameBoss, {0, 100, 100, 140}),
              f3 = NewItem(kTextFrameBoss, {0, 200, 100, 240});
    UID story = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &story, f1), kSuccess);
    ASSERT_EQ(TextCmds::ThreadAfter(UIDRef(db, f1), f2), kSuccess);
    ASSERT_EQ(TextCmds::ThreadAfter(UIDRef(db, f2), f3), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, L"threaded text"), kSuccess);
    const UIDRef spread(db, GetDocument(db)->Spreads().front());

    UIDList items(db);
    for (UID u : {f3, f1}) items.push_back(u); // out of thread order, f2 left out
    ASSERT_EQ(Scrap::Copy(items), kSuccess);
    UIDList pasted;
    ASSERT_EQ(Scrap::Paste(spread, {300, 0}, false, &pasted), kSuccess);
    ASSERT_EQ(pasted.size(), 2);
    // The pasted list follows the copied list {f3, f1}, so pasted[1] is the copy of f1. The thread
    // still starts with it, which is why the expected frames below are in reverse order.
    const UID copiedStory = TextModel::StoryOfFrame(db, pasted[1]);
    ASSERT_NE(copiedStory, story);
    const Story* s = TextModel::GetStory(db, copiedStory);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Frames(), (std::vector<UID>{pasted[1], pasted[0]}));
    // The whole text is carried over even though f2, the middle frame of the thread, was not
    // copied.
    EXPECT_EQ(s->Text(0, s->TextLength()), u"threaded text");

    UIDList alone(db);
    alone.push_back(f2);
    ASSERT_EQ(Scrap::Copy(alone), kSuccess);
    // The list still holds the two UIDs of the first paste; the size of 1 expected next means that
    // Paste replaces its contents and does not append.
    ASSERT_EQ(Scrap::Paste(spread, {300, 0}, false, &pasted), kSuccess);
    ASSERT_EQ(pasted.size(), 1);
    const Story* single = TextModel::GetStory(db, TextModel::StoryOfFrame(db, pasted[0]));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->Frames(), std::vector<UID>{pasted[0]});
    // The fixture's session is destroyed only after the test body, so the scrap is emptied while
    // the session still exists.
    Scrap::Clear();
}

TEST_F(DuplicateItemsTest, RefusesWhatItCannotCopy)
{
    const UID box = NewItem(kSplineItemBoss, {0, 0, 50, 50});
    const UID layer = db->Get<PageItem>(box)->Parent();
    const UID pagesLayer = GetDocument(db)->Pages().front(); // not a layer at all
    const struct {
        std::vector<UID> items;
        // An empty list, a page given where a layer is needed, and a good box listed together with
        // a spread. The third case shows that one bad entry refuses the whole list, with no
        // partial copy.
        UID layer;
    } cases[] = {{{}, layer}, {{box}, pagesLayer}, {{box, GetDocument(db)->Spreads().front()}, layer}};
    for (const auto& c : cases) {
        UIDList items(db);
        for (UID u : c.items) items.push_back(u);
        // Counted on the real layer and not on c.layer, which is a page in the second case.
        const size_t before = db->Get<SpreadLayer>(layer)->Children().size();
        EXPECT_NE(DuplicateItems::Run(items, UIDRef(db, c.layer), {20, 20}), kSuccess);
        EXPECT_EQ(db->Get<SpreadLayer>(layer)->Children().size(), before);
    }
}

} // namespace duplicateitemstest
