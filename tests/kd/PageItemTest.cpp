/*
 * Checks the page item wrappers against a real document that is built anew for each test. The
 * wrappers hold a reference to an item, so tests create items through the fixture's helpers, wrap
 * them and compare the answers with the model's own state. The first half covers stored records,
 * inherited ids, locks, item kinds and text tags. The second half covers page membership, sizes,
 * stacking positions, hierarchy, fills and hyperlinks. Null items are used throughout to pin down
 * the default answers.
 */
#include "FakeByteBlocks.h"
#include "document/KdDocument.h"
#include "document/KdPage.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "document/TernAppendItemsToUIDList.h"
#include "TernIDs.h"
#include "attributes/TernSwatches.h"
#include "document/TernStoryLookup.h"

#include "app/Session.h"
#include "model/Anchors.h"
#include "model/Hyperlinks.h"
#include "model/ItemKinds.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pageitemtest {

using namespace host;

// Sets the error text that only a few operations set, to test how wrappers carry it.
struct ErrorItem : KdPageItem {
    using KdPageItem::KdPageItem;
    using KdPageItem::operator=;
    void SetError(const std::wstring& text) { mLastError = text; }
};

// Builds the home folder, session and document for each test, and makes items on the first spread.
// The home and the session are held by pointer so that setup and teardown decide when they begin
// and end.
class PageItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdtest::RegisterFakeByteBlocks();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        doc = session->NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        spread = GetDocument(db)->Spreads().front();
    }
    void TearDown() override
    {
        // The session ends first, while the home folder that was created before it still exists.
        session.reset();
        home.reset();
    }

    // Without a parent the item goes onto the first spread, which relies on `kInvalidUID` being
    // zero. Passing another item, such as an inline, makes the new one its child, and passing a
    // master spread puts it there.
    UID Item(ClassID cls, PMRect r, UID parent = kInvalidUID, ItemShape shape = ItemShape::kRectangle)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, parent ? parent : spread), cls, r, shape, &uid), kSuccess);
        return uid;
    }
    // `story` must not be null: it receives the new story's UID, and the insertion then reads it
    // back. The text goes in front of the story's own end character, so a trailing "\r" in a
    // test's text is a paragraph end of its own.
    UID TextFrame(PMRect r, const std::wstring& text, UID* story)
    {
        UID frame = Item(kTextFrameBoss, r);
        EXPECT_EQ(TextCmds::NewStory(db, story, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, *story), 0, text), kSuccess);
        return frame;
    }
    UID Group(std::initializer_list<UID> items)
    {
        // The list keeps the order of the arguments, and the items must already exist in this
        // document.
        UIDList list(db);
        for (UID u : items) list.push_back(u);
        UID group = kInvalidUID;
        EXPECT_EQ(LayoutCmds::GroupItems(list, &group), kSuccess);
        return group;
    }
    UIDRef Ref(UID uid) const { return UIDRef(db, uid); }
    LxPageItem Lx(UID uid) const { return LxPageItem(Ref(uid)); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    UID spread = kInvalidUID;
};

TEST_F(PageItemTest, CopyKeepsNoErrorTextAndAssignmentKeepsTheTargets)
{
    UID a = Item(kSplineItemBoss, {10, 10, 50, 50});
    ErrorItem source(Ref(a));
    source.SetError(L"no file");
    KdPageItem copy(source);
    EXPECT_EQ(copy.GetUIDRef(), Ref(a));
    // The copy refers to the same item, but the text "no file" stays behind. The same holds for a
    // copy into the other wrapper type below.
    EXPECT_EQ(copy.GetLastError(false), L"");
    LxPageItem lxCopy(source);
    EXPECT_EQ(lxCopy.GetLastError(false), L"");

    ErrorItem target;
    target.SetError(L"kept");
    target = KdPageItem(Ref(a));
    // The two compare equal although one carries "kept" and the other "no file", so equality does
    // not consider the error text.
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.GetLastError(false), L"kept");
    // Passing true returns the text and then clears it, so the next call gives an empty string.
    // Passing false, as above, only reads it.
    EXPECT_EQ(target.GetLastError(true), L"kept");
    EXPECT_EQ(target.GetLastError(true), L"");

    // The document reference is made of the item's database and its root UID. A null item has no
    // database to ask and gives a null reference.
    EXPECT_EQ(source.GetDocumentRef(), UIDRef(db, db->GetRootUID()));
    EXPECT_TRUE(KdPageItem().GetDocumentRef().IsNull());
}

TEST_F(PageItemTest, RecordAccessorsShareTheStoredRecordAndDefaultWithoutOne)
{
    // A wrapper without an item must answer with defaults: 0, empty text and false.
    LxPageItem none;
    EXPECT_EQ(none.GetStoredEiId(), 0);
    EXPECT_EQ(none.GetPreviewName(), L"");
    EXPECT_FALSE(none.IsMath());

    UID a = Item(kSplineItemBoss, {10, 10, 50, 50});
    // Two wrappers for one item. The values are written through the first and read through the
    // second, so the test fails if a wrapper keeps its own copy of the record.
    LxPageItem first = Lx(a), second = Lx(a);
    EXPECT_EQ(second.GetType(), 0);
    EXPECT_TRUE(second.IsUuidEmpty());
    first.SetType(1);
    first.SetEiId(17);
    first.SetBoxId(4);
    first.SetPreviewName(L"p.jpg");
    // The sixteen bytes are printed as lower-case hex in groups of 4, 2, 2, 2 and 6 bytes, so de
    // ad be ef becomes the leading "deadbeef".
    first.SetUuid({0xde, 0xad, 0xbe, 0xef, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    first.SetTagRegistration(L"reg");
    first.SetIsMath(true);
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end after one character. Math data is binary and must come back whole.
    first.SetMathData(std::string("\x01\x00\xff", 3));
    EXPECT_EQ(second.GetType(), 1);
    EXPECT_EQ(second.GetStoredEiId(), 17);
    EXPECT_EQ(second.GetPreviewName(), L"p.jpg");
    EXPECT_EQ(second.GetUuid(), L"deadbeef-0001-0203-0405-060708090a0b");
    EXPECT_EQ(second.GetTagRegistration(), L"reg");
    EXPECT_TRUE(second.IsMath());
    EXPECT_EQ(second.GetMathData(), std::string("\x01\x00\xff", 3));
    // The key combines two values set separately above, the EI id 17 and the box id 4.
    const LxBoxKey key = second.GetBoxKey();
    EXPECT_EQ(key.GetEiId(), 17);
    EXPECT_EQ(key.GetBoxId(), 4);
}

TEST_F(PageItemTest, InheritedEiIdComesFromGroupsAndTheFramesOfOwnedItems)
{
    UID member = Item(kSplineItemBoss, {10, 10, 50, 50});
    UID other = Item(kSplineItemBoss, {60, 10, 90, 50});
    UID inner = Group({member, other});
    UID outer = Group({inner, Item(kSplineItemBoss, {100, 10, 150, 50})});
    // Only the outer group gets an id. A member of the inner group therefore has to climb two
    // levels to find the 5.
    Lx(outer).SetEiId(5);

    UID story = kInvalidUID, inlineItem = kInvalidUID, anchored = kInvalidUID, inlineChild = kInvalidUID;
    UID frame = TextFrame({100, 100, 300, 400}, L"Lead text\r", &story);
    Lx(frame).SetEiId(7);
    ASSERT_EQ(TextCmds::InsertInline(Ref(story), 1, kSplineItemBoss, {0, 0, 20, 10}, &inlineItem), kSuccess);
    ASSERT_EQ(TextCmds::InsertAnchored(Ref(story), 3, kSplineItemBoss, {0, 0, 20, 10}, &anchored), kSuccess);
    // The new item's parent is the inline item, so the search has to leave the inline item first
    // and then go from its story to the frame with id 7.
    UID inlineGroupMember = Item(kSplineItemBoss, {0, 0, 5, 5}, inlineItem);
    inlineChild = inlineGroupMember;

    UID loose = Item(kSplineItemBoss, {400, 10, 450, 50});
    UID own = Item(kSplineItemBoss, {400, 60, 450, 90});
    Lx(own).SetEiId(3);
    UID ownInGroup = Item(kSplineItemBoss, {10, 60, 50, 90});
    Lx(ownInGroup).SetEiId(9);
    UID withOwn = Group({ownInGroup, Item(kSplineItemBoss, {60, 60, 90, 90})});
    // The group has id 5 while its member has 9, so the case below shows that an item's own id is
    // taken before the group is asked.
    Lx(withOwn).SetEiId(5);

    // The search starts at the item itself, goes up through groups and, for inline or anchored
    // objects, on to the frame that shows their text. It gives 0 when no id turns up on the way.
    const struct {
        UID item;
        int32_t expected;
        const char* what;
    } cases[] = {
        {member, 5, "member of a group inside the group with EI 5"},
        {inner, 5, "the inner group"},
        {inlineItem, 7, "inline item of the frame with EI 7"},
        {inlineChild, 7, "child of an inline item"},
        {anchored, 7, "anchored object of the frame"},
        {loose, 0, "item in no group"},
        {own, 3, "an item's own id"},
        {ownInGroup, 9, "an own id before its group's"},
    };
    for (const auto& c : cases) EXPECT_EQ(Lx(c.item).GetInheritedEiId(), c.expected) << c.what;
}

TEST_F(PageItemTest, ResetDataKeepsOnlyBinaryAndAutotagIds)
{
    UID reference = Item(kSplineItemBoss, {200, 10, 250, 50});
    Lx(reference).SetBinaryId(12); // a fresh record with binary id 12 only
    const int32_t key = tern::kOvKdItemDataBlackBoxKey;
    // Returns the raw bytes stored for the item. The buffer is sized by the reported length and
    // then cut to the number of bytes read, so that comparing two blocks compares stored data
    // only.
    auto block = [&](UID uid) {
        const auto* o = db->Get<ModelObject>(uid);
        std::vector<uint8_t> b(static_cast<size_t>(o->BlackBoxLength(key)));
        b.resize(static_cast<size_t>(o->ReadBlackBox(key, b.data(), static_cast<int32_t>(b.size()))));
        return b;
    };

    // The cases are neither id, only the binary id and only the autotag id. The values set besides
    // them have to disappear in each case.
    const struct {
        int32_t binaryId, autotagId;
    } cases[] = {{0, 0}, {12, 0}, {0, 4}};
    for (const auto& c : cases) {
        UID uid = Item(kSplineItemBoss, {10, 10, 50, 50});
        LxPageItem item = Lx(uid);
        item.SetType(1);
        item.SetEiId(17);
        item.SetBoxId(3);
        item.SetPreviewName(L"p.jpg");
        item.SetUuid({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        item.SetBinaryId(c.binaryId);
        item.SetAutotagId(c.autotagId);
        item.ResetData();

        const auto* o = db->Get<ModelObject>(uid);
        SCOPED_TRACE(testing::Message() << "binary " << c.binaryId << " autotag " << c.autotagId);
        // When neither id is set, nothing is worth keeping, so the reset removes the record
        // altogether instead of storing one full of defaults.
        if (c.binaryId == 0 && c.autotagId == 0) {
            EXPECT_FALSE(o->HasBlackBox(key));
            EXPECT_FALSE(o->HasBlackBox(tern::kOvKdDocDataBlackBoxKey));
            continue;
        }
        ASSERT_TRUE(o->HasBlackBox(key));
        // Read through a new record object, so that the checks see what is stored and not what
        // `item` may hold.
        OvKdItemData record(Ref(uid));
        EXPECT_EQ(record.GetBinaryId(), c.binaryId);
        EXPECT_EQ(record.GetAutotagId(), c.autotagId);
        EXPECT_EQ(record.GetEiId(), 0);
        EXPECT_EQ(record.GetType(), 0);
        EXPECT_EQ(record.GetPreviewName(), L"");
        EXPECT_TRUE(record.IsUuidEmpty());
        // Reached with binary id 12 alone, since the case with neither id has left the loop. The
        // reference item was given the same id and nothing else, so equal bytes show that the
        // reset leaves no trace of the removed values.
        if (c.autotagId == 0) {
            EXPECT_EQ(block(uid), block(reference)); // version 7, binary id only
        }
    }
}

TEST_F(PageItemTest, LockingATextFrameLocksItsThreadAndAGroupItsMembers)
{
    UID story = kInvalidUID;
    UID first = TextFrame({10, 10, 100, 100}, L"Text\r", &story);
    UID second = Item(kTextFrameBoss, {110, 10, 200, 100});
    // Puts both frames into one story, which is what makes the lock of one apply to the other.
    ASSERT_EQ(TextCmds::ThreadFrame(Ref(story), second), kSuccess);
    UID a = Item(kSplineItemBoss, {10, 200, 50, 250});
    UID b = Item(kSplineItemBoss, {60, 200, 90, 250});
    UID group = Group({a, b});

    // Locked through the first frame and unlocked through the second, so it does not matter which
    // frame of the thread is asked. The unrelated group must stay unlocked.
    KdPageItem(Ref(first)).SetLocked(true);
    EXPECT_TRUE(KdPageItem(Ref(first)).IsContentLocked());
    EXPECT_TRUE(KdPageItem(Ref(second)).IsContentLocked());
    EXPECT_FALSE(KdPageItem(Ref(group)).IsContentLocked());
    KdPageItem(Ref(second)).SetLocked(false);
    EXPECT_FALSE(KdPageItem(Ref(first)).IsContentLocked());

    KdPageItem(Ref(group)).SetLocked(true);
    // The lock reaches the group as well as both members, and unlocking the group releases all
    // three again.
    for (UID u : {group, a, b}) EXPECT_TRUE(KdPageItem(Ref(u)).IsContentLocked()) << u;
    KdPageItem(Ref(group)).SetLocked(false);
    for (UID u : {group, a, b}) EXPECT_FALSE(KdPageItem(Ref(u)).IsContentLocked()) << u;

    // The position lock is separate from the content lock, so it is read from the model item
    // directly.
    KdPageItem(Ref(a)).SetPositionLocked(true);
    EXPECT_TRUE(db->Get<PageItem>(a)->IsPositionLocked());
    KdPageItem(Ref(a)).SetPositionLocked(false);
    EXPECT_FALSE(db->Get<PageItem>(a)->IsPositionLocked());
    EXPECT_FALSE(KdPageItem().IsContentLocked());
}

TEST_F(PageItemTest, KindTests)
{
    UID story = kInvalidUID;
    UID text = TextFrame({10, 10, 100, 100}, L"AB\r", &story);
    UID inlineItem = kInvalidUID, anchored = kInvalidUID;
    ASSERT_EQ(TextCmds::InsertInline(Ref(story), 1, kSplineItemBoss, {0, 0, 20, 10}, &inlineItem), kSuccess);
    ASSERT_EQ(TextCmds::InsertAnchored(Ref(story), 2, kSplineItemBoss, {0, 0, 20, 10}, &anchored), kSuccess);
    // A child of the inline item, needed because the inline tests below treat it differently from
    // the inline item itself.
    UID inInline = Item(kSplineItemBoss, {0, 0, 5, 5}, inlineItem);
    UID rect = Item(kSplineItemBoss, {10, 200, 50, 250});
    UID graphic = Item(kSplineItemBoss, {60, 200, 90, 250}, kInvalidUID, ItemShape::kGraphicFrame);
    UID group = Group({Item(kSplineItemBoss, {10, 300, 50, 350}), Item(kSplineItemBoss, {60, 300, 90, 350})});
    UID guide = kInvalidUID, compound = kInvalidUID;
    ASSERT_EQ(ItemKinds::NewGuide(Ref(spread), true, 400, &guide), kSuccess);
    ASSERT_EQ(ItemKinds::NewCompoundPath(Ref(spread), {{{10, 500}, {50, 500}, {50, 540}}, {{20, 510}, {30, 510}, {30, 520}}},
                                         &compound),
              kSuccess);
    UID path = Item(kSplineItemBoss, {200, 500, 300, 520});
    ASSERT_EQ(ItemKinds::AttachPathText(Ref(path)), kSuccess);

    // The names number the columns of the table. Their order must match the order of the calls
    // that fill `got`, because the arrays are compared by position.
    enum { kGroup, kText, kGraphic, kExcluded, kCompound, kPathText, kInline, kInlineOrIn, kAnchored, kInInline, kCount };
    const struct {
        UID item;
        const char* what;
        // The last four columns are easy to mix up. `IsInlineOrInInline` holds for the inline item
        // and its child but not for the anchored object. `IsInInlineObject` holds for the inline
        // item and the anchored object but not for the child.
        std::array<bool, kCount> expected;
    } cases[] = {
        {text, "text frame", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {rect, "rectangle", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {graphic, "graphic frame", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {group, "group", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {guide, "ruler guide", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {compound, "compound path", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {path, "path with text", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {inlineItem, "inline item", {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}},
        {inInline, "child of an inline item", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {anchored, "anchored object", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {kInvalidUID, "null item", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The row with the invalid UID is turned into a fully null reference, without even a
        // database, and has to answer false to all ten questions.
        KdPageItem item(c.item ? Ref(c.item) : UIDRef());
        const std::array<bool, kCount> got = {item.IsGroup(),        item.IsTextFrame(),     item.IsGraphicFrame(),
                                              item.IsExcludedItem(), item.IsCompoundItem(),  item.HasPathText(),
                                              item.IsInline(),       item.IsInlineOrInInline(), item.IsAnchoredInText(),
                                              item.IsInInlineObject()};
        EXPECT_EQ(got, c.expected) << c.what;
    }

    KdPageItem frame;
    // The two lookups exclude each other: `GetInlineFrame` works for the inline item and refuses
    // the anchored one, while `GetAnchorFrame` finds the frame of the anchored object and gives
    // null for the inline item.
    ASSERT_TRUE(KdPageItem(Ref(inlineItem)).GetInlineFrame(frame));
    EXPECT_EQ(frame.GetUIDRef(), Ref(text));
    EXPECT_FALSE(KdPageItem(Ref(anchored)).GetInlineFrame(frame));
    EXPECT_EQ(KdPageItem(Ref(anchored)).GetAnchorFrame(), Ref(text));
    EXPECT_TRUE(KdPageItem(Ref(inlineItem)).GetAnchorFrame().IsNull());
    // An inline item is its own inline object. An item outside any text gives the invalid UID.
    EXPECT_EQ(KdPageItem(Ref(inlineItem)).GetInlineObjectUid(), inlineItem);
    EXPECT_EQ(KdPageItem(Ref(rect)).GetInlineObjectUid(), kInvalidUID);
}

TEST_F(PageItemTest, ReplaceTagsRunsInAscendingKeyOrderOnTheFramesStory)
{
    UID story = kInvalidUID;
    UID frame = TextFrame({10, 10, 100, 100}, L"[b] [a]\r", &story);
    // "[b] [a]" first becomes "[b] [b]" and then "B B". Replacing in the order written here would
    // leave "B [b]".
    Lx(frame).ReplaceTags({{L"[b]", L"B"}, {L"[a]", L"[b]"}}); // "[a]" first: its result is replaced too
    EXPECT_EQ(db->Get<Story>(story)->WideText(), L"B B\r");
    UID rect = Item(kSplineItemBoss, {10, 200, 50, 250});
    // The rectangle shows no story, so its replacement has nothing to work on. The "B"s in the
    // other frame's story must not turn into "x".
    Lx(rect).ReplaceTags({{L"B", L"x"}});
    EXPECT_EQ(db->Get<Story>(story)->WideText(), L"B B\r");
}

TEST_F(PageItemTest, AppendItemsToUIDListKeepsVectorOrder)
{
    UIDList list(db);
    // An entry that is already in the list has to stay in front, so the function appends and does
    // not refill. The number need not belong to an item, as the list is only compared.
    list.push_back(99);
    TernAppendItemsToUIDList({}, list);
    EXPECT_EQ(list.UIDs(), std::vector<UID>{99});
    UID a = Item(kSplineItemBoss, {10, 10, 50, 50}), b = Item(kSplineItemBoss, {60, 10, 90, 50});
    // `b` is passed before `a`, against the order of creation, so a result sorted by UID would be
    // noticed.
    TernAppendItemsToUIDList({Lx(b), Lx(a)}, list);
    EXPECT_EQ(list.UIDs(), (std::vector<UID>{99, b, a}));
}

// Geometry and hierarchy.

TEST_F(PageItemTest, PasteboardAndMasterItemsLieOnNoPage)
{
    UID onPage = Item(kSplineItemBoss, {100, 100, 200, 150});
    UID pasteboard = Item(kSplineItemBoss, {-900, 100, -800, 150});
    // The same rectangle as the item on the page, so only the parent spread can explain the
    // different answers.
    UID master = Item(kSplineItemBoss, {100, 100, 200, 150}, GetDocument(db)->MasterSpreads().front());
    const UID page = GetDocument(db)->Pages().front();

    KdPageItem item(Ref(onPage));
    EXPECT_EQ(item.GetOwnerPageUid(), page);
    KdPage kd;
    ASSERT_TRUE(item.GetPage(kd));
    EXPECT_EQ(kd.GetUIDRef(), Ref(page));
    LxPage lx;
    ASSERT_TRUE(Lx(onPage).GetPage(lx));
    EXPECT_EQ(lx.GetUIDRef(), Ref(page));
    EXPECT_FALSE(item.IsOnMasterPage());

    KdPageItem off(Ref(pasteboard));
    EXPECT_EQ(off.GetOwnerPageUid(), kInvalidUID);
    EXPECT_FALSE(off.GetPage(kd));
    double left = 0, top = 0, width = 0, height = 0;
    // The call succeeds even without a page. The bounds are then measured in the spread, where
    // they equal `GetSpreadBounds`, instead of from a page corner.
    ASSERT_TRUE(off.GetPageBounds(left, top, width, height));
    const PMRect spreadBounds = off.GetSpreadBounds();
    EXPECT_EQ((PMRect{left, top, left + width, top + height}), spreadBounds);
    EXPECT_DOUBLE_EQ(width, 100);
    EXPECT_DOUBLE_EQ(height, 50);

    KdPageItem onMaster(Ref(master));
    // A master item has no owner page even though it lies over its master page. `IsOnMasterPage`
    // is what tells it from an item on the pasteboard.
    EXPECT_EQ(onMaster.GetOwnerPageUid(), kInvalidUID);
    EXPECT_TRUE(onMaster.IsOnMasterPage());
    EXPECT_FALSE(onMaster.GetPage(kd));
}

TEST_F(PageItemTest, AnItemBelongsToThePageUnderItsCentre)
{
    UID twoPages = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewSpread(db, -1, 2, false, &twoPages), kSuccess);
    const auto& pages = db->Get<Spread>(twoPages)->Pages();
    ASSERT_EQ(pages.size(), 2u);
    const PMRect leftPage = Geometry::SpreadBounds(db, pages[0]);
    const PMRect rightPage = Geometry::SpreadBounds(db, pages[1]);
    // The pages must touch, so that an item across the shared edge lies on both and its centre has
    // to decide.
    ASSERT_EQ(leftPage.right, rightPage.left);

    // Most of each item lies on the page its centre is on.
    const double edge = rightPage.left;
    // This item runs from 20 pt left of the edge to 60 pt right of it, so its centre is 20 pt
    // inside the right page. The next one is the mirror image, with its centre 20 pt inside the
    // left page.
    UID mostlyRight = Item(kSplineItemBoss, {edge - 20, 100, edge + 60, 150}, twoPages);
    UID mostlyLeft = Item(kSplineItemBoss, {edge - 60, 200, edge + 20, 250}, twoPages);
    EXPECT_EQ(KdPageItem(Ref(mostlyRight)).GetOwnerPageUid(), pages[1]);
    EXPECT_EQ(KdPageItem(Ref(mostlyLeft)).GetOwnerPageUid(), pages[0]);

    double left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(KdPageItem(Ref(mostlyRight)).GetPageBounds(left, top, width, height));
    // Bounds are measured from the owner page's top left corner. The item begins 20 pt before the
    // right page, so its left is negative, while width and height are not cut at the edge.
    EXPECT_DOUBLE_EQ(left, -20);
    EXPECT_DOUBLE_EQ(top, 100 - rightPage.top);
    EXPECT_DOUBLE_EQ(width, 80);
    EXPECT_DOUBLE_EQ(height, 50);
}

TEST_F(PageItemTest, SizeIsTakenInTheSpreadLevelAncestorsCoordinates)
{
    UID a = Item(kSplineItemBoss, {10, 10, 50, 30});
    UID b = Item(kSplineItemBoss, {60, 10, 90, 50});
    UID group = Group({a, b});
    // A member's own transform counts; the spread-level group's does not.
    ASSERT_EQ(LayoutCmds::TransformItems(UIDList(Ref(a)), PMMatrix::Scale(2, 3)), kSuccess);
    // The item `a` measures 40 × 20 and its own scaling makes it 80 × 60. If this group scaling
    // counted too, the answer would be 160 × 120.
    ASSERT_EQ(LayoutCmds::TransformItems(UIDList(Ref(group)), PMMatrix::Scale(2, 2)), kSuccess);
    double width = 0, height = 0;
    ASSERT_TRUE(KdPageItem(Ref(a)).GetSize(width, height));
    EXPECT_DOUBLE_EQ(width, 80);
    EXPECT_DOUBLE_EQ(height, 60);
    // `b` has no transform of its own and keeps 30 × 40 although its group is scaled.
    ASSERT_TRUE(KdPageItem(Ref(b)).GetSize(width, height));
    EXPECT_DOUBLE_EQ(width, 30);
    EXPECT_DOUBLE_EQ(height, 40);
    EXPECT_FALSE(KdPageItem().GetSize(width, height));
    EXPECT_TRUE(KdPageItem().GetSpreadBounds().IsEmpty());
}

TEST_F(PageItemTest, StackingPositionCountsTheWalkUpToTheItem)
{
    // The spread holds its pages layer (with the page) before the content layer and the
    // layer's empty second part after it, so the layer's frames A, B, C count those three as
    // well: 3, 4, 5 plus 3.
    UID a = Item(kSplineItemBoss, {10, 10, 50, 50});
    UID b = Item(kSplineItemBoss, {60, 10, 90, 50});
    UID c = Item(kSplineItemBoss, {100, 10, 150, 50});
    // B counts the child of A met after it; C counts that child and B, not its own child.
    Item(kSplineItemBoss, {0, 0, 5, 5}, a);
    // The child of the item being asked for must not count, so `c` gets the same position with or
    // without this one.
    Item(kSplineItemBoss, {0, 0, 5, 5}, c);
    const Spread* s = db->Get<Spread>(spread);
    // Makes sure that the spread is built as described, since the expected numbers depend on it.
    // The content layer is the child at index 1.
    ASSERT_EQ(s->ChildCount(), 3);
    ASSERT_EQ(db->Get<SpreadLayer>(s->ChildUID(1))->Children(), (std::vector<UID>{a, b, c}));

    // For `b` the count is spread, pages layer, page, content layer, `b`, then `a`, the child of
    // `a` and the second part, which makes 8. For `a` the two entries for itself and its child
    // fall away, giving 6, and `c` adds `b` to reach 9.
    const struct {
        UID item;
        int32_t expected;
    } cases[] = {{spread, 1}, {a, 6}, {b, 8}, {c, 9}};
    for (const auto& t : cases) {
        int32_t position = -1;
        ASSERT_TRUE(KdPageItem(Ref(t.item)).GetStackingPosition(position)) << t.item;
        EXPECT_EQ(position, t.expected) << t.item;
    }
    int32_t position = -1;
    EXPECT_FALSE(KdPageItem().GetStackingPosition(position));
    // A failed call still writes its out argument, setting it to 0 instead of leaving the -1.
    EXPECT_EQ(position, 0);
}

TEST_F(PageItemTest, StackingPositionOfThePartsExample)
{
    // Without children of their own, frames A, B, C give the example's 3, 4, 5 after the
    // pages layer, its page and the layer's empty second part.
    UID a = Item(kSplineItemBoss, {10, 10, 50, 50});
    UID b = Item(kSplineItemBoss, {60, 10, 90, 50});
    UID c = Item(kSplineItemBoss, {100, 10, 150, 50});
    // Subtracted from each answer so that the comparison is with the bare 3, 4, 5. The positions
    // themselves are 6, 7 and 8.
    const int32_t before = 3; // pages layer, page and second part
    int32_t pa = 0, pb = 0, pc = 0;
    ASSERT_TRUE(KdPageItem(Ref(a)).GetStackingPosition(pa));
    ASSERT_TRUE(KdPageItem(Ref(b)).GetStackingPosition(pb));
    ASSERT_TRUE(KdPageItem(Ref(c)).GetStackingPosition(pc));
    EXPECT_EQ(std::vector<int32_t>({pa - before, pb - before, pc - before}), std::vector<int32_t>({3, 4, 5}));
}

// The positions are kept in an index between changes: after each change of the hierarchy
// (and its undo and redo) every item answers what a fresh walk counts.
TEST_F(PageItemTest, StackingPositionFollowsChangesOfTheHierarchy)
{
    // Counts a position from scratch, without the index, as the yardstick for the wrapper's
    // answer. The spread itself is position 1. Elsewhere each visited node counts one, and the
    // item counts one when its parent's children are scanned.
    auto walk = [this](UID item) {
        const UID root = db->Get<ModelObject>(item)->Root();
        if (root == item)
            return 1;
        int32_t position = 0;
        std::vector<UID> stack{root};
        while (!stack.empty()) {
            const auto* node = db->Get<ModelObject>(stack.back());
            stack.pop_back();
            ++position;
            std::vector<UID> before;
            for (UID child : node ? node->Children() : std::vector<UID>()) {
                // The break skips the item's own subtree and the siblings after it, but the walk
                // goes on: whatever is already on the stack is still counted, such as the layer's
                // second part.
                if (child == item) {
                    ++position;
                    break;
                }
                before.push_back(child);
            }
            // Pushed in reverse so that the first child is taken next, which visits the nodes in
            // document order.
            stack.insert(stack.end(), before.rbegin(), before.rend());
        }
        return position;
    };
    UID a = Item(kSplineItemBoss, {10, 10, 50, 50});
    UID b = Item(kSplineItemBoss, {60, 10, 90, 50});
    UID c = Item(kSplineItemBoss, {100, 10, 150, 50});
    Item(kSplineItemBoss, {0, 0, 5, 5}, a);
    UID group = kInvalidUID, d = kInvalidUID;
    // The steps build on one another and must run in this order. The lambdas capture by reference,
    // because the item added in one step is deleted in a later one. The undo steps bring back that
    // item and then take the grouping apart, and the redo groups again.
    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"as built", [] {}},
        {"an item added", [&] { d = Item(kSplineItemBoss, {160, 10, 170, 20}); }},
        {"brought to the front", [&] { ASSERT_EQ(LayoutCmds::Arrange(Ref(a), 3), kSuccess); }},
        {"grouped", [&] { group = Group({b, c}); }},
        {"deleted", [&] { ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(Ref(d))), kSuccess); }},
        {"undone", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
        {"undone twice", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
        {"redone", [&] { ASSERT_EQ(db->Redo(), kSuccess); }},
    };
    // All items are compared after each step, not just the changed one, because one change can
    // shift the positions of items that were never touched.
    for (const auto& t : steps) {
        SCOPED_TRACE(t.step);
        t.change();
        UIDList all(db);
        KdDocument(UIDRef(db, db->GetRootUID())).CollectPageItems(all, true, false, true, true);
        // Without this check an empty list would let the step pass with nothing compared.
        ASSERT_FALSE(all.empty());
        for (UID item : all) {
            int32_t position = -1;
            ASSERT_TRUE(KdPageItem(Ref(item)).GetStackingPosition(position)) << item;
            EXPECT_EQ(position, walk(item)) << item;
        }
    }
    // The second undo removed the group and the redo brought it back, so its UID has to be valid
    // again at the end.
    EXPECT_TRUE(db->IsValidUID(group));
}

TEST_F(PageItemTest, ChildrenAncestorsAndStoryFrames)
{
    UID f1 = Item(kSplineItemBoss, {10, 10, 50, 50});
    UID f2 = Item(kSplineItemBoss, {60, 10, 90, 50});
    UID f3 = Item(kSplineItemBoss, {100, 10, 150, 50});
    UID nested = Group({f2, f3});
    UID outer = Group({f1, nested});

    // The vector starts with one entry to show that `GetChildren` appends to it. This is why `f1`
    // appears twice in the expected list.
    std::vector<KdPageItem> children(1, KdPageItem(Ref(f1)));
    KdPageItem(Ref(outer)).GetChildren(children, false);
    EXPECT_EQ(children, (std::vector<KdPageItem>{KdPageItem(Ref(f1)), KdPageItem(Ref(f1)), KdPageItem(Ref(nested))}));
    children.clear();
    // With true the call goes down through nested groups and lists the items in them. The group
    // `nested` itself is left out.
    KdPageItem(Ref(outer)).GetChildren(children, true);
    EXPECT_EQ(children, (std::vector<KdPageItem>{KdPageItem(Ref(f1)), KdPageItem(Ref(f2)), KdPageItem(Ref(f3))}));
    EXPECT_EQ(KdPageItem(Ref(outer)).GetFirstChild(), Ref(f1));
    EXPECT_TRUE(KdPageItem(Ref(f1)).GetFirstChild().IsNull());

    LxPageItem found;
    // With false the nearest group is found, with true the outermost one.
    ASSERT_TRUE(Lx(f2).FindAncestor(&found, false));
    EXPECT_EQ(found.GetUIDRef(), Ref(nested));
    ASSERT_TRUE(Lx(f2).FindAncestor(&found, true));
    EXPECT_EQ(found.GetUIDRef(), Ref(outer));
    // A null result pointer is allowed when only the answer matters.
    EXPECT_TRUE(Lx(f2).FindAncestor(nullptr, false));
    // The outer group lies directly on its layer, and layers and spreads do not count as
    // ancestors.
    EXPECT_FALSE(Lx(outer).FindAncestor(&found, false));

    UID story = kInvalidUID;
    UID first = TextFrame({10, 100, 100, 200}, L"Text\r", &story);
    UID second = Item(kTextFrameBoss, {110, 100, 200, 200});
    ASSERT_EQ(TextCmds::ThreadFrame(Ref(story), second), kSuccess);
    // Asked through the second frame, the call still gives the first frame of the thread. An item
    // without a story gives itself.
    EXPECT_EQ(KdPageItem(Ref(second)).GetFirstStoryFrame(), KdPageItem(Ref(first)));
    EXPECT_EQ(KdPageItem(Ref(f1)).GetFirstStoryFrame(), KdPageItem(Ref(f1)));
    std::vector<LxPageItem> frames;
    // The frames come in thread order, starting with the first frame even though the second one
    // was asked.
    Lx(second).GetStoryFrames(frames);
    EXPECT_EQ(frames, (std::vector<LxPageItem>{Lx(first), Lx(second)}));
    UIDList none(db);
    // An item that is not a text frame adds nothing to the list, not even itself.
    KdPageItem(Ref(f1)).GetStoryFrames(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(PageItemTest, FillColourAppliesTheSwatchOfItsHexText)
{
    UID a = Item(kSplineItemBoss, {10, 10, 50, 50});
    KdPageItem item(Ref(a));
    // The number is read as red, green and blue bytes, so 0x00FF00 is the green "#00FF00".
    item.SetFillColor(0x00FF00);
    const UID swatch = item.GetFillSwatch();
    ASSERT_NE(swatch, kInvalidUID);
    EXPECT_EQ(TernSwatchToHex(swatch, doc), L"#00FF00");
    // Asking the document for the same hex text returns the swatch just applied, so the colour and
    // its text lead to one shared swatch.
    EXPECT_EQ(swatch, TernGetSwatchForHex(doc, L"#00FF00"));
    item.SetFillSwatch(kInvalidUID); // no swatch: nothing applied
    // The green from before stays in place, so an invalid swatch does not clear the fill.
    EXPECT_EQ(item.GetFillSwatch(), swatch);
    EXPECT_EQ(KdPageItem().GetFillSwatch(), kInvalidUID);
}

TEST_F(PageItemTest, HyperlinkUrlOnlyForAUrlDestination)
{
    UID toUrl = Item(kSplineItemBoss, {10, 10, 50, 50});
    UID toPage = Item(kSplineItemBoss, {60, 10, 90, 50});
    UID plain = Item(kSplineItemBoss, {100, 10, 150, 50});
    UID url = kInvalidUID, page = kInvalidUID;
    ASSERT_EQ(Hyperlinks::NewDestination(db, {DestinationKind::kURL, L"site", L"https://example.org/a"}, &url), kSuccess);
    // The page destination leaves its URL empty and names the document's first page in the last
    // field.
    ASSERT_EQ(Hyperlinks::NewDestination(
                  db, {DestinationKind::kPage, L"p1", {}, kInvalidUID, 0, GetDocument(db)->Pages().front()}, &page),
              kSuccess);
    ASSERT_EQ(Hyperlinks::NewHyperlink(db, L"u", {HyperlinkSourceKind::kPageItem, toUrl}, url), kSuccess);
    ASSERT_EQ(Hyperlinks::NewHyperlink(db, L"p", {HyperlinkSourceKind::kPageItem, toPage}, page), kSuccess);
    EXPECT_EQ(KdPageItem(Ref(toUrl)).GetHyperlinkUrl(), L"https://example.org/a");
    // A link to a page gives the same empty text as no link at all, so an empty result does not
    // mean that the item has no hyperlink.
    EXPECT_EQ(KdPageItem(Ref(toPage)).GetHyperlinkUrl(), L"");
    EXPECT_EQ(KdPageItem(Ref(plain)).GetHyperlinkUrl(), L"");
}

} // namespace pageitemtest
