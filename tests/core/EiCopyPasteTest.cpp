// The model utilities' EI copy and paste against the scripted editorial server: what the
// copy puts on the clipboard, and the paste's moved copies and new EIs.
#include "EiDocumentFixture.h"
#include "IntsAnswer.h"

#include "document/TernDocObserverSuspender.h"
#include "ITernLoginData.h"
#include "document/ITernModelUtils.h"
#include "document/OvKdPageData.h"

#include "app/FrontLayout.h"
#include "app/LayoutSelection.h"
#include "model/Layout.h"
#include "model/TextCmds.h"
#include "output/Scrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace eicopypastetest {

using namespace host;

ternpeers::StandinAnswer NewEiAnswer(int newId, int originalId)
{
    return terntest::IntsAnswer({newId, 9, 3, originalId});
}

class EiCopyPasteTest : public eifixture::EiDocumentTest {
protected:
    void SetUp() override
    {
        eifixture::EiDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        InterfacePtr<ITernLoginData> login(env->session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetUserId(17);
        OvKdPageData(UIDRef(db, GetDocument(db)->Pages()[0])).SetPageId(101);
        utils = InterfacePtr<ITernModelUtils>(env->session.GetWorkspace());
        ASSERT_TRUE(utils);
        selection = LayoutSelection::Get();
        ASSERT_NE(selection, nullptr);
        Scrap::Clear();
        terntest::CoreServer().Requests();
    }
    void TearDown() override
    {
        Scrap::Clear();
        if (selection)
            selection->Deselect();
        utils = {};
        eifixture::EiDocumentTest::TearDown();
    }
    UIDRef Box(PMRect bounds, int32_t eiId, int32_t eiType)
    {
        const UIDRef box = Frame(false, bounds, eiId);
        LxPageItem(box).SetEiType(eiType);
        return box;
    }
    void Select(std::initializer_list<UIDRef> items)
    {
        UIDList list(db);
        for (const UIDRef& item : items)
            list.push_back(item.uid);
        ASSERT_TRUE(selection->Select(list));
    }
    // The source EI (slot 9) of each new-EI request since the last call.
    std::vector<int> CreatedFrom()
    {
        std::vector<int> out;
        for (const auto& r : terntest::CoreServer().Requests())
            if (r.request->mCommandType == 75)
                out.push_back(r.request->mParams->GetIntAt(9));
        return out;
    }
    std::vector<UID> TopLevelItems()
    {
        std::vector<UID> out;
        for (UID uid : db->AllUIDs())
            if (auto* item = db->Get<PageItem>(uid); item && Geometry::SpreadLevelAncestor(db, uid) == uid)
                out.push_back(uid);
        return out;
    }

    InterfacePtr<ITernModelUtils> utils;
    LayoutSelection* selection = nullptr;
};

TEST_F(EiCopyPasteTest, CopyTakesTheSelectionAsItIsWithoutBoxesOfLibraryEis)
{
    const UIDRef a = Box({10, 10, 60, 60}, 60, 2), b = Box({100, 10, 160, 60}, 0, 0);
    const UIDRef c = Box({10, 100, 60, 160}, 60, 2);
    const UIDRef d = Box({100, 100, 160, 160}, 61, 100);
    Box({200, 100, 260, 160}, 61, 100);
    (void)c;
    Select({a, b, d});
    utils->CopyEi();
    EXPECT_EQ(selection->SelectedItems().UIDs(), (std::vector<UID>{a.uid, b.uid, d.uid}));
    EXPECT_EQ(Scrap::Items().size(), 3u);
}

// The copy brings in the other boxes of the selected EIs (one in a group, added through the
// group once); the paste puts the copies where the originals were and makes one new EI per
// old EI, in ascending order, a group's children filed under their own EIs.
TEST_F(EiCopyPasteTest, CopyAddsTheEisBoxesAndPasteMakesOneNewEiPerEiInPlace)
{
    const UIDRef x = Box({10, 10, 60, 60}, 80, 101);
    const UIDRef y = Box({300, 300, 350, 350}, 70, 101), z = Box({300, 400, 350, 450}, 80, 101);
    UIDList members(y);
    members.push_back(z.uid);
    UID group = kInvalidUID;
    ASSERT_EQ(LayoutCmds::GroupItems(members, &group), kSuccess);
    Select({x});
    utils->CopyEi();
    EXPECT_EQ(selection->SelectedItems().UIDs(), (std::vector<UID>{x.uid, group}));
    ASSERT_EQ(Scrap::Items().size(), 2u);

    const std::vector<UID> before = TopLevelItems();
    // TernCore's document observer is switched off while the paste runs and given back after.
    InterfacePtr<IObserver> observer = TernQueryDocObserver(env->doc);
    if (observer)
        observer->SetEnabled(true);
    terntest::CoreServer().Queue(75, NewEiAnswer(501, 601));
    terntest::CoreServer().Queue(75, NewEiAnswer(502, 602));
    utils->PasteEi();
    EXPECT_EQ(CreatedFrom(), (std::vector<int>{70, 80})) << "one request per old EI, ascending";
    if (observer) {
        EXPECT_TRUE(observer->IsEnabled()) << "the document observer's state is given back";
    }
    EXPECT_FALSE(utils->IsTextProcessingSuppressed());
    EXPECT_FALSE(utils->AreObserversLocked());

    std::vector<UID> copies;
    for (UID uid : TopLevelItems())
        if (std::find(before.begin(), before.end(), uid) == before.end())
            copies.push_back(uid);
    ASSERT_EQ(copies.size(), 2u);
    for (UID copy : copies) {
        const PMRect at = Geometry::SpreadBounds(db, copy);
        const PMRect was = Geometry::SpreadBounds(db, db->Get<PageItem>(copy)->ChildCount() == 2 ? group : x.uid);
        EXPECT_NEAR(at.left, was.left, 1e-6);
        EXPECT_NEAR(at.top, was.top, 1e-6);
        EXPECT_NEAR(at.right, was.right, 1e-6);
    }
    // The copies of the EI 80 boxes (x and z) went into one new EI, y's into the other.
    std::vector<UID> newFrom70, newFrom80;
    for (UID uid : db->AllUIDs()) {
        if (!db->Get<PageItem>(uid) || uid == x.uid || uid == y.uid || uid == z.uid || uid == group)
            continue;
        const int32_t ei = LxPageItem(UIDRef(db, uid)).GetStoredEiId();
        if (ei == 601)
            newFrom70.push_back(uid);
        else if (ei == 602)
            newFrom80.push_back(uid);
    }
    EXPECT_EQ(newFrom70.size(), 1u);
    EXPECT_EQ(newFrom80.size(), 2u);
    for (UID uid : newFrom80)
        EXPECT_NE(LxPageItem(UIDRef(db, uid)).GetBoxId(), LxPageItem(x).GetBoxId());
    EXPECT_EQ(LxPageItem(x).GetStoredEiId(), 80) << "the originals keep their EI";
}

// A frame threaded with an EI's frame joins the EI made for the copies even when it
// carries no EI of its own; the originals keep theirs.
TEST_F(EiCopyPasteTest, PasteMakesOneEiOfAThreadOfFrames)
{
    const UIDRef first = Frame(true, {10, 10, 60, 60}, 90), next = Frame(true, {10, 100, 60, 160}, 0);
    LxPageItem(first).SetEiType(101);
    ASSERT_EQ(TextCmds::ThreadAfter(first, next.uid), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(StoryOf(first), 0, L"one story in two frames"), kSuccess);
    Select({first, next});
    utils->CopyEi();
    ASSERT_EQ(Scrap::Items().size(), 2u);

    const std::vector<UID> before = TopLevelItems();
    terntest::CoreServer().Queue(75, NewEiAnswer(503, 603));
    utils->PasteEi();
    EXPECT_EQ(CreatedFrom(), std::vector<int>{90});
    std::vector<UID> copies;
    for (UID uid : TopLevelItems())
        if (std::find(before.begin(), before.end(), uid) == before.end())
            copies.push_back(uid);
    ASSERT_EQ(copies.size(), 2u);
    const UIDRef story = StoryOf(UIDRef(db, copies[0]));
    ASSERT_FALSE(story.IsNull());
    EXPECT_EQ(story, StoryOf(UIDRef(db, copies[1]))) << "the copies are threaded";
    for (UID uid : copies) {
        EXPECT_EQ(LxPageItem(UIDRef(db, uid)).GetStoredEiId(), 603);
        EXPECT_NE(LxPageItem(UIDRef(db, uid)).GetBoxId(), LxPageItem(first).GetBoxId());
    }
    EXPECT_EQ(LxPageItem(first).GetStoredEiId(), 90);
    EXPECT_EQ(LxPageItem(next).GetStoredEiId(), 0);
}

TEST_F(EiCopyPasteTest, PasteInADocumentWithoutServerIdDoesNothing)
{
    const UIDRef a = Box({10, 10, 60, 60}, 80, 101);
    Select({a});
    utils->CopyEi();
    ASSERT_FALSE(Scrap::IsEmpty());
    ASSERT_TRUE(LxDocument(env->doc).SetDocumentId(0));
    const std::vector<UID> before = TopLevelItems();
    utils->PasteEi();
    EXPECT_EQ(TopLevelItems(), before);
    EXPECT_TRUE(CreatedFrom().empty());
}

} // namespace eicopypastetest
