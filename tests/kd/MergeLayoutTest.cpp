// Merging a server version's layout and annotations into a local document.
#include "FakeAnnotDataPersist.h"
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "annotations/OvAnnotShape.h"
#include "document/OvKdPageData.h"
#include "document/TernMergeDoc.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace mergelayouttest {

using namespace host;

constexpr int32_t kPageIds[] = {101, 102, 103};

// One document of the merge: pages with server page ids, boxes with EI and box ids.
struct MergeSide {
    Database* db = nullptr;
    UIDRef ref;
    std::vector<UID> pages;

    void Make(Session& session, int pageCount)
    {
        DocumentSetup setup;
        setup.pageWidth = 500;
        setup.pageHeight = 500;
        setup.pages = pageCount;
        ref = session.NewDocument(setup);
        db = ref.db;
        pages = GetDocument(db)->Pages();
        for (int i = 0; i < pageCount; ++i)
            OvKdPageData(UIDRef(db, pages[i])).SetPageId(kPageIds[i]);
    }
    // A text frame with `text` on page `page` (-1: the pasteboard of the first spread) at x.
    LxPageItem Frame(int page, double x, int32_t ei, int32_t boxId, const std::wstring& text)
    {
        const Page* p = db->Get<Page>(pages[page < 0 ? 0 : page]);
        const PMRect r = page < 0 ? PMRect{-900, 10, -800, 60} : p->InnerToParent().Transform(PMRect{x, 10, x + 100, 60});
        UID uid = kInvalidUID, story = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, p->GetSpread()), kTextFrameBoss, r, ItemShape::kRectangle, &uid),
                  kSuccess);
        EXPECT_EQ(TextCmds::NewStory(db, &story, uid), kSuccess);
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
        }
        LxPageItem item(UIDRef(db, uid));
        item.SetEiId(ei);
        item.SetBoxId(boxId);
        return item;
    }
    // Every top-level box by box key.
    std::map<LxBoxKey, LxPageItem> Boxes() const
    {
        std::vector<LxPageItem> items;
        LxDocument(ref).GetPageItems(items, false, false, false, false);
        std::map<LxBoxKey, LxPageItem> out;
        for (const LxPageItem& item : items)
            out.insert_or_assign(item.GetBoxKey(), item);
        return out;
    }
};

std::wstring MergeText(const LxPageItem& item)
{
    const UID story = TextModel::StoryOfFrame(item.GetUIDRef().db, item.GetUIDRef().uid);
    std::wstring text = item.GetUIDRef().db->Get<Story>(story)->WideText();
    if (!text.empty() && text.back() == L'\r')
        text.pop_back();
    return text;
}

double MergeLeft(const LxPageItem& item)
{
    double left = 0, top = 0, width = 0, height = 0;
    EXPECT_TRUE(item.GetPageBounds(left, top, width, height));
    return left;
}

class MergeLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeAutotagDoc();
        kdtest::RegisterFakeTagUtils();
        kdtest::RegisterFakeAnnotDataPersist();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        local.Make(*session, 2);
        source.Make(*session, 3);
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    std::set<int32_t> InUse() const
    {
        std::set<int32_t> ids;
        LxDocument d(local.ref);
        d.GetCheckedOutEiIds(ids);
        d.GetLayoutCheckedOutEiIds(ids);
        return ids;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    MergeSide local, source;
};

// Each EI's boxes by its check-out state: local at x 0 with "local", server at x 200
// with "server".
TEST_F(MergeLayoutTest, BoxesFollowTheCheckOutStateOfTheirEi)
{
    struct Case {
        int32_t ei;
        bool inTable, content, layout;
        double left;
        const wchar_t* text;
        bool sameBox;
    };
    const Case cases[] = {
        {1, false, false, false, 200, L"server", false}, // not checked out: the source's box
        {2, true, true, true, 0, L"local", true},        // layout and content: untouched
        {3, true, true, false, 200, L"local", false},    // content only: source geometry, local data
        {4, true, false, true, 0, L"server", true},      // layout only: local geometry, source data
        {5, true, false, false, 200, L"server", false},  // in the table, not checked out
    };
    LxDocument d(local.ref), s(source.ref);
    std::map<int32_t, LxPageItem> before;
    for (const Case& c : cases) {
        before[c.ei] = local.Frame(0, 0, c.ei, 10 + c.ei, L"local");
        (void)source.Frame(0, 200, c.ei, 10 + c.ei, L"server");
        if (c.inTable)
            d.SetEiInfo(c.ei, c.ei, kPageIds[0], c.content, c.layout);
    }
    // Template items always come from the source; a box the server dropped goes; a box on a
    // page the local document lacks is not copied.
    LxPageItem localTemplate = local.Frame(1, 0, 0, 50, L"old template");
    localTemplate.SetIsTemplate(true);
    LxPageItem sourceTemplate = source.Frame(1, 300, 0, 51, L"new template");
    sourceTemplate.SetIsTemplate(true);
    (void)local.Frame(1, 100, 1, 60, L"dropped on the server");
    (void)source.Frame(2, 0, 1, 70, L"page the local document lacks");
    // A two-frame server thread over both pages arrives linked.
    LxPageItem head = source.Frame(0, 300, 1, 80, L"threaded text");
    LxPageItem tail = source.Frame(1, 200, 1, 81, L"");
    ASSERT_TRUE(head.ThreadTo(tail));

    ASSERT_TRUE(d.MergeLayoutFrom(InUse(), s, 1));

    const auto boxes = local.Boxes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ei);
        auto it = boxes.find(LxBoxKey(c.ei, 10 + c.ei));
        ASSERT_NE(it, boxes.end());
        EXPECT_DOUBLE_EQ(MergeLeft(it->second), c.left);
        EXPECT_EQ(MergeText(it->second), c.text);
        EXPECT_EQ(it->second == before[c.ei], c.sameBox);
    }
    EXPECT_FALSE(boxes.count(LxBoxKey(0, 50)));
    ASSERT_TRUE(boxes.count(LxBoxKey(0, 51)));
    EXPECT_TRUE(boxes.at(LxBoxKey(0, 51)).IsTemplate());
    EXPECT_EQ(MergeText(boxes.at(LxBoxKey(0, 51))), L"new template");
    EXPECT_FALSE(boxes.count(LxBoxKey(1, 60)));
    EXPECT_FALSE(boxes.count(LxBoxKey(1, 70)));
    ASSERT_TRUE(boxes.count(LxBoxKey(1, 80)) && boxes.count(LxBoxKey(1, 81)));
    std::vector<LxPageItem> frames;
    boxes.at(LxBoxKey(1, 80)).GetStoryFrames(frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], boxes.at(LxBoxKey(1, 81)));
    EXPECT_EQ(MergeText(frames[0]), L"threaded text");
    EXPECT_EQ(boxes.size(), 5u + 3u);
}

// Every story of the document shows frames of it, and the text frames show `stories` stories.
void ExpectEveryStoryShown(Database* db, size_t stories)
{
    std::set<UID> shown;
    std::vector<LxPageItem> items;
    LxDocument(UIDRef(db, db->GetRootUID())).GetPageItems(items, true, false, true, true);
    for (const LxPageItem& item : items)
        if (UID story = TextModel::StoryOfFrame(db, item.GetUIDRef().uid))
            shown.insert(story);
    EXPECT_EQ(shown.size(), stories);
    const std::vector<UID> all = TextModel::Stories(db);
    EXPECT_EQ(std::set<UID>(all.begin(), all.end()), shown);
    for (UID story : all) {
        ASSERT_FALSE(db->Get<Story>(story)->Frames().empty()) << story;
        for (UID frame : db->Get<Story>(story)->Frames())
            EXPECT_NE(db->Get<PageItem>(frame), nullptr) << "story " << story << " frame " << frame;
    }
}

// The boxes the merge replaces take their stories along: none is left without frames, in
// the merged document or once it is saved and opened again.
TEST_F(MergeLayoutTest, ReplacedBoxesTakeTheirStoriesAlong)
{
    for (int32_t i = 0; i < 6; ++i) {
        (void)local.Frame(i % 2, 0, 1 + i % 3, 10 + i, L"local");
        (void)source.Frame(i % 2, 200, 1 + i % 3, 10 + i, L"server");
    }
    // A local thread over both pages, replaced by single boxes.
    LxPageItem head = local.Frame(0, 300, 4, 20, L"threaded");
    LxPageItem tail = local.Frame(1, 300, 4, 21, L"");
    ASSERT_TRUE(head.ThreadTo(tail));
    (void)source.Frame(0, 300, 4, 20, L"server head");
    (void)source.Frame(1, 300, 4, 21, L"server tail");
    ASSERT_EQ(TextModel::Stories(local.db).size(), 7u);

    LxDocument d(local.ref), s(source.ref);
    ASSERT_TRUE(d.MergeLayoutFrom(InUse(), s, 1));
    const auto boxes = local.Boxes();
    ASSERT_EQ(boxes.size(), 8u);
    EXPECT_EQ(MergeText(boxes.at(LxBoxKey(1, 10))), L"server");
    ExpectEveryStoryShown(local.db, 8);

    const auto file = std::filesystem::path(home->Path().string()) / "merged.indd";
    ASSERT_EQ(session->SaveDocumentAs(local.db, file), kSuccess);
    ASSERT_EQ(session->CloseDocument(local.db), kSuccess);
    const UIDRef reopened = session->OpenDocument(file);
    ASSERT_FALSE(reopened.IsNull());
    ExpectEveryStoryShown(reopened.db, 8);

    // Undoing a frame's delete brings its story back with it.
    UID frame = kInvalidUID;
    for (UID story : TextModel::Stories(reopened.db))
        frame = reopened.db->Get<Story>(story)->FirstFrame();
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(reopened.db, frame))), kSuccess);
    ExpectEveryStoryShown(reopened.db, 7);
    ASSERT_EQ(reopened.db->Undo(), kSuccess);
    ExpectEveryStoryShown(reopened.db, 8);
    ASSERT_EQ(reopened.db->Redo(), kSuccess);
    ExpectEveryStoryShown(reopened.db, 7);
}

// Undoing the merge down to the level before it gives every box back (the same objects,
// texts, places and stories); redoing it gives the merged document again.
TEST_F(MergeLayoutTest, UndoAndRedoOfTheMergeGiveEveryObjectBack)
{
    LxDocument d(local.ref), s(source.ref);
    for (int32_t i = 0; i < 8; ++i) {
        (void)local.Frame(i % 2, 0, 1 + i % 4, 10 + i, L"local " + std::to_wstring(i));
        (void)source.Frame(i % 2, 200, 1 + i % 4, 10 + i, L"server " + std::to_wstring(i));
    }
    d.SetEiInfo(2, 2, kPageIds[0], true, false); // content checked out: replaced, local data
    d.SetEiInfo(3, 3, kPageIds[0], false, true); // layout checked out: kept, server data
    LxPageItem head = local.Frame(0, 300, 1, 40, L"threaded");
    LxPageItem tail = local.Frame(1, 300, 1, 41, L"");
    ASSERT_TRUE(head.ThreadTo(tail));

    struct Box {
        UID uid;
        std::wstring text;
        double left;
        bool operator==(const Box&) const = default;
    };
    auto state = [this] {
        std::map<LxBoxKey, Box> out;
        for (const auto& [key, item] : local.Boxes())
            out.emplace(key, Box{item.GetUIDRef().uid, MergeText(item), MergeLeft(item)});
        return out;
    };
    const auto before = state();
    const std::vector<UID> storiesBefore = TextModel::Stories(local.db);
    const int levelBefore = local.db->GetUndoLevel();

    ASSERT_TRUE(d.MergeLayoutFrom(InUse(), s, 1));
    const auto after = state();
    const std::vector<UID> storiesAfter = TextModel::Stories(local.db);
    const int levelAfter = local.db->GetUndoLevel();
    ASSERT_NE(after, before);

    ASSERT_EQ(local.db->ReturnToUndoLevel(levelBefore), kSuccess);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(TextModel::Stories(local.db), storiesBefore);
    ExpectEveryStoryShown(local.db, storiesBefore.size());

    ASSERT_EQ(local.db->ReturnToUndoLevel(levelAfter), kSuccess);
    EXPECT_EQ(state(), after);
    EXPECT_EQ(TextModel::Stories(local.db), storiesAfter);
    ExpectEveryStoryShown(local.db, storiesAfter.size());
}

// Mode 0 keeps the boxes of EIs outside the in-use set.
TEST_F(MergeLayoutTest, ModeZeroKeepsBoxesOfEisNotInUse)
{
    LxPageItem kept = local.Frame(0, 0, 1, 11, L"local");
    (void)source.Frame(0, 200, 1, 11, L"server");
    LxDocument d(local.ref), s(source.ref);
    ASSERT_TRUE(d.MergeLayoutFrom(InUse(), s, 0));
    const auto boxes = local.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.begin()->second, kept);
    EXPECT_EQ(MergeText(kept), L"local");
}

// A box is judged by its EI as the table maps its stored (original) id, and a local box
// whose box id the server files under another EI takes that EI first.
TEST_F(MergeLayoutTest, BoxesAreMatchedByMappedEiAndByBoxId)
{
    LxDocument d(local.ref), s(source.ref);
    d.SetEiInfo(6, 106, kPageIds[0], true, true); // checked out both ways: untouched
    s.SetEiInfo(6, 106, kPageIds[0], false, false);
    const LxPageItem kept = local.Frame(0, 0, 106, 30, L"local");
    (void)source.Frame(0, 200, 106, 30, L"server");
    (void)local.Frame(0, 100, 3, 20, L"local moved");
    (void)source.Frame(0, 300, 4, 20, L"server moved");

    ASSERT_TRUE(d.MergeLayoutFrom(InUse(), s, 1));

    const auto boxes = local.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_TRUE(boxes.count(LxBoxKey(106, 30)));
    EXPECT_EQ(boxes.at(LxBoxKey(106, 30)), kept);
    EXPECT_EQ(MergeText(kept), L"local");
    ASSERT_TRUE(boxes.count(LxBoxKey(4, 20)));
    EXPECT_DOUBLE_EQ(MergeLeft(boxes.at(LxBoxKey(4, 20))), 300);
    EXPECT_EQ(MergeText(boxes.at(LxBoxKey(4, 20))), L"server moved");
}

// A three-frame server thread whose middle frame lies on a page the local document lacks:
// false, and the first pair is not linked.
TEST_F(MergeLayoutTest, ThreadMissingItsMiddleCopyFails)
{
    LxPageItem a = source.Frame(0, 0, 1, 1, L"long text");
    LxPageItem b = source.Frame(2, 0, 1, 2, L"");
    LxPageItem c = source.Frame(1, 0, 1, 3, L"");
    ASSERT_TRUE(a.ThreadTo(b));
    ASSERT_TRUE(b.ThreadTo(c));
    LxDocument d(local.ref), s(source.ref);
    EXPECT_FALSE(d.MergeLayoutFrom(InUse(), s, 1));
    const auto boxes = local.Boxes();
    ASSERT_TRUE(boxes.count(LxBoxKey(1, 1)) && boxes.count(LxBoxKey(1, 3)));
    std::vector<LxPageItem> frames;
    boxes.at(LxBoxKey(1, 1)).GetStoryFrames(frames);
    EXPECT_LE(frames.size(), 1u);

    // The document merge passes the result on.
    TernMergeDoc merge;
    LxDocument again(local.ref);
    EXPECT_FALSE(merge.MergeLayout(s, again));
}

// A local box whose server twin lies on the pasteboard (nothing can be copied) stays.
TEST_F(MergeLayoutTest, BoxWhoseTwinCannotBeCopiedStays)
{
    LxPageItem kept = local.Frame(0, 0, 1, 7, L"local");
    (void)source.Frame(-1, 0, 1, 7, L"server on the pasteboard");
    LxDocument d(local.ref), s(source.ref);
    ASSERT_TRUE(d.MergeLayoutFrom(InUse(), s, 1));
    const auto boxes = local.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.begin()->second, kept);
    EXPECT_EQ(MergeText(kept), L"local");
}

TEST_F(MergeLayoutTest, AnnotationsOfOtherUsersComeFromTheSource)
{
    constexpr uint32_t kUser = 7, kOther = 8;
    const UID localSpread = GetDocument(local.db)->Spreads().front();
    auto layerOf = [](Database* db, UID spread) {
        InterfacePtr<IOvAnnotDataPersist> holder(UIDRef(db, spread));
        return holder->GetLayer();
    };
    auto note = [](uint32_t owner, UID spread, double x) {
        OvAnnotShape* shape = OvAnnotShape::NewOfKind(OvAnnotShape::kTextNote);
        shape->SetOwner(owner, L"someone", L"");
        shape->SetSpreadUID(spread);
        shape->SetX(x);
        return shape;
    };
    OvAnnotLayer* mine = layerOf(local.db, localSpread);
    mine->AddShape(note(kUser, localSpread, 1));
    mine->AddShape(note(kOther, localSpread, 2));
    mine->AddShape(note(0, localSpread, 3));
    OvAnnotLayer* theirs = layerOf(source.db, GetDocument(source.db)->Spreads().front());
    theirs->AddShape(note(kOther, localSpread, 4));
    theirs->AddShape(note(kOther, 999999, 5)); // a spread the local document lacks
    theirs->AddShape(note(kUser, localSpread, 6));

    LxDocument(local.ref).MergeAnnotationsFrom(LxDocument(source.ref), kUser);

    std::vector<OvAnnotShape*> shapes;
    mine->GetShapes(shapes);
    std::vector<double> xs;
    for (OvAnnotShape* shape : shapes)
        xs.push_back(shape->GetX());
    EXPECT_EQ(xs, (std::vector<double>{1, 3, 4}));
    EXPECT_EQ(shapes.back()->GetOwnerId(), kOther);
    EXPECT_EQ(shapes.back()->GetCreatedBy(), L"someone");
}

} // namespace mergelayouttest
