// TernCore's item suite as TernDesk reaches it (the selection manager's suite, which
// forwards to the layout selection's): a box's tag set, read and removed, the stories of
// the selected frames, and the reimport switch.
#include "EiDocumentFixture.h"

#include "document/ILxItemSuite.h"
#include "ContentManager/LxXMLContentFile.h"
#include "ITernContentManager.h"
#include "document/KdPageItem.h"
#include "document/OvKdItemData.h"
#include "document/TernHostHelpers.h"

#include "app/LayoutSelection.h"
#include "model/ItemFlags.h"
#include "model/ItemLocks.h"
#include "model/TextCmds.h"
#include "output/Place.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

namespace itemsuitetest {

using namespace host;

// Works the item suite the way a client does, through the interface queried from the layout
// selection. Tests build frames, select some of them and call the suite, then read the item
// records, locks, links and content files directly, so that the suite's own answers are not the
// only evidence. A listener attached for the length of each test notes the node changes that are
// announced.
constexpr int32_t kEi = 60;

// Keeps each event as type, id and node in the order heard, so a test can compare the whole list
// and notice an extra event.
struct NodeEvents : ITernTagUtils::Listener {
    void OnNodeChanged(int32_t type, int32_t id, int32_t node) override { heard.push_back({type, id, node}); }
    std::vector<std::array<int32_t, 3>> heard;
};

class ItemSuiteTest : public eifixture::EiDocumentTest {
protected:
    void SetUp() override
    {
        eifixture::EiDocumentTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be checked
        // before its members are used.
        if (HasFatalFailure())
            return;
        selection = LayoutSelection::Get();
        ASSERT_NE(selection, nullptr);
        suite = selection->QuerySuite<ILxItemSuite>();
        ASSERT_TRUE(suite) << "the forwarding suite on the abstract selection";
        tags->AddListener(&events);
    }
    void TearDown() override
    {
        // The listener is a member of this fixture, so it is detached before the fixture goes; the
        // selection and the suite are let go before the base class tears down.
        tags->RemoveListener(&events);
        selection->Deselect();
        suite = {};
        eifixture::EiDocumentTest::TearDown();
    }
    // Replaces the previous selection: Select({a}) after Select({a, b}) leaves only a.
    void Select(std::initializer_list<UIDRef> items)
    {
        UIDList list(db);
        for (const UIDRef& item : items)
            list.push_back(item.uid);
        ASSERT_TRUE(selection->Select(list));
    }
    static LxTagCajaInfo Info(int32_t type, int32_t id, int32_t index, const std::wstring& name)
    {
        LxTagCajaInfo info;
        info.SetObjectType(type);
        info.SetObjectId(id);
        info.SetIndex(index);
        info.SetName(name);
        return info;
    }
    static void ExpectTag(const UIDRef& item, int32_t type, int32_t id, int32_t index, const std::wstring& name)
    {
        // Reads the item's record and not the suite, so a tag that was never written cannot pass.
        const OvKdItemData record(item);
        EXPECT_EQ(record.GetTagObjectType(), type);
        EXPECT_EQ(record.GetTagObjectId(), id);
        EXPECT_EQ(record.GetTagIndex(), index);
        EXPECT_EQ(record.GetTagName(), name);
    }

    LayoutSelection* selection = nullptr;
    InterfacePtr<ILxItemSuite> suite;
    NodeEvents events;
};

TEST_F(ItemSuiteTest, SetTagAndGetTagWorkOnExactlyOneSelectedItem)
{
    const UIDRef a = Frame(false, {10, 10, 60, 60}, 0), b = Frame(false, {100, 10, 160, 60}, 0);
    LxTagCajaInfo info = Info(6, kEi, 4, L"photo");

    EXPECT_EQ(suite->SetTag(info), 1) << "nothing selected";
    Select({a, b});
    EXPECT_EQ(suite->SetTag(info), 1);
    ExpectTag(a, 0, 0, 0, L"");
    ExpectTag(b, 0, 0, 0, L"");
    // The nines are a marker: they survive if GetTag writes nothing, and turn to zero or empty
    // when it reads an untagged item.
    LxTagCajaInfo read = Info(9, 9, 9, L"stale");
    suite->GetTag(read);
    EXPECT_EQ(read.GetObjectId(), 9) << "two selected: left as it was";

    Select({a});
    EXPECT_TRUE(suite->IsSingleWithoutTagIndex());
    suite->GetTag(read);
    EXPECT_EQ(read.GetObjectType(), 0) << "an untagged item";
    EXPECT_EQ(read.GetObjectId(), 0);
    EXPECT_EQ(read.GetIndex(), 0);
    EXPECT_EQ(read.GetName(), L"");

    // Returns 1 just as it did with none or two items selected, so only the records tell whether
    // the tag was written.
    EXPECT_EQ(suite->SetTag(info), 1);
    ExpectTag(a, 6, kEi, 4, L"photo");
    ExpectTag(b, 0, 0, 0, L"");
    suite->GetTag(read);
    EXPECT_EQ(read.GetObjectType(), 6);
    EXPECT_EQ(read.GetObjectId(), kEi);
    EXPECT_EQ(read.GetIndex(), 4);
    EXPECT_EQ(read.GetName(), L"photo");
    EXPECT_FALSE(suite->IsSingleWithoutTagIndex());
    EXPECT_FALSE(suite->IsSelectionEmpty());
    UIDList items;
    suite->GetSelectedItems(items);
    EXPECT_EQ(items.UIDs(), std::vector<UID>{a.uid});
}

TEST_F(ItemSuiteTest, UntagSelectionClearsTheTagTheEiAndThePreviewAndUnlocksTheItem)
{
    EXPECT_TRUE(suite->IsSelectionEmpty());
    // Here the result does tell the cases apart: 1 with nothing selected, 0 once an item has been
    // untagged.
    EXPECT_EQ(suite->UntagSelection(), 1) << "nothing selected";

    Cache(kEi, "<ei lastid='9'><img nodeid='4' nodeType='image'/></ei>");
    // Bound to EI 60 and node 4, the node held in the cached content above.
    const UIDRef item = Frame(false, {10, 10, 60, 60}, kEi, 4);
    {
        OvKdItemData record(item);
        record.SetTagName(L"photo");
        record.SetPreviewName(L"prev_60_4.png");
        record.SetHasPreview(true);
        record.SetPreviewPending(true);
    }
    KdPageItem(item).SetLocked(true);
    // Both kinds of lock are set, so that the checks at the end show each one being released.
    KdPageItem(item).SetPositionLocked(true);
    ITernContentManager* contents = coreutiltest::SessionContents(env->session);
    contents->SetContentFile(6, kEi, L"prev_60_4.png");
    // A second file of the same EI for another node; it must outlive the untagging, which drops
    // files by the item's preview name and not by EI.
    contents->SetContentFile(6, kEi, L"prev_60_5.png");

    Select({item});
    EXPECT_EQ(suite->UntagSelection(), 0);
    ExpectTag(item, 0, 0, 0, L"");
    // A new record object, so the values come from the item after the change.
    const OvKdItemData record(item);
    EXPECT_EQ(record.GetEiId(), 0);
    EXPECT_EQ(record.GetEiType(), 0);
    EXPECT_EQ(record.GetPreviewName(), L"");
    EXPECT_FALSE(record.HasPreview());
    EXPECT_FALSE(record.IsPreviewPending());
    // Exactly one event, carrying the type, EI and node the item had before they were cleared.
    EXPECT_EQ(events.heard, (std::vector<std::array<int32_t, 3>>{{6, kEi, 4}}));
    ASSERT_EQ(contents->GetContentFiles().size(), 1u) << "only the item's preview file is dropped";
    EXPECT_EQ(contents->GetContentFiles()[0]->GetPath(), L"prev_60_5.png");
    EXPECT_FALSE(KdPageItem(item).IsContentLocked());
    EXPECT_FALSE(ItemLocks::IsLocked(item));
    EXPECT_FALSE(ItemLocks::IsPositionOrAttributeLocked(item));
    EXPECT_TRUE(ItemFlags::Test(item, 11445, 0x3FFF));
    contents->ClearFiles();
}

TEST_F(ItemSuiteTest, SelectedStoriesComeOnceLastSelectedFirst)
{
    const UIDRef first = Frame(true, {10, 10, 200, 60}, 0), second = Frame(true, {10, 100, 200, 160}, 0);
    // Threading puts both frames into one story, which must then be listed once.
    ASSERT_EQ(TextCmds::ThreadAfter(first, second.uid), kSuccess);
    const UIDRef other = Frame(true, {300, 10, 400, 60}, 0);
    const UIDRef image = Frame(false, {300, 100, 400, 160}, 0);

    UIDList stories;
    suite->GetSelectedStories(stories);
    EXPECT_TRUE(stories.empty());
    Select({first, image, other, second});
    suite->GetSelectedStories(stories);
    // Going back from the last selected, second gives the shared story, other gives its own, image
    // has none, and first repeats the shared story and is skipped.
    EXPECT_EQ(stories.UIDs(), (std::vector<UID>{StoryOf(first).uid, StoryOf(other).uid}));
    EXPECT_EQ(stories.GetDataBase(), db);
}

TEST_F(ItemSuiteTest, ReimportIsOffByDefault)
{
    namespace fs = std::filesystem;
    const fs::path png = fs::path(env->home.Path().string()) / "pic.png";
    // Writes a red picture of the given size to the same path each time, so the second call
    // changes the file under the link that was placed.
    auto make = [&](const char* size) {
        int status = -1;
        terntest::RunCapture(std::string("gm convert -size ") + size + " xc:red '" + png.string() + "' 2>&1", &status);
        ASSERT_EQ(status, 0);
    };
    make("20x10");
    const UIDRef frame = Frame(false, {10, 10, 60, 60}, 0);
    const UID content = TernPlaceFileInFrame(db, png, frame.uid);
    ASSERT_NE(content, kInvalidUID);
    make("40x30");
    DataLink* link = Links::GetLink(db, Links::LinksOf(db, content).front());
    (void)Links::RefreshState(db, link->GetResource());
    // Confirms that the link is out of date beforehand; otherwise the final check would prove
    // nothing.
    ASSERT_EQ(link->GetStatus(), LinkStatus::kOutOfDate);

    Select({frame});
    suite->ReimportSelectedImages();
    // A reimport would have brought the link up to date, so the unchanged status shows that the
    // call did nothing.
    EXPECT_EQ(link->GetStatus(), LinkStatus::kOutOfDate) << "IMPORT.reimportimages is false";
}

} // namespace itemsuitetest
