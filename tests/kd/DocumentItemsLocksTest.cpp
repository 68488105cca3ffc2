/*
 * Checks LxDocument and the records behind its pages and items on a fresh six-page document for
 * each test, with registered fakes standing in for the services it calls. Items store an EI id,
 * and the document's EI table ties such ids to check-out flags, a status and a page. Each test
 * writes ids through the fixture's helpers and table entries through SetEiInfo, runs one
 * document-wide operation, and reads back locks, records, written files or what a fake has
 * recorded. The fakes have to be registered before the session is created.
 */
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdDocData.h"
#include "document/OvKdItemData.h"
#include "document/OvKdPageData.h"
#include "document/TernEiRecord.h"
#include "SCCatalogue.h"
#include "document/TernDocumentInsPoints.h"
#include "document/TernInsPointIterator.h"

#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/ItemFlags.h"
#include "model/ItemLocks.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

namespace docitemslockstest {

using namespace host;
namespace fs = std::filesystem;

// Round sizes keep the layout figures easy to check: in hundredths of a percent, 1 unit of width
// is 10 and 8 units of height are 100.
constexpr double kPageWidth = 1000, kPageHeight = 800;

class DocumentItemsLocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All fakes are registered before the Session is constructed. Some tests later fetch the
        // session's own instance of a fake to read what it recorded.
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeAutotagDoc();
        kdtest::RegisterFakeTagUtils();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pageWidth = kPageWidth;
        setup.pageHeight = kPageHeight;
        setup.pages = 6;
        doc = session->NewDocument(setup);
        // Stops before `db` is used, since a null document has no database to take the pages from.
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        pages = GetDocument(db)->Pages();
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }

    // A graphic frame on page `index` (0-based), the rectangle in page coordinates, with
    // the stored EI id `ei` (none for 0).
    LxPageItem Box(int index, PMRect r, int32_t ei = 0, ClassID cls = kSplineItemBoss)
    {
        Page* page = db->Get<Page>(pages[index]);
        UID uid = kInvalidUID;
        // New items hang on the spread, not on the page, so the rectangle is moved from page to
        // spread coordinates. Without this, boxes for different pages of a spread would land in
        // the same place.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), cls, page->InnerToParent().Transform(r),
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        LxPageItem item(UIDRef(db, uid));
        // An id of 0 is not written, so such a box has no EI id stored by the test.
        if (ei)
            item.SetEiId(ei);
        return item;
    }
    LxPageItem TextBox(int index, PMRect r, int32_t ei)
    {
        LxPageItem frame = Box(index, r, ei, kTextFrameBoss);
        // The frame gets an empty story; its UID is not needed here, hence the null pointer.
        EXPECT_EQ(TextCmds::NewStory(db, nullptr, frame.GetUIDRef().GetUID()), kSuccess);
        return frame;
    }
    // Server page id and extra EI id of page `index`.
    void PageRecord(int index, int32_t pageId, int32_t extraEi)
    {
        // Goes straight to the page's data record, the same values LxPage and LxDocument read
        // later.
        OvKdPageData record(UIDRef(db, pages[index]));
        record.SetPageId(pageId);
        record.SetExtraEiId(extraEi);
    }
    static bool PositionLocked(const LxPageItem& item)
    {
        return ItemLocks::IsPositionOrAttributeLocked(item.GetUIDRef());
    }
    // Reads one item flag. In the lock cases below it is set exactly for the items whose layout is
    // checked out.
    static bool Flagged(const LxPageItem& item) { return ItemFlags::Test(item.GetUIDRef(), 0x2CB5, 0x3FFF); }
    fs::path Dir() const { return fs::path(home->Path().string()); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    // In document order and 0-based, so page 3 of the document is pages[2].
    std::vector<UID> pages;
};

// ---- item lists

TEST_F(DocumentItemsLocksTest, ListsOfSelectedItemsAndOfEis)
{
    LxPageItem a = Box(0, {0, 0, 50, 50}, 5), b = Box(0, {60, 0, 90, 50}, 6), c = Box(1, {0, 0, 50, 50}, 7);
    UIDList members(db);
    members.push_back(a.GetUIDRef().GetUID());
    members.push_back(b.GetUIDRef().GetUID());
    UID group = kInvalidUID;
    // After this a and b lie below the group and only c is a top-level item, which separates calls
    // that descend into groups from those that do not.
    ASSERT_EQ(LayoutCmds::GroupItems(members, &group), kSuccess);
    LxDocument d(doc);
    d.SetEiInfo(50, 5, 0, false, false); // items storing 5 belong to EI 50

    // Reduces wrappers to sorted UIDs, so the comparisons below do not depend on the order of
    // collection.
    auto uids = [](const std::vector<LxPageItem>& items) {
        std::vector<UID> out;
        for (const LxPageItem& item : items)
            out.push_back(item.GetUIDRef().GetUID());
        std::sort(out.begin(), out.end());
        return out;
    };
    auto sorted = [](std::vector<UID> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    std::vector<LxPageItem> ofEis;
    // EI 50 finds a through the stored 5 that the table maps to it. EI 7 has no entry, so the
    // stored id counts as it stands and finds c.
    d.GetPageItemsOfEis({50, 7}, ofEis, true, false);
    EXPECT_EQ(uids(ofEis), sorted({a.GetUIDRef().GetUID(), c.GetUIDRef().GetUID()})) << "mapped ids, members included";
    ofEis.clear();
    d.GetPageItemsOfEis({5, 6}, ofEis, false, false);
    EXPECT_TRUE(ofEis.empty()) << "stored 5 is EI 50; 6 sits in a group";

    UIDList selection(db);
    selection.push_back(group);
    selection.push_back(c.GetUIDRef().GetUID());
    ASSERT_TRUE(LayoutSelection::Get()->Select(selection));
    std::vector<LxPageItem> selected;
    d.GetSelectedPageItems(selected, true, false);
    // Descending lists the group itself as well as its members. Without it, only the two selected
    // items come back.
    EXPECT_EQ(uids(selected), sorted({group, a.GetUIDRef().GetUID(), b.GetUIDRef().GetUID(), c.GetUIDRef().GetUID()}));
    selected.clear();
    d.GetSelectedPageItems(selected, false, false);
    EXPECT_EQ(uids(selected), sorted({group, c.GetUIDRef().GetUID()}));
}

// ---- locks

TEST_F(DocumentItemsLocksTest, ApplyEiLockStatesFollowsTheCheckOuts)
{
    // The three expected values follow from two inputs: the position is locked unless the layout
    // is checked out, the flag is the reverse of that, and the content is locked unless the
    // content is checked out. So "layout only" gives false, true, true. An EI without an entry
    // counts as neither checked out.
    struct Case {
        const char* name;
        int32_t ei;
        bool entry, content, layout;
        bool textFrame;
        // expected
        bool positionLocked, flag, contentLocked;
    } cases[] = {
        {"layout and content", 10, true, true, true, false, false, true, false},
        {"layout only", 11, true, false, true, false, false, true, true},
        {"content only", 12, true, true, false, false, true, false, false},
        {"neither", 13, true, false, false, false, true, false, true},
        {"no entry", 14, false, false, false, false, true, false, true},
        {"text, content only", 15, true, true, false, true, true, false, false},
        {"text, layout only", 16, true, false, true, true, false, true, true},
    };
    LxDocument d(doc);
    std::vector<LxPageItem> items;
    for (const Case& c : cases) {
        // For "no entry" the table is left alone, but the box still stores EI 14, so the lookup
        // meets an id it does not know.
        if (c.entry)
            d.SetEiInfo(c.ei, c.ei, 0, c.content, c.layout);
        // The boxes lie on top of each other; only their ids and types matter here. Pushing them
        // in the order of the cases lets one index serve both lists.
        items.push_back(c.textFrame ? TextBox(0, {10, 10, 100, 100}, c.ei) : Box(0, {10, 10, 100, 100}, c.ei));
    }
    // Items without EI: one position-locked and content-locked, one free.
    LxPageItem lockedFree = Box(1, {0, 0, 50, 50}), free = Box(1, {60, 0, 90, 50});
    // The lock is set by hand before the first run. Applying the states must leave the position
    // lock of an item without EI as it was, while its content ends up unlocked.
    ASSERT_EQ(ItemLocks::SetLockData(UIDList(lockedFree.GetUIDRef()), true), kSuccess);
    // A group of two boxes of EI 13 (neither checked out): the members' content is locked.
    LxPageItem member1 = Box(2, {0, 0, 50, 50}, 13), member2 = Box(2, {60, 0, 90, 50}, 13);
    UIDList members(db);
    members.push_back(member1.GetUIDRef().GetUID());
    members.push_back(member2.GetUIDRef().GetUID());
    UID group = kInvalidUID;
    ASSERT_EQ(LayoutCmds::GroupItems(members, &group), kSuccess);

    for (int run = 0; run < 2; ++run) { // twice: the second run changes nothing
        d.ApplyEiLockStates();
        for (size_t i = 0; i < items.size(); ++i) {
            // Names the case and the run in a failure message, since the same three checks serve
            // every case.
            SCOPED_TRACE(std::string(cases[i].name) + " run " + std::to_string(run));
            EXPECT_EQ(PositionLocked(items[i]), cases[i].positionLocked);
            EXPECT_EQ(Flagged(items[i]), cases[i].flag);
            EXPECT_EQ(items[i].IsContentLocked(), cases[i].contentLocked);
        }
        EXPECT_TRUE(PositionLocked(lockedFree)) << "an item without EI keeps its position lock";
        EXPECT_FALSE(lockedFree.IsContentLocked());
        EXPECT_FALSE(PositionLocked(free));
        EXPECT_FALSE(free.IsContentLocked());
        // Both members are locked although they are not top-level items, so the walk that applies
        // the states goes into groups.
        EXPECT_TRUE(member1.IsContentLocked());
        EXPECT_TRUE(member2.IsContentLocked());
    }

    // The layout check-out given back: the entry goes, the position is locked.
    d.SetEiLayoutFlags(10, false, false);
    // Only the layout flags of EI 10 were cleared and the content is still checked out. So the
    // position lock comes and the flag goes, but the content stays open.
    d.ApplyEiLockStates();
    EXPECT_TRUE(PositionLocked(items[0]));
    EXPECT_FALSE(Flagged(items[0]));
    EXPECT_FALSE(items[0].IsContentLocked());

    // Lifts more than the EI locks: the list holds a content-locked box, one with both locks, a
    // group member, and the box without EI whose position was locked by hand.
    d.UnlockAllItems();
    for (const LxPageItem& item : {items[1], items[3], lockedFree, member1}) {
        EXPECT_FALSE(PositionLocked(item));
        EXPECT_FALSE(item.IsContentLocked());
    }
}

TEST_F(DocumentItemsLocksTest, SetItemsDocumentIdReachesMastersAndGroups)
{
    LxPageItem top = Box(0, {0, 0, 50, 50}), inGroupA = Box(1, {0, 0, 50, 50}), inGroupB = Box(1, {60, 0, 90, 50});
    UIDList members(db);
    members.push_back(inGroupA.GetUIDRef().GetUID());
    members.push_back(inGroupB.GetUIDRef().GetUID());
    // The group's UID is not needed; what matters is that the two boxes are no longer top-level
    // items.
    ASSERT_EQ(LayoutCmds::GroupItems(members, nullptr), kSuccess);
    // Box places items on layout pages only, so the master's item is created directly on its
    // spread.
    UID master = GetDocument(db)->MasterSpreads().front();
    UID onMaster = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, master), kSplineItemBoss, {0, 0, 40, 40}, ItemShape::kRectangle,
                                      &onMaster),
              kSuccess);

    // Reads the records afresh at each call, in a fixed order: top-level box, the two group
    // members, master item.
    auto documentIds = [&] {
        std::vector<int32_t> ids;
        for (UIDRef r : {top.GetUIDRef(), inGroupA.GetUIDRef(), inGroupB.GetUIDRef(), UIDRef(db, onMaster)})
            ids.push_back(OvKdItemData(r).GetDocumentId());
        return ids;
    };
    LxDocument d(doc);
    ASSERT_TRUE(d.SetDocumentId(4711));
    // SetDocumentId changes the document's own id; this second call copies it to the items.
    d.SetItemsDocumentId();
    EXPECT_EQ(documentIds(), (std::vector<int32_t>{4711, 4711, 4711, 4711}));
    // Zero is copied like any other id, so the same two calls also clear the items.
    ASSERT_TRUE(d.SetDocumentId(0));
    d.SetItemsDocumentId();
    EXPECT_EQ(documentIds(), (std::vector<int32_t>{0, 0, 0, 0}));
}

// ---- the EI table against the layout

TEST_F(DocumentItemsLocksTest, UpdateEiTableFromLayout)
{
    // Pages get the ids 100 to 600, so index 2 is page id 300 and index 4 is 500. Only index 1 has
    // an extra EI, 70.
    for (int i = 0; i < 6; ++i)
        PageRecord(i, 100 * (i + 1), i == 1 ? 70 : 0);
    LxDocument d(doc);
    // Deleted EIs: 20 (status 2) and 21 (status 1) have no items left.
    for (auto [ei, status] : {std::pair{20, 2}, {21, 1}}) {
        // No page has the id 999, so it can remain only if the update leaves the entry's page
        // alone.
        d.SetEiInfo(ei, ei, 999, false, false);
        d.SetEiStatus(ei, status);
    }
    // EI 22 on pages 3 and 5 (indexes 2 and 4), met in both orders; EI 23 of EI type 1.
    d.SetEiInfo(22, 22, 0, false, false);
    d.SetEiInfo(23, 23, 0, false, false);
    LxPageItem onFive = Box(4, {0, 0, 50, 50}, 22), onThree = Box(2, {0, 0, 50, 50}, 22);
    LxPageItem typeOne = Box(1, {0, 0, 50, 50}, 23);
    // The box stores EI 23 but lies on the page with extra EI 70, and its type decides which of
    // the two wins.
    typeOne.SetEiType(1);
    LxPageItem loose = Box(1, {100, 100, 150, 150});   // no EI, on the page with extra EI 70
    LxPageItem unknown = Box(0, {100, 100, 150, 150}, 99); // an EI without entry, EI type 0

    d.UpdateEiTableFromLayout();
    EXPECT_FALSE(d.IsEiInLayout(20));
    // With status 2 the page of an EI that has left the layout is reset to 0; the status 1 entry
    // below keeps its 999.
    EXPECT_EQ(d.GetEiPageId(20), 0);
    EXPECT_FALSE(d.IsEiInLayout(21));
    EXPECT_EQ(d.GetEiPageId(21), 999) << "status 1 keeps its page";
    EXPECT_TRUE(d.IsEiInLayout(22));
    // An EI on several pages gets the first of them in page order: 300 from index 2, not 500 from
    // index 4, although the box on the later page was created first.
    EXPECT_EQ(d.GetEiPageId(22), 300);
    // EI 23 still counts as being in the layout although its only box now stores 70.
    EXPECT_TRUE(d.IsEiInLayout(23));
    EXPECT_EQ(typeOne.GetStoredEiId(), 70) << "EI type 1 takes the page's extra EI";
    // A box without EI on a page with an extra EI becomes type 1 and takes over that id.
    EXPECT_EQ(loose.GetEiType(), 1);
    EXPECT_EQ(loose.GetStoredEiId(), 70);
    // Page 1 has no extra EI, so an id missing from the table is kept and not cleared.
    EXPECT_EQ(unknown.GetStoredEiId(), 99);
    EXPECT_EQ(unknown.GetEiType(), 0);
    // A set drops duplicates, so a size of five means that the boxes got five different ids. The
    // count of 0 then shows that none was left without one.
    std::set<int32_t> boxIds;
    for (const LxPageItem& item : {onFive, onThree, typeOne, loose, unknown})
        boxIds.insert(item.GetBoxId());
    EXPECT_EQ(boxIds.size(), 5u);
    EXPECT_EQ(boxIds.count(0), 0u);

    // The other order of meeting: page 3's item first, then one on page 5.
    ASSERT_TRUE(LxDocument(doc).DeleteItems({onFive}));
    // The new box is created after the one on page 3, which turns the order of creation around.
    // The returned wrapper can be dropped because the item lives in the document.
    Box(4, {0, 0, 50, 50}, 22);
    const int32_t box = onThree.GetBoxId();
    d.UpdateEiTableFromLayout();
    EXPECT_EQ(d.GetEiPageId(22), 300);
    EXPECT_EQ(onThree.GetBoxId(), box) << "a box id is given once";
}

// ---- EI layout

TEST_F(DocumentItemsLocksTest, GetEiLayoutMeasuresInHundredthsOfAPercent)
{
    PageRecord(0, 100, 0);
    PageRecord(1, 200, 0);
    LxDocument d(doc);
    Box(0, {0, 0, 500, 400}, 30);                       // the top-left quarter
    // By the page size, -12.5 of 1000 is -1.25 percent, stored as -125. The top, 80 of 800, is 10
    // percent, stored as 1000.
    Box(1, {-12.5, 80, 487.5, 480}, 31);                // 12.5 left of the page edge
    // The joined box runs from 80 down to 800, which is 720 of 800 or 90 percent, so the height
    // becomes 9000. This box lies within the width of the first, so the width stays at 5000.
    Box(1, {100, 400, 200, 800}, 31);                   // its bounds join the other's
    std::vector<LxEiLayout> out;
    ASSERT_TRUE(d.GetEiLayout(30, out));
    ASSERT_EQ(out.size(), 1u);
    // The stacking value is taken from the result itself, so this line checks everything but the
    // stacking. The order is tested further down.
    EXPECT_EQ(out[0], (LxEiLayout{30, 100, 0, 0, 5000, 5000, out[0].stacking}));
    out.clear();
    ASSERT_TRUE(d.GetEiLayout(31, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].left, -125);
    EXPECT_EQ(out[0].top, 1000);
    EXPECT_EQ(out[0].width, 5000);
    EXPECT_EQ(out[0].height, 9000);
    EXPECT_EQ(out[0].pageId, 200);

    // Two pages, ordered by stacking value: the EI's box on page 1 lies above three others.
    Box(0, {600, 0, 700, 100});
    // Page 1 already holds the box of EI 30, and with the two plain ones three boxes lie below
    // that of EI 32. On page 2 only the two boxes of EI 31 do. The entry for page 1 therefore has
    // the higher stacking value and comes second.
    Box(0, {600, 0, 700, 100});
    Box(0, {600, 0, 700, 100}, 32);
    Box(1, {600, 0, 700, 100}, 32);
    out.clear();
    ASSERT_TRUE(d.GetEiLayout(32, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(out[0].stacking, out[1].stacking);
    EXPECT_EQ(out[1].pageId, 100);

    // The box of EI 30 is still on the page, so it is the status alone that suppresses the layout,
    // and the output list stays empty.
    for (int32_t status : {1, 2}) {
        d.SetEiInfo(30, 30, 0, false, false);
        d.SetEiStatus(30, status);
        out.clear();
        EXPECT_FALSE(d.GetEiLayout(30, out)) << status;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_FALSE(d.GetEiLayout(33, out)) << "an EI without boxes";

    // The map of every EI's layout, from one walk, gives what each call gives.
    d.SetEiStatus(30, 3);
    // Status 3 was set first, because EI 30 would otherwise still have status 2 from the loop
    // above and be missing from the map.
    const LxDocument::EiLayoutMap all = d.GetEiLayouts();
    EXPECT_EQ(all.size(), 4u) << "EIs 30, 31 and 32, and 0 for the boxes without EI";
    // EI 33 has no boxes, so it checks that an absent map entry goes with a false return. EI 0
    // covers the boxes that store no id.
    for (int32_t eiId : {0, 30, 31, 32, 33}) {
        out.clear();
        const bool found = d.GetEiLayout(eiId, out);
        auto it = all.find(eiId);
        // Fatal, so that `it` is read below only when the map really has the entry.
        ASSERT_EQ(it != all.end(), found) << eiId;
        if (found) {
            EXPECT_EQ(it->second, out) << eiId;
        }
    }
    d.SetEiStatus(31, 1);
    EXPECT_EQ(d.GetEiLayouts().count(31), 0u) << "status 1 gives no layout";
}

// The record of an EI that the check-in and the engine's put send: what the caller gives,
// the EI table's page id, the detached flag by the rule, and layouts unless status 1 or 2.
TEST_F(DocumentItemsLocksTest, EiRecordOfTheCheckInAndThePut)
{
    PageRecord(0, 100, 0);
    LxDocument d(doc);
    Box(0, {0, 0, 500, 400}, 30); // EI 30 in the layout; EI 40 has no boxes
    d.SetEiInfo(30, 30, 0, true, true);
    d.SetEiInfo(40, 40, 0, true, true);
    // Fills in what the cases rely on: EI 30 is in the layout with page id 100, and EI 40 is not
    // in it. Both are asserted before the loop.
    d.UpdateEiTableFromLayout();
    ASSERT_TRUE(d.IsEiInLayout(30));
    ASSERT_FALSE(d.IsEiInLayout(40));
    using Rule = TernEiDetachedRule;
    struct Case {
        int32_t eiId, status;
        bool marked;
        Rule rule;
        bool detached;
        int layouts;
    };
    // In these cases kLeftLayout detaches an EI that is out of the layout with status 2 and
    // ignores the mark. kLeftLayoutOrMarked also detaches a marked EI, even one still in the
    // layout. EI 40 with status 1 and no mark is not detached, so being out of the layout is not
    // enough.
    const Case cases[] = {
        {30, 3, false, Rule::kLeftLayout, false, 1},
        {30, 3, true, Rule::kLeftLayout, false, 1},
        {30, 3, true, Rule::kLeftLayoutOrMarked, true, 1},
        {30, 2, false, Rule::kLeftLayoutOrMarked, false, 0},
        {40, 2, false, Rule::kLeftLayout, true, 0},
        {40, 1, false, Rule::kLeftLayoutOrMarked, false, 0},
        {40, 1, true, Rule::kLeftLayoutOrMarked, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "EI " << c.eiId << " status " << c.status << " marked " << c.marked
                                          << " rule " << static_cast<int>(c.rule));
        // Status and mark are set in every round because the cases share two EIs; otherwise a
        // value from the previous case would carry over.
        d.SetEiStatus(c.eiId, c.status);
        d.SetEiDetached(c.eiId, c.marked);
        SDInfoEI record;
        // The table has both check-outs of each EI set to true, yet the record is expected to show
        // the content as not checked out. So these two flags come from the arguments and not from
        // the table.
        TernFillEiRecord(record, d, d.GetEiLayouts(), 42, c.eiId, true, false, c.rule, nullptr);
        EXPECT_EQ(record.GetEiId(), c.eiId);
        EXPECT_TRUE(record.GetLayoutCheckedOut());
        EXPECT_FALSE(record.GetContentCheckedOut());
        EXPECT_EQ(record.GetPageId(), d.GetEiPageId(c.eiId));
        EXPECT_EQ(record.GetDocumentId(), 42);
        EXPECT_EQ(record.GetDetached(), c.detached);
        ASSERT_EQ(record.GetLayoutCount(), c.layouts);
        // The cast picks the constructor that takes an array pointer; GetLayout then fills the
        // object.
        SDInfoEILayout layout(static_cast<ovs__array*>(nullptr));
        if (c.layouts == 1 && record.GetLayout(0, layout)) {
            EXPECT_EQ(layout.GetEiId(), c.eiId);
        }
    }
    // The cases changed the status, but no table update ran after them, so the page id from the
    // update before the loop is still there.
    EXPECT_EQ(d.GetEiPageId(30), 100);
}

// ---- previews

TEST_F(DocumentItemsLocksTest, WritePreviewsAtAPixelWidth)
{
    // The folder lies one level below the home, so a name starting with "../" would put its file
    // straight into the home, where a check below looks for it.
    const fs::path folder = Dir() / "previews";
    fs::create_directories(folder);
    LxDocument d(doc);
    ASSERT_TRUE(d.SetDocumentId(900));
    // The parameter is a copy of the wrapper, but it refers to the same item, so the caller's item
    // gets the preview flag, the name and the pending mark.
    auto withPreview = [](LxPageItem item, const std::wstring& name) {
        item.SetHasPreview(true);
        item.SetPreviewName(name);
        item.SetPreviewPending(true);
        return item;
    };
    LxPageItem plain = withPreview(Box(0, {0, 0, 100, 50}, 40), L"plain.png");
    LxPageItem tagged = withPreview(Box(0, {200, 0, 500, 300}, 41), L"tagged.png");
    // Tag data makes this the one item whose size is reported to the content manager. The plain
    // item has none and is reported only as a file, under its EI id 40.
    tagged.SetTagObjectType(6);
    tagged.SetTagObjectId(41);
    tagged.SetTagIndex(3);
    LxPageItem escaping = withPreview(Box(0, {0, 400, 50, 450}, 42), L"../escaped.png");
    LxPageItem notPending = withPreview(Box(0, {0, 500, 50, 550}, 43), L"done.png");
    notPending.SetPreviewPending(false);
    LxPageItem flat = withPreview(Box(0, {700, 0, 700, 50}, 46), L"flat.png"); // no width to scale to
    // Table previews: one of a live frame, one of a frame that is gone.
    LxPageItem table = Box(1, {0, 0, 100, 100});
    // Table previews are kept in the document's data by frame UID and not on the item. No item has
    // the UID 99999, so that entry stands for a deleted frame.
    d.SetTablePreview(table.GetUIDRef(), L"table.png", 6, 44);
    d.SetTablePreview(UIDRef(db, 99999), L"gone.png", 6, 45);

    // A failed item turns the result to false but does not stop the call: the files checked below
    // are still written.
    EXPECT_FALSE(d.WritePreviews(folder.wstring(), 2, 72, 600)) << "one item failed";
    for (const char* name : {"plain.png", "tagged.png"}) {
        std::string info = terntest::RunCapture("gm identify -format '%w' '" + (folder / name).string() + "'");
        // Only the first three characters are compared, because the tool ends its output with a
        // newline.
        EXPECT_EQ(info.substr(0, 3), "600") << name << ": " << info;
        terntest::KeepOutputFile("kd-previews", name, (folder / name).string());
    }
    EXPECT_FALSE(fs::exists(Dir() / "escaped.png"));
    EXPECT_FALSE(fs::exists(folder / "done.png"));
    EXPECT_TRUE(fs::exists(folder / "table.png"));
    EXPECT_FALSE(plain.IsPreviewPending());
    EXPECT_FALSE(tagged.IsPreviewPending());
    EXPECT_TRUE(escaping.IsPreviewPending()) << "a failed item stays pending";
    EXPECT_TRUE(flat.IsPreviewPending());
    EXPECT_FALSE(fs::exists(folder / "flat.png"));
    // Takes this item out of the previews, so the second call below, which must succeed, does not
    // meet it.
    flat.SetHasPreview(false);

    kdtest::FakeContentManager* contents = kdtest::SessionContentManager(*session);
    std::vector<std::tuple<int, int, std::wstring>> files;
    for (const auto& f : contents->files)
        files.emplace_back(f.objectType, f.objectId, f.text);
    // The order is part of the check: the two items first, then the table. The failed and the
    // non-pending previews have left no entry.
    EXPECT_EQ(files, (std::vector<std::tuple<int, int, std::wstring>>{
                         {6, 40, L"plain.png"}, {6, 41, L"tagged.png"}, {6, 44, L"table.png"}}));
    ASSERT_EQ(contents->sizes.size(), 1u);
    const auto& size = contents->sizes[0];
    EXPECT_EQ(std::make_tuple(size.objectType, size.objectId, size.tagIndex, size.documentId), std::make_tuple(6, 41, 3, 900));
    EXPECT_DOUBLE_EQ(size.width, 300);
    EXPECT_DOUBLE_EQ(size.height, 300);
    // The box is 500 - 200 = 300 wide, so 600 pixels need 600 * 72 / 300 = 144 dpi. The scale is
    // reported as 1, so the 2 passed in has no effect when a pixel width is given.
    EXPECT_DOUBLE_EQ(size.resolution, 600 * 72.0 / 300);
    EXPECT_DOUBLE_EQ(size.scale, 1);
    // The written table's entry is gone, the failed one stays.
    {
        // Acquire has to be paired with the Release at the end of this block; the assertion
        // between them leaves early only when there is nothing to release.
        OvKdDocData* data = OvKdDocData::Acquire(doc);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetTablePreviews().size(), 1u);
        EXPECT_EQ(data->GetTablePreviews().count(99999), 1u);
        data->Release();
    }

    // A second call tries the pending item again; without width, scale and resolution apply.
    escaping.SetPreviewName(L"fixed.png");
    contents->sizes.clear();
    // With a width of 0 the other two arguments decide: the box is 50 wide, and 50 * 2 at 72 dpi
    // gives the 100 pixels checked below.
    EXPECT_TRUE(d.WritePreviews(folder.wstring(), 2, 72, 0));
    std::string info = terntest::RunCapture("gm identify -format '%w' '" + (folder / "fixed.png").string() + "'");
    EXPECT_EQ(info.substr(0, 3), "100") << info;
    EXPECT_FALSE(escaping.IsPreviewPending());

    // MarkPreviewsPending marks every item with a preview again.
    d.MarkPreviewsPending();
    EXPECT_TRUE(plain.IsPreviewPending());
    EXPECT_TRUE(notPending.IsPreviewPending());
    EXPECT_FALSE(Box(0, {0, 0, 10, 10}).IsPreviewPending());
}

// ---- information text

TEST_F(DocumentItemsLocksTest, InfoTextListsTheRecord)
{
    LxPageItem bare = Box(0, {0, 0, 10, 10});
    // The whole text is compared, which fixes the labels, their order, the space in "EI Automatica
    // :" and the empty line at the end. An empty name still keeps its line.
    EXPECT_EQ(bare.GetInfoText(), L"PageItem\nTipo: 0\nID: 0\nID de caja: 0\nID de documento: 0\nID autotag: 0\n"
                                  L"ID EI: 0\nEI Automatica : 0\nTipo EI: 0\nTag Tipo Objeto: 0\nTag Id objeto: 0\n"
                                  L"Nombre del Previo: \nTag Index: 0\nTag Nombre: \nID de binario: 0\n"
                                  L"Es plantilla: 0\nID virtual path: 0\nTag registration: \nEs Replace tags: 0\n\n");

    LxDocument d(doc);
    d.SetEiInfo(57, 5, 0, false, false); // items storing 5 belong to EI 57
    LxPageItem item = Box(0, {20, 0, 30, 10}, 5);
    item.SetType(3);
    item.SetBoxId(8);
    item.SetPreviewName(L"caja_8.png");
    // The "%d" must come out unchanged, which would fail if the name were ever used as a format
    // string.
    item.SetTagName(L"Titular %d");
    item.SetIsTemplate(true);
    const std::wstring text = item.GetInfoText();
    // Most of the patterns begin and end with a newline, so they match whole lines. The EI line
    // must show the mapped 57 and not the stored 5.
    for (const wchar_t* line : {L"PageItem\nTipo: 3\n", L"\nID de caja: 8\n", L"\nID EI: 57\n",
                                L"\nNombre del Previo: caja_8.png\n", L"\nTag Nombre: Titular %d\n",
                                L"\nEs plantilla: 1\n"})
        EXPECT_NE(text.find(line), std::wstring::npos) << std::string(line, line + wcslen(line));
}

// ---- resets

TEST_F(DocumentItemsLocksTest, ResetsLeaveEmptyRecords)
{
    // Called once before each reset, because the first one empties these records. It sets the
    // document id, one EI entry with both check-outs, and the records of the first two pages.
    auto fill = [&] {
        LxDocument d(doc);
        EXPECT_TRUE(d.SetDocumentId(12));
        d.SetEiInfo(60, 60, 100, true, true);
        for (int i = 0; i < 2; ++i)
            PageRecord(i, 100 + i, 60);
    };
    // Stays in scope to the end of the test, since `reloads` points into the object it holds. The
    // cast is valid because the fixture registered the fake for this interface.
    InterfacePtr<ITernAutotagDoc> autotag(doc);
    auto* reloads = &static_cast<kdtest::FakeAutotagDoc*>(autotag.get())->reloads;
    LxPageItem item = Box(0, {0, 0, 50, 50}, 60);

    fill();
    // Clears the document id, the EI table and the page records, and makes the autotag data reload
    // once. Item records are not part of it.
    LxDocument(doc).ResetDocumentAndPageData();
    EXPECT_EQ(*reloads, 1);
    {
        LxDocument d(doc);
        EXPECT_EQ(d.GetDocumentId(), 0);
        std::set<int32_t> eis;
        d.GetEiIds(eis);
        EXPECT_TRUE(eis.empty());
    }
    EXPECT_EQ(LxPage(UIDRef(db, pages[0])).GetPageId(), 0);
    EXPECT_EQ(LxPage(UIDRef(db, pages[1])).GetStoredExtraEiId(), 0);
    EXPECT_EQ(item.GetStoredEiId(), 60) << "item records stay";

    fill();
    LxDocument d(doc);
    // The states are applied twice: first with everything checked out, then after both check-outs
    // are given back. The item ends with both locks, so the next reset has something to lift.
    d.ApplyEiLockStates();
    d.SetEiLayoutFlags(60, false, false);
    d.SetEiFlags(60, false, false);
    d.ApplyEiLockStates();
    ASSERT_TRUE(PositionLocked(item));
    ASSERT_TRUE(item.IsContentLocked());
    // Goes further than the first reset: the ids in the item records and the locks are removed as
    // well.
    d.RemoveSystemData();
    EXPECT_EQ(*reloads, 1) << "the second reset does not reload";
    EXPECT_EQ(d.GetDocumentId(), 0);
    EXPECT_EQ(item.GetStoredEiId(), 0);
    EXPECT_EQ(item.GetBoxId(), 0);
    EXPECT_FALSE(PositionLocked(item));
    EXPECT_FALSE(item.IsContentLocked());
    EXPECT_EQ(LxPage(UIDRef(db, pages[0])).GetPageId(), 0);
}

// ---- insertion points

TEST_F(DocumentItemsLocksTest, RemapDocumentInsPointsOncePerStory)
{
    // A story threaded through two frames, and a second story.
    LxPageItem first = TextBox(0, {0, 0, 100, 100}, 0);
    LxPageItem second = Box(1, {0, 0, 100, 100}, 0, kTextFrameBoss);
    const UIDRef story(db, TextModel::StoryOfFrame(db, first.GetUIDRef().GetUID()));
    // One story now runs through two frames, so a walk over frames would meet it twice.
    ASSERT_EQ(TextCmds::ThreadFrame(story, second.GetUIDRef().GetUID()), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"abcdef"), kSuccess);
    LxPageItem other = TextBox(2, {0, 0, 100, 100}, 0);
    const UIDRef otherStory(db, TextModel::StoryOfFrame(db, other.GetUIDRef().GetUID()));
    ASSERT_EQ(TextCmds::InsertText(otherStory, 0, L"xyz"), kSuccess);
    kdtest::FakeTagUtils* utils = kdtest::SessionTagUtils(*session);
    for (auto [on, pos, value] : {std::tuple{story, 1, 1}, {story, 4, 2}, {otherStory, 0, 1}}) {
        int32_t at = pos;
        ASSERT_EQ(utils->InsertInsPoint(on, at, value), kSuccess);
    }

    // The map is chained on purpose, 1 to 2 and 2 to 3. A second pass over the threaded story
    // would turn its first point from 2 into 3 and give {3, 3} instead of {2, 3}.
    EXPECT_TRUE(TernRemapDocumentInsPoints(doc, {{1, 2}, {2, 3}}));
    auto values = [](const UIDRef& s) {
        std::vector<int32_t> out;
        // The range covers the story from its start to its full length, so the values come from
        // every frame it runs through.
        TernInsPointIterator it(TextRange(s, 0, TextModel::GetStory(s.db, s.uid)->Length()));
        while (it.Next(false))
            out.push_back(it.GetValue());
        return out;
    };
    EXPECT_EQ(values(story), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(values(otherStory), (std::vector<int32_t>{2}));
}

} // namespace docitemslockstest
