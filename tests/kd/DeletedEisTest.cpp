#include "content/COvLxTagIterator.h"
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "KdServerEnv.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"
#include "SCCatalogue.h"
#include "document/TernInsPointIterator.h"
#include "document/TernStoryLookup.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace deletedeistest {

using namespace host;

class DeletedEisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeTagUtils();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 2;
        doc = session->NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        pages = GetDocument(doc.db)->Pages();
    }
    void TearDown() override
    {
        // Runs after both tests, though only the first logs in. The session goes before its
        // temporary home, the reverse of the order in SetUp.
        kdtest::LogOutOfDemo();
        session.reset();
        home.reset();
    }

    // A frame in spread coordinates of the first spread with the stored EI `ei` (none for 0).
    LxPageItem Box(PMRect r, int32_t ei, ClassID cls = kSplineItemBoss)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]), cls, r,
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        // With `ei` 0 the item is left as created, which the first test relies on for a box whose
        // stored EI reads 0.
        LxPageItem item(UIDRef(doc.db, uid));
        if (ei)
            item.SetEiId(ei);
        return item;
    }
    // A frame on page `index`, in page coordinates.
    LxPageItem PageBox(int index, PMRect r, int32_t ei, ClassID cls = kSplineItemBoss)
    {
        // Box creates the item in the document's first spread, so the page has to belong to that
        // spread for the transformed rectangle to land on it.
        Page* page = doc.db->Get<Page>(pages[index]);
        return Box(page->InnerToParent().Transform(r), ei, cls);
    }
    // A text frame on page 1 showing `text`, with data tags (start, length, EI id) and
    // insertion points (position in the final text, value) inserted from the end backwards.
    UIDRef TextBox(int32_t ei, const std::wstring& text, const std::vector<std::tuple<int32_t, int32_t, int32_t>>& tags,
                   const std::vector<std::pair<int32_t, int32_t>>& points)
    {
        LxPageItem frame = PageBox(1, {0, 0, 300, 200}, ei, kTextFrameBoss);
        EXPECT_EQ(TextCmds::NewStory(doc.db, nullptr, frame.GetUIDRef().GetUID()), kSuccess);
        const UIDRef story = TernGetStoryOfFrame(frame.GetUIDRef());
        EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        for (auto [start, length, id] : tags) {
            PlugInAttr attr = Utils()->CreateDataTagAttr(L"Body", 1, 6, id);
            EXPECT_EQ(TextCmds::ApplyAttributes(story, start, length, {{tern::kOvLxDataTagTextAttrBoss, attr}}),
                      kSuccess);
        }
        // An insertion moves only what follows it. For points at 2, 5, 8 and 12 the order 12, 8,
        // 5, 2 keeps the listed positions valid, so `points` must be ascending.
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            int32_t at = it->first;
            EXPECT_EQ(Utils()->InsertInsPoint(story, at, it->second), kSuccess);
        }
        return story;
    }
    // Sets the EI that a box on the page takes over when its own is gone, as 99 becomes 70 in the
    // first test.
    void PageExtraEi(int index, int32_t ei) { OvKdPageData(UIDRef(doc.db, pages[index])).SetExtraEiId(ei); }
    kdtest::FakeTagUtils* Utils() { return kdtest::SessionTagUtils(*session); }

    // Ids come in the order the iterator meets them, duplicates kept. The cap of 100 ends the loop
    // even if the iterator stops advancing, so a test fails and does not hang.
    static std::vector<int32_t> TaggedEis(const UIDRef& story)
    {
        std::vector<int32_t> out;
        COvLxTagIterator it(TextRange(story, 0, TextModel::GetStory(story.db, story.uid)->Length()));
        while (it.Next() && out.size() < 100)
            out.push_back(it.GetObjectId());
        return out;
    }
    static std::vector<int32_t> InsPoints(const UIDRef& story)
    {
        std::vector<int32_t> out;
        TernInsPointIterator it(TextRange(story, 0, TextModel::GetStory(story.db, story.uid)->Length()));
        while (it.Next(false) && out.size() < 100)
            out.push_back(it.GetValue());
        return out;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    std::vector<UID> pages;
};

// The demo store knows EIs 21, 22 and 23; 99 is gone.
TEST_F(DeletedEisTest, DeletedEiLeavesBoxesTagsAndTable)
{
    std::string error;
    ASSERT_TRUE(kdtest::LogInToDemo(*session, error)) << error;
    LxDocument d(doc);
    d.SetEiName(21, L"Lead story");
    d.SetEiName(99, L"Gone");
    PageExtraEi(0, 70);
    LxPageItem onPage = PageBox(0, {0, 0, 50, 50}, 99);
    onPage.SetEiType(2);
    onPage.SetTagObjectType(6);
    onPage.SetTagObjectId(99);
    onPage.SetTagIndex(3);
    onPage.SetTagName(L"Head");
    // Placed through Box, in spread coordinates far outside both pages, to show that a box off the
    // pages keeps its EI and tag.
    LxPageItem pasteboard = Box({-4000, -4000, -3950, -3950}, 99);
    pasteboard.SetEiType(2);
    pasteboard.SetTagObjectId(99);
    LxPageItem noEi = PageBox(1, {400, 0, 450, 50}, 0);
    const UIDRef story =
        TextBox(21, L"Gone text, kept text.", {{0, 9, 99}, {11, 9, 21}}, {{2, 0}, {5, 21}, {8, 99}, {12, 55}});
    ASSERT_EQ(TaggedEis(story), (std::vector<int32_t>{99, 21}));

    d.RemoveEisDeletedOnServer();

    // One question: every EI of the table and the boxes once, ascending.
    std::vector<ternpeers::StandinRequest> requests = kdtest::CurrentStandin().Requests();
    std::vector<std::pair<int, int>> asked;
    for (const ternpeers::StandinRequest& r : requests)
        if (r.request->mCommandType == 143)
            for (int i = 0; i < r.request->mParams->GetArrayAt(0)->__size; ++i) {
                SDObject object(r.request->mParams->GetArrayAt(0)->GetArrayAt(i));
                asked.emplace_back(object.GetObjectId(), object.GetObjectType());
            }
    // 21 is in the table and on the text frame, 99 in the table and on two boxes, yet each is
    // asked for once. 70, known only as a page's extra EI, and 55, only an insertion point value,
    // are not asked for.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{21, 6}, {99, 6}}));
    EXPECT_EQ(onPage.GetStoredEiId(), 70);
    EXPECT_EQ(onPage.GetEiType(), 1);
    EXPECT_EQ(onPage.GetTagObjectType(), 0);
    EXPECT_EQ(onPage.GetTagObjectId(), 0);
    EXPECT_EQ(onPage.GetTagIndex(), 0);
    EXPECT_EQ(pasteboard.GetStoredEiId(), 99);
    EXPECT_EQ(pasteboard.GetEiType(), 2);
    EXPECT_EQ(pasteboard.GetTagObjectId(), 99);
    EXPECT_EQ(noEi.GetStoredEiId(), 0);
    std::set<int32_t> table;
    d.GetEiIds(table);
    // 99 leaves the table even though the pasteboard box still carries it, so the table is not a
    // full list of the EIs on boxes.
    EXPECT_EQ(table, (std::set<int32_t>{21}));
    EXPECT_EQ(TaggedEis(story), (std::vector<int32_t>{21}));
    // 0 stays while a box has no EI; 99 stays while the pasteboard box carries it; 55 goes.
    EXPECT_EQ(InsPoints(story), (std::vector<int32_t>{0, 21, 99}));
}

TEST_F(DeletedEisTest, FailedQuestionRemovesNothingButInsertionPointsArePruned)
{
    // A refused question leaves open which EIs are gone, so none may be treated as deleted. The
    // answer must be queued before the call that consumes it.
    ternpeers::StandinAnswer refused;
    refused.errorCode = 36;
    refused.errorText = L"Internal error";
    kdtest::UseServerStandin().Queue(143, refused);
    LxDocument d(doc);
    d.SetEiName(21, L"Lead story");
    d.SetEiName(99, L"Gone");
    PageExtraEi(0, 70);
    LxPageItem onPage = PageBox(0, {0, 0, 50, 50}, 99);
    const UIDRef story = TextBox(21, L"Some text here.", {{0, 4, 99}}, {{1, 0}, {3, 21}, {5, 55}});

    d.RemoveEisDeletedOnServer();

    // The page has an extra EI of 70 here too, so a box that still reads 99 shows that the
    // replacement was skipped, not that there was nothing to replace it with.
    EXPECT_EQ(onPage.GetStoredEiId(), 99);
    std::set<int32_t> table;
    d.GetEiIds(table);
    EXPECT_EQ(table, (std::set<int32_t>{21, 99}));
    EXPECT_EQ(TaggedEis(story), (std::vector<int32_t>{99}));
    // Every box has an EI: 0 goes with 55.
    EXPECT_EQ(InsPoints(story), (std::vector<int32_t>{21}));
}

} // namespace deletedeistest
