#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeSelectionSuites.h"
#include "FakeTagUtils.h"
#include "FakeTransDocData.h"
#include "KdServerEnv.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"
#include "document/TernItemHelpers.h"
#include "TernLoginData.h"

#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "model/TextSelection.h"

#include "FakeTernCore.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace itemselectionhelperstest {

using namespace host;

class ItemSelectionHelpersTest : public ::testing::Test {
protected:
    // The fakes are registered before the session and the document are made, so both come up with
    // them in place. A failed assertion in here keeps the test body from running.
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeTagUtils();
        kdtest::RegisterFakeSelectionSuites();
        kdtest::RegisterFakeTransDocData();
        terntest::RegisterFakeTernCore();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 3;
        doc = session->NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        pages = GetDocument(db)->Pages();
        for (int i = 0; i < 3; ++i) {
            // The page ids become 100, 101 and 102, which differ from the page indexes, so a
            // function that returns an index instead of an id is caught.
            OvKdPageData record(UIDRef(db, pages[i]));
            record.SetPageId(100 + i);
        }
    }
    void TearDown() override
    {
        // The login data and the text selection are singletons that outlive a test, so they are
        // reset while the session still exists. The session then goes before the home it was made
        // in.
        TernLoginData::Instance().Close();
        TextSelection::Get().Deselect();
        session.reset();
        home.reset();
    }

    // An item on page `index` with stored EI id `ei` (none for 0).
    LxPageItem Box(int index, PMRect r, int32_t ei = 0, ClassID cls = kSplineItemBoss)
    {
        Page* page = db->Get<Page>(pages[index]);
        UID uid = kInvalidUID;
        // The parent of the new item is the page's spread, so `r`, given in page coordinates, is
        // transformed to the parent's first. If creation fails, `uid` stays invalid and the test
        // goes on with a recorded failure, because a function that returns a value cannot use
        // ASSERT.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), cls, page->InnerToParent().Transform(r),
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        LxPageItem item(UIDRef(db, uid));
        if (ei)
            item.SetEiId(ei);
        return item;
    }
    // Three frames on page 0 threading one story "One\rTwo\r" with an inline rectangle after
    // "One"; `inlineItem` receives it.
    std::vector<LxPageItem> Thread(int32_t ei, LxPageItem* inlineItem)
    {
        std::vector<LxPageItem> frames;
        // The frames run from 10 to 80, 110 to 180 and 210 to 280 in one direction, so they do not
        // overlap.
        for (int i = 0; i < 3; ++i)
            frames.push_back(Box(0, {10, 10 + 100.0 * i, 200, 80 + 100.0 * i}, ei, kTextFrameBoss));
        UID story = kInvalidUID;
        // The story starts in frame 0 and the others are threaded in index order, so the position
        // in the returned vector is also the position in the thread. The ordering test relies on
        // this.
        EXPECT_EQ(TextCmds::NewStory(db, &story, frames[0].GetUIDRef().GetUID()), kSuccess);
        storyRef = UIDRef(db, story);
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(TextCmds::ThreadFrame(storyRef, frames[i].GetUIDRef().GetUID()), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(storyRef, 0, L"One\rTwo\r"), kSuccess);
        UID in = kInvalidUID;
        // Position 3 lies behind the three letters of "One" and before its return, so the inline
        // rectangle belongs to the first paragraph.
        EXPECT_EQ(TextCmds::InsertInline(storyRef, 3, kSplineItemBoss, {0, 0, 10, 10}, &in), kSuccess);
        *inlineItem = LxPageItem(UIDRef(db, in));
        return frames;
    }
    // Keeps the order of the arguments, which matters where a result depends on the item read
    // last.
    UIDList List(std::initializer_list<LxPageItem> items) const
    {
        UIDList out(db);
        for (const LxPageItem& item : items)
            out.push_back(item.GetUIDRef().GetUID());
        return out;
    }
    // Comparing these vectors checks order and repeats as well as membership.
    static std::vector<UID> Uids(const std::vector<LxPageItem>& items)
    {
        std::vector<UID> out;
        for (const LxPageItem& item : items)
            out.push_back(item.GetUIDRef().GetUID());
        return out;
    }
    static UID U(const LxPageItem& item) { return item.GetUIDRef().GetUID(); }

    // Declared before `session`, so member destruction also ends the session first.
    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    // `storyRef` is filled by Thread; a test that does not call it has no story to refer to.
    UIDRef doc, storyRef;
    Database* db = nullptr;
    std::vector<UID> pages;
};

TEST_F(ItemSelectionHelpersTest, OrderItemsByStoryGroupsThreadsAndTheirInlineItems)
{
    LxPageItem inlineItem;
    std::vector<LxPageItem> f = Thread(0, &inlineItem);
    LxPageItem image = Box(1, {0, 0, 50, 50}, 0, kSplineItemBoss);

    std::vector<LxPageItem> out;
    // Mode 0 leaves inline items out. The thread is given backwards with the image in between, yet
    // it comes out in thread order at the place of its first member, with the image behind it.
    TernOrderItemsByStory({f[2], f[1], image, f[0]}, out, 0);
    EXPECT_EQ(Uids(out), (std::vector<UID>{U(f[0]), U(f[1]), U(f[2]), U(image)}));

    out.clear();
    // The inline item is passed in and is also found through the story of the frames, so without a
    // check for repeats mode 1 would list it twice.
    TernOrderItemsByStory({f[2], f[1], image, f[0], inlineItem}, out, 1);
    EXPECT_EQ(Uids(out), (std::vector<UID>{U(f[0]), U(f[1]), U(f[2]), U(inlineItem), U(image)}))
        << "the inline item follows the thread's last frame, listed once";

    out.clear();
    TernOrderItemsByStory({}, out, 1);
    EXPECT_TRUE(out.empty());
}

TEST_F(ItemSelectionHelpersTest, CommonEiOfAListAsStoredAndAsMapped)
{
    LxPageItem five = Box(0, {0, 0, 10, 10}, 5), seven = Box(0, {20, 0, 30, 10}, 7);
    LxPageItem none = Box(0, {40, 0, 50, 10}), fiveAgain = Box(1, {0, 0, 10, 10}, 5);
    five.SetEiType(3);
    fiveAgain.SetEiType(4);
    // The expected `ei` is -1 when two stored EIs differ and 0 when there is none. An item without
    // an EI neither causes a conflict nor overwrites the type: {five, none} still gives type 3,
    // while {five, none, fiveAgain} ends with type 4.
    struct Case {
        const char* what;
        UIDList items;
        int32_t ei, type;
    } cases[] = {
        {"two EIs", List({five, seven}), -1, 0},
        {"EI and no EI", List({five, none}), 5, 3},
        {"type of the last one read", List({five, none, fiveAgain}), 5, 4},
        {"none has one", List({none}), 0, 0},
        {"empty", UIDList(db), 0, 0},
    };
    for (const Case& c : cases) {
        // 99 is not an expected type, so a call that leaves `type` unwritten fails, even for the
        // empty list.
        int32_t type = 99;
        EXPECT_EQ(TernGetCommonStoredEiOfList(c.items, type), c.ei) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
    }
    // Through the EI table: items storing 5 belong to EI 50.
    LxDocument(doc).SetEiInfo(50, 5, 0, true, true);
    int32_t type = 0;
    // The same two items give 50 through the table and 5 as stored, so entering the EI in the
    // document does not rewrite the items.
    EXPECT_EQ(TernGetCommonEiOfList(List({five, none}), type), 50);
    EXPECT_EQ(TernGetCommonStoredEiOfList(List({five, none}), type), 5);
}

TEST_F(ItemSelectionHelpersTest, FirstPageOfAListAndSettingEis)
{
    LxPageItem onThird = Box(2, {0, 0, 10, 10}), onSecond = Box(1, {0, 0, 10, 10}, 9);
    // These start values differ from both expected results, so an output that is not written shows
    // up.
    int32_t pageId = -1, eiId = -1;
    std::wstring name = L"x";
    // The item on the third page comes first in the list, but the lower page index wins: index 1
    // has page id 100 + 1 = 101 and the name "2", and the EI is that of the item on this page.
    TernGetFirstPageOfList(List({onThird, onSecond}), pageId, eiId, name);
    EXPECT_EQ(pageId, 101);
    EXPECT_EQ(eiId, 9);
    EXPECT_EQ(name, L"2");
    // An empty list resets the three outputs, so nothing is left over from the call above.
    TernGetFirstPageOfList(UIDList(db), pageId, eiId, name);
    EXPECT_EQ(pageId, 0);
    EXPECT_EQ(eiId, 0);
    EXPECT_EQ(name, L"");

    // The type comes before the EI id in this call: 3 is the type and 12 the id.
    TernSetItemsEi(List({onThird, onSecond}), 3, 12);
    EXPECT_EQ(onThird.GetStoredEiId(), 12);
    EXPECT_EQ(onSecond.GetEiType(), 3);
    // The autotag variant takes no type and stores 2, replacing the 3 set just before.
    TernSetItemsAutotagEi(List({onThird}), 13);
    EXPECT_EQ(onThird.GetStoredEiId(), 13);
    EXPECT_EQ(onThird.GetEiType(), 2);
}

TEST_F(ItemSelectionHelpersTest, EiNameCountsTheEisOfThePageWithTheStatus)
{
    LxDocument d(doc);
    d.SetEiInfo(1, 1, 101, true, true);
    d.SetEiInfo(2, 2, 101, true, true);
    d.SetEiInfo(3, 3, 101, true, true);
    d.SetEiInfo(4, 4, 102, true, true);
    d.SetEiStatus(1, 2);
    d.SetEiStatus(2, 2);
    d.SetEiStatus(3, 1);
    d.SetEiStatus(4, 2);
    // The number is one more than the count of matching EIs. EIs 1 and 2 have page 101 and status
    // 2, EI 3 fails on its status and EI 4 on its page, so the result is 2 + 1 = 3. Page 103 has
    // no match and gives 1. The "7" is used just as text.
    EXPECT_EQ(TernMakeEiName(doc, L"auto", 2, 101, L"7"), L"auto_3_p7");
    EXPECT_EQ(TernMakeEiName(doc, L"auto", 2, 103, L"7"), L"auto_1_p7");
}

TEST_F(ItemSelectionHelpersTest, CheckOutOfItemEisAndOfInlineEis)
{
    LxPageItem inlineItem;
    std::vector<LxPageItem> f = Thread(0, &inlineItem);
    LxDocument d(doc);
    d.SetEiInfo(8, 8, 0, true, false); // content only
    d.SetEiInfo(9, 9, 0, false, false);
    // `typeOne` and `other` both store EI 9, which is not checked out, so the type alone accounts
    // for their different answers.
    LxPageItem typeOne = Box(1, {0, 0, 10, 10}, 9), none = Box(1, {20, 0, 30, 10}), other = Box(1, {40, 0, 50, 10}, 9);
    typeOne.SetEiType(1);
    inlineItem.SetEiId(8);
    // The second argument of the call asks for the layout to be checked out as well. EI 8 has its
    // content checked out but not its layout, so its answer changes from true to false.
    struct Case {
        const char* what;
        LxPageItem item;
        bool withoutLayout, withLayout;
    } items[] = {
        {"content checked out only", inlineItem, true, false},
        {"EI type 1", typeOne, true, true},
        {"no EI", none, true, true},
        {"not checked out", other, false, false},
    };
    for (const Case& c : items) {
        EXPECT_EQ(TernIsItemEiCheckedOut(c.item.GetUIDRef(), false), c.withoutLayout) << c.what;
        EXPECT_EQ(TernIsItemEiCheckedOut(c.item.GetUIDRef(), true), c.withLayout) << c.what;
    }
    // A frame answers for the inline items of its story, an inline item for itself.
    EXPECT_TRUE(TernAreInlineEisCheckedOut(f[1].GetUIDRef(), false));
    // The frame itself stores no EI; the answer comes from EI 8 of the inline item in its story,
    // whose layout is not checked out.
    EXPECT_FALSE(TernAreInlineEisCheckedOut(f[1].GetUIDRef(), true));
    EXPECT_FALSE(TernAreInlineEisCheckedOut(inlineItem.GetUIDRef(), true));
    EXPECT_TRUE(TernAreInlineEisCheckedOut(other.GetUIDRef(), true)) << "neither inline nor a frame";
}

TEST_F(ItemSelectionHelpersTest, SelectionItemsTagInfoAndChangeReports)
{
    LxPageItem inlineItem;
    std::vector<LxPageItem> f = Thread(0, &inlineItem);
    LxPageItem image = Box(1, {0, 0, 50, 50});
    LayoutSelection* selection = LayoutSelection::Get();
    ASSERT_NE(selection, nullptr);

    UIDList items;
    TernGetSelectionItems(items);
    EXPECT_TRUE(items.empty()) << "nothing selected";
    EXPECT_EQ(TernGetSelectionTagInfo().kind, TernSelectionTagInfo::Kind::None);

    ASSERT_TRUE(TextSelection::Get().Select(storyRef, 5, 5)); // a caret in "Two", shown by the first frame
    TernGetSelectionItems(items);
    EXPECT_EQ(items.size(), 1u);
    // EXPECT_EQ does not stop the test, so the list is checked again before its first element is
    // read.
    EXPECT_EQ(items.empty() ? kInvalidUID : items[0], U(f[0]));
    kdtest::SessionTextSuite()->textTag.objectId = 44;
    TernSelectionTagInfo info = TernGetSelectionTagInfo();
    EXPECT_EQ(info.kind, TernSelectionTagInfo::Kind::Text);
    EXPECT_EQ(info.text.objectId, 44);
    // The caret is removed first, so the box answer below cannot come from the text selection.
    TextSelection::Get().Deselect();

    ASSERT_TRUE(selection->Select(List({image, f[2]})));
    items = UIDList();
    TernGetSelectionItems(items);
    EXPECT_EQ(items.size(), 2u);
    kdtest::SessionItemSuite()->boxTag.SetObjectId(45);
    info = TernGetSelectionTagInfo();
    EXPECT_EQ(info.kind, TernSelectionTagInfo::Kind::Box);
    EXPECT_EQ(info.box.GetObjectId(), 45);

    kdtest::FakeTagUtils* tags = kdtest::SessionTagUtils(*session);
    tags->itemsChanged.clear();
    TernNotifyItemsChanged({image, f[1]});
    // The list was not cleared beforehand, so this also shows that selecting and reading tags
    // above reported no change.
    EXPECT_EQ(kdtest::SessionItemSuite()->changed, (std::vector<UIDRef>{image.GetUIDRef(), f[1].GetUIDRef()}));
    EXPECT_EQ(tags->itemsChanged, std::vector<UIDRef>{f[1].GetUIDRef()}) << "frames only";
}

TEST_F(ItemSelectionHelpersTest, RemoveItemsFromEiDetachesTheSelectedItemsThreads)
{
    LxPageItem inlineItem;
    std::vector<LxPageItem> f = Thread(5, &inlineItem);
    inlineItem.SetEiId(5);
    LxPageItem otherEi = Box(1, {0, 0, 10, 10}, 6), sameEiElsewhere = Box(1, {20, 0, 30, 10}, 5);
    for (const LxPageItem& item : {f[0], f[1], f[2], inlineItem}) {
        // The elements of the braced list are const, so the setters run on a copy. The copy refers
        // to the same database item, which is why `f` and `inlineItem` see the new values.
        LxPageItem(item).SetEiType(3);
        LxPageItem(item).SetPreviewName(L"p.png");
    }
    LxDocument d(doc);
    EXPECT_FALSE(d.RemoveItemsFromEi(1)) << "nothing selected";
    EXPECT_EQ(f[0].GetStoredEiId(), 5);

    // One frame of the thread is selected, and the two others must follow it. `otherEi` stores 6,
    // so it shows that a selected item is handled by its own EI.
    ASSERT_TRUE(LayoutSelection::Get()->Select(List({f[1], otherEi})));
    kdtest::SessionItemSuite()->changed.clear();
    EXPECT_TRUE(d.RemoveItemsFromEi(0));
    for (const LxPageItem& frame : f) {
        EXPECT_EQ(frame.GetStoredEiId(), 0);
        EXPECT_EQ(frame.GetEiType(), 0);
        EXPECT_EQ(frame.GetPreviewName(), L"");
    }
    EXPECT_EQ(inlineItem.GetStoredEiId(), 5) << "inline items only with mode 1";
    EXPECT_EQ(otherEi.GetStoredEiId(), 0) << "a selected item leaves its own EI";
    EXPECT_EQ(sameEiElsewhere.GetStoredEiId(), 5) << "not selected, not in the thread";
    // The three frames and `otherEi` make four reports. The list was cleared just before the call,
    // and the inline item is not among them in mode 0.
    EXPECT_EQ(kdtest::SessionItemSuite()->changed.size(), 4u);

    // Mode 0 took the EI from the frame but left 5 on the inline item. The frame gets 5 back so
    // that mode 1 can remove it from both.
    f[0].SetEiId(5);
    ASSERT_TRUE(LayoutSelection::Get()->Select(List({f[0]})));
    EXPECT_TRUE(d.RemoveItemsFromEi(1));
    EXPECT_EQ(f[0].GetStoredEiId(), 0);
    EXPECT_EQ(inlineItem.GetStoredEiId(), 0);
    EXPECT_EQ(inlineItem.GetPreviewName(), L"");
}

TEST_F(ItemSelectionHelpersTest, CreateAutotagEiSendsItsSlotsAndEntersTheEi)
{
    ternpeers::EditorialStandin* standin = &kdtest::UseServerStandin();
    ASSERT_NE(standin, nullptr);
    TernLoginData::Instance().Open();
    auto* login = terntest::WorkspaceFake<terntest::FakeLoginData, ITernLoginData>(*session);
    login->SetUserId(17);
    login->SetClientKind(4);
    LxDocument d(doc);
    d.SetPubInstanceId(33);
    LxPageItem onThird = Box(2, {0, 0, 10, 10}), onSecond = Box(1, {0, 0, 10, 10});

    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 5;
    refusal.errorText = L"refused";
    // The refused call comes first, while the document has no EIs, so the checks below can prove
    // that it leaves the output and the EI table untouched.
    standin->Queue(75, refusal);
    int32_t eiId = -1, second = -1;
    EXPECT_FALSE(TernCreateAutotagEi(doc, List({onThird, onSecond}), eiId, second));
    EXPECT_EQ(eiId, -1);
    std::set<int32_t> ids;
    d.GetEiIds(ids);
    EXPECT_TRUE(ids.empty());

    ternpeers::StandinAnswer answer;
    // Slot 0 becomes the new EI id, slot 1 the second output and slot 3 the original id. The array
    // is allocated in the response's soap context, which also owns it.
    answer.fill = [](ovs__CResponseData& r) {
        r.mData = soap_new_ovs__array(r.soap, -1);
        r.mData->Resize(4);
        r.mData->SetIntAt(0, 501);
        r.mData->SetIntAt(1, 9);
        r.mData->SetIntAt(2, 0);
        r.mData->SetIntAt(3, 601);
    };
    standin->Queue(75, answer);
    // Takes out the requests recorded so far, so that the count of one below covers the successful
    // call alone.
    standin->Requests();
    ASSERT_TRUE(TernCreateAutotagEi(doc, List({onThird, onSecond}), eiId, second));
    EXPECT_EQ(eiId, 501);
    EXPECT_EQ(second, 9);
    EXPECT_EQ(d.GetEiOriginalId(501), 601);
    EXPECT_EQ(d.GetEiStatus(501), 2);
    // The EI is entered with page id 0, although the request carries page id 101.
    EXPECT_EQ(d.GetEiPageId(501), 0);
    bool content = false, layout = false;
    d.GetEiCheckedOut(501, content);
    d.GetEiLayoutCheckedOut(501, layout);
    EXPECT_TRUE(content && layout);

    auto requests = standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    const ovs__array* p = requests[0].request->mParams;
    ASSERT_NE(p, nullptr);
    // The slots repeat what was set up above: user id 17, publication instance 33 and client kind
    // 4. The page id is 101 because `onSecond` lies on the lower page, although it is second in
    // the list.
    EXPECT_EQ(p->GetStringAt(1), L"Autotag ei");
    EXPECT_EQ(p->GetIntAt(2), 17);
    EXPECT_EQ(p->GetIntAt(4), 33);
    EXPECT_EQ(p->GetIntAt(7), 101) << "the item page with the lowest index";
    EXPECT_EQ(p->GetIntAt(8), 2);
    EXPECT_TRUE(p->GetBoolAt(11) && p->GetBoolAt(12) && p->GetBoolAt(13));
    EXPECT_EQ(p->GetIntAt(14), 4);
}

} // namespace itemselectionhelperstest
