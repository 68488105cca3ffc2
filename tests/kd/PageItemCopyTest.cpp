// Copying content between page items, copying text ranges and threading text frames.
#include "document/KdPageItem.h"
#include "document/LxPageItem.h"
#include "document/TernCopyTextRange.h"
#include "document/TernHostHelpers.h"

#include "app/Session.h"
#include "model/ItemKinds.h"
#include "model/ItemLocks.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "output/Place.h"

#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <string>

using namespace host;
namespace fs = std::filesystem;

namespace kdcopy {

// A document of one page with helpers for text frames and their stories.
class KdPageItemCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own document. The assertion stops the setup here, because the next
        // lines read the database and its first spread.
        doc = session.NewDocument(DocumentSetup());
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        spread = GetDocument(db)->Spreads().front();
    }

    // A null `in` means the fixture's own document, so a test that opens a second document passes
    // its database and gets the item on that document's first spread. Failures use EXPECT, since
    // ASSERT cannot return from a function that has a result.
    UID NewItem(ClassID cls, PMRect r, ItemShape shape = ItemShape::kRectangle, Database* in = nullptr)
    {
        in = in ? in : db;
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(in, GetDocument(in)->Spreads().front()), cls, r, shape, &uid),
                  kSuccess);
        return uid;
    }
    // A text frame showing a new story with `text`.
    UIDRef TextFrame(const std::wstring& text, Database* in = nullptr)
    {
        in = in ? in : db;
        UID frame = NewItem(kTextFrameBoss, {0, 0, 200, 100}, ItemShape::kRectangle, in), story = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(in, &story, frame), kSuccess);
        // Without text the new story keeps just its end character, which is what the empty-source
        // cases need: `Units` then reads "\r" and `TextOf` reads "".
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(UIDRef(in, story), 0, text), kSuccess);
        }
        return UIDRef(in, frame);
    }
    UIDRef StoryOf(const UIDRef& frame) const { return UIDRef(frame.db, TextModel::StoryOfFrame(frame.db, frame.uid)); }
    // The whole primary thread, end-of-story character included.
    std::u16string Units(const UIDRef& story) const
    {
        // `PrimaryLength` counts the final carriage return, so a frame filled with "new words"
        // reads back as "new words\r". `TextOf` leaves that character out.
        const Story* s = story.db->Get<Story>(story.uid);
        return s->Text(0, s->PrimaryLength());
    }
    std::wstring TextOf(const UIDRef& frame) const { return StoryOf(frame).db->Get<Story>(StoryOf(frame).uid)->WideText(); }

    terntest::TempHome home;
    Session session;
    UIDRef doc;
    Database* db = nullptr;
    UID spread = kInvalidUID;
};

TEST_F(KdPageItemCopyTest, TextReplacesTargetInOneStepKeepingItsEndAndRelockingIt)
{
    const UIDRef source = TextFrame(L"new words"), target = TextFrame(L"old text\rsecond");
    ASSERT_EQ(ItemLocks::SetContentLocked(target, true), kSuccess);
    // The level is taken after locking, so undoing to it reverts the copy but leaves the target's
    // own lock in place, as the last check expects.
    const int32_t level = TernGetUndoLevel(doc);
    EXPECT_TRUE(KdPageItem(target).CopyContentFrom(KdPageItem(source), true));
    // Both old paragraphs are gone, and the one "\r" is the story's end character: the copy
    // neither doubles nor removes it.
    EXPECT_EQ(Units(StoryOf(target)), u"new words\r");
    EXPECT_EQ(TextOf(source), L"new words");
    EXPECT_TRUE(ItemLocks::IsContentLocked(target));

    // The text changed in one step: undoing the lock and the copy gives the old text back.
    EXPECT_TRUE(TernUndoToLevel(doc, level));
    EXPECT_EQ(Units(StoryOf(target)), u"old text\rsecond\r");
    EXPECT_TRUE(ItemLocks::IsContentLocked(target));
}

TEST_F(KdPageItemCopyTest, EmptySourceClearsTargetAndOtherDocumentsCopy)
{
    const UIDRef empty = TextFrame(L""), target = TextFrame(L"keep me");
    // The result tells whether text was copied, not whether the target changed: here it is false
    // although "keep me" is cleared. The repeat on the now empty target is false as well. Path
    // text differs, since clearing it gives true.
    EXPECT_FALSE(KdPageItem(target).CopyStoryTextFrom(KdPageItem(empty), true));
    EXPECT_EQ(Units(StoryOf(target)), u"\r");
    EXPECT_FALSE(KdPageItem(target).CopyStoryTextFrom(KdPageItem(empty), true));

    // A copy from another document (a server version being merged) carries the text over.
    const UIDRef other = session.NewDocument(DocumentSetup());
    // The two documents are open in one session, and UIDs count only within their database, so
    // each frame travels as a UIDRef.
    ASSERT_FALSE(other.IsNull());
    const UIDRef elsewhere = TextFrame(L"from elsewhere", other.db), kept = TextFrame(L"still here");
    EXPECT_TRUE(KdPageItem(kept).CopyContentFrom(KdPageItem(elsewhere), true));
    EXPECT_EQ(TextOf(kept), L"from elsewhere");
}

TEST_F(KdPageItemCopyTest, TextAndGraphicFramesCopyOnlyTheRecords)
{
    const UIDRef text = TextFrame(L"words");
    // With a text frame on one side and a graphic frame on the other there is no matching content
    // to transfer. The call still returns true and carries the stored record over: binary id, math
    // flag and math data.
    LxPageItem graphic(UIDRef(db, NewItem(kSplineItemBoss, {0, 0, 50, 50}, ItemShape::kGraphicFrame)));
    LxPageItem source(text);
    source.SetBinaryId(42);
    source.SetIsMath(true);
    source.SetMathData("x^2");
    EXPECT_TRUE(graphic.CopyContentFrom(source, true));
    EXPECT_EQ(graphic.GetBinaryId(), 42);
    EXPECT_TRUE(graphic.IsMath());
    EXPECT_EQ(graphic.GetMathData(), "x^2");
    // The graphic frame has gained no child from the text frame, and the copy in the other
    // direction leaves "words" as it was.
    EXPECT_TRUE(graphic.GetUIDRef().db->Get<PageItem>(graphic.GetUIDRef().uid)->Children().empty());
    EXPECT_TRUE(LxPageItem(text).CopyContentFrom(graphic, true));
    EXPECT_EQ(TextOf(text), L"words");

    // Not a text frame: nothing to clear.
    EXPECT_FALSE(KdPageItem(graphic).ClearText(true));
    // An empty text frame still counts as cleared, so false means that the item has no text to
    // clear by its kind, not that there was nothing to remove.
    EXPECT_TRUE(KdPageItem(TextFrame(L"")).ClearText(true));
}

TEST_F(KdPageItemCopyTest, PathTextCopiesClearsOrFails)
{
    const struct {
        const wchar_t* source;
        const wchar_t* target;
        bool result;
        const wchar_t* after;
    } cases[] = {
        {L"", L"", false, L""},
        {L"", L"old", true, L""},
        {L"path words", L"", true, L"path words"},
        {L"path words", L"old", true, L"path words"},
    };
    // Only empty over empty gives false. An empty source over "old" clears the target and gives
    // true, because here a change of the target counts as success.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.source) + L" over " + c.target);
        UIDRef paths[2];
        UID stories[2] = {};
        const wchar_t* texts[2] = {c.source, c.target};
        for (int i = 0; i < 2; ++i) {
            paths[i] = UIDRef(db, NewItem(kSplineItemBoss, {0, 0, 80, 10}));
            // The story's UID is kept so that the final check can read the same story: the copy
            // has to change the text inside the target's existing path story rather than attach a
            // new one.
            ASSERT_EQ(ItemKinds::AttachPathText(paths[i], &stories[i]), kSuccess);
            if (*texts[i]) {
                ASSERT_EQ(TextCmds::InsertText(UIDRef(db, stories[i]), 0, texts[i]), kSuccess);
            }
        }
        EXPECT_EQ(KdPageItem(paths[1]).CopyContentFrom(KdPageItem(paths[0]), true), c.result);
        EXPECT_EQ(db->Get<Story>(stories[1])->WideText(), c.after);
    }
    // No path text on the target.
    EXPECT_FALSE(KdPageItem(UIDRef(db, NewItem(kSplineItemBoss, {0, 0, 9, 9})))
                     .CopyPathTextFrom(KdPageItem(UIDRef(db, NewItem(kSplineItemBoss, {0, 0, 9, 9}))), true));
}

TEST_F(KdPageItemCopyTest, GraphicKeepsItsOffsetFromTheFrameCentreInALockedTarget)
{
    // The comma expression initialises the library and yields true, and the static makes that
    // happen once in the process however often the test runs.
    static bool magick = (Magick::InitializeMagick(nullptr), true);
    (void)magick;
    const fs::path file = fs::path(home.Path().string()) / "red.png";
    Magick::Image(Magick::Geometry(20, 10), Magick::Color("red")).write(file.string());
    const UIDRef source(db, NewItem(kSplineItemBoss, {0, 0, 100, 100}, ItemShape::kGraphicFrame));
    UID image = kInvalidUID;
    ASSERT_EQ(Place::PlaceFileInFrame(db, file, source.uid, &image), kSuccess);
    // The 20 × 10 pt image centred 10 pt right of the frame's centre.
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, image)), {50, 45}), kSuccess);

    // This frame differs from the source in place, size and proportions. Its centre is (360, 230),
    // so the image should be centred at (370, 230). Carrying over the offset from the top left
    // corner instead would centre it at (360, 250) and fail both checks below.
    const UIDRef target(db, NewItem(kSplineItemBoss, {300, 200, 420, 260}, ItemShape::kGraphicFrame));
    ASSERT_EQ(ItemLocks::SetContentLocked(target, true), kSuccess);
    EXPECT_TRUE(KdPageItem(target).CopyContentFrom(KdPageItem(source), true));
    const auto& children = db->Get<PageItem>(target.uid)->Children();
    ASSERT_EQ(children.size(), 1u);
    const PMPoint content = Geometry::SpreadBounds(db, children[0]).Center();
    const PMPoint frame = Geometry::SpreadBounds(db, target.uid).Center();
    EXPECT_NEAR(content.x - frame.x, 10, 1e-6);
    EXPECT_NEAR(content.y - frame.y, 0, 1e-6);
    // The image keeps its width of 20 although the frame is 120 wide instead of 100, so it is
    // moved and not fitted.
    EXPECT_NEAR(Geometry::SpreadBounds(db, children[0]).Width(), 20, 1e-6);
    EXPECT_TRUE(ItemLocks::IsContentLocked(target));
    EXPECT_EQ(db->Get<PageItem>(source.uid)->Children().size(), 1u);

    // A source without exactly one child copies nothing.
    const UIDRef empty(db, NewItem(kSplineItemBoss, {0, 0, 10, 10}, ItemShape::kGraphicFrame));
    // The refusal has to come before the target is emptied, since the image copied earlier must
    // still be there afterwards.
    EXPECT_FALSE(KdPageItem(target).CopyGraphicFrom(KdPageItem(empty)));
    EXPECT_EQ(db->Get<PageItem>(target.uid)->Children().size(), 1u);
}

TEST_F(KdPageItemCopyTest, CopyTextRangeRefusesRangesReachingTheEndAndInsertsOrReplaces)
{
    // The end characters sit at index 6 in the source and index 5 in the target. A source range
    // must have a positive length and end at 6 or before, so start 2 with length 5 reaches 7 and
    // is refused. A target range must end at 5 or before, so 3 plus 3 is refused.
    const UIDRef source = StoryOf(TextFrame(L"abcdef")), target = StoryOf(TextFrame(L"12345"));
    const struct {
        const char* what;
        UIDRef from;
        int32_t start, length;
        int32_t targetStart, targetLength;
    } refused[] = {
        {"length 0", source, 0, 0, 0, 0},
        {"negative length", source, 0, -1, 0, 0},
        {"start at the end character", source, 6, 1, 0, 0},
        {"start beyond it", source, 9, 1, 0, 0},
        {"source range reaching it", source, 2, 5, 0, 0},
        {"negative start", source, -1, 2, 0, 0},
        {"target start beyond the end character", source, 0, 1, 6, 0},
        {"target range reaching it", source, 0, 1, 3, 3},
        {"negative target length", source, 0, 1, 0, -1},
        {"negative target start", source, 0, 1, -1, 1},
        {"no source story", UIDRef(), 0, 1, 0, 0},
    };
    for (const auto& c : refused) {
        // A refusal returns 1 and success returns 0. The cases share one target, so its text is
        // checked after each of them.
        EXPECT_EQ(TernCopyTextRange(c.from, c.start, c.length, target, c.targetStart, c.targetLength), 1) << c.what;
        EXPECT_EQ(Units(target), u"12345\r") << c.what;
    }
    // A target length of 0 inserts, also just before the end character.
    EXPECT_EQ(TernCopyTextRange(source, 1, 2, target, 5, 0), 0);
    // The source units at 1 and 2 are "bc". The insertion at 5 gave "12345bc", and this one at 0
    // puts a second "bc" in front.
    EXPECT_EQ(TernCopyTextRange(source, 1, 2, target, 0, 0), 0);
    EXPECT_EQ(Units(target), u"bc12345bc\r");
    // Three units, "def", replace the four units "1234" starting at index 2, so "bc12345bc"
    // becomes "bcdef5bc". Unequal lengths show that the two ranges are handled separately.
    EXPECT_EQ(TernCopyTextRange(source, 3, 3, target, 2, 4), 0);
    EXPECT_EQ(Units(target), u"bcdef5bc\r");
    EXPECT_EQ(Units(source), u"abcdef\r");
}

TEST_F(KdPageItemCopyTest, ThreadingJoinsTextFramesAndBreakingTakesAFrameOut)
{
    const UIDRef first = TextFrame(L"one"), second = TextFrame(L"two");
    const UIDRef graphic(db, NewItem(kSplineItemBoss, {0, 0, 10, 10}, ItemShape::kGraphicFrame));
    EXPECT_FALSE(KdPageItem(first).ThreadTo(KdPageItem(graphic)));
    EXPECT_FALSE(KdPageItem(graphic).ThreadTo(KdPageItem(first)));
    // Both refused calls must leave the thread as it was, with the first frame still alone in its
    // story.
    EXPECT_EQ(db->Get<Story>(StoryOf(first).uid)->Frames(), std::vector<UID>{first.uid});
    EXPECT_FALSE(KdPageItem(first).BreakThread()); // alone: nothing to break

    ASSERT_TRUE(KdPageItem(first).ThreadTo(KdPageItem(second)));
    // Taken after threading and kept, so the later checks can tell the joined story from the one
    // the second frame gets when it leaves.
    const UIDRef story = StoryOf(first);
    EXPECT_EQ(StoryOf(second), story);
    EXPECT_EQ(db->Get<Story>(story.uid)->Frames(), (std::vector<UID>{first.uid, second.uid}));
    // The second frame's text has moved into the shared story. Searching for it leaves open how
    // the two texts are joined.
    EXPECT_NE(TextOf(first).find(L"two"), std::wstring::npos);

    ASSERT_TRUE(KdPageItem(second).BreakThread());
    EXPECT_EQ(db->Get<Story>(story.uid)->Frames(), std::vector<UID>{first.uid});
    // The frame taken out gets a story of its own, which starts empty: the text it brought into
    // the thread does not come back with it.
    EXPECT_NE(StoryOf(second), story);
    EXPECT_EQ(TextOf(second), L"");
}

} // namespace kdcopy
