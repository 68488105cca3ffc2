/*
 * Checks how items flagged as template items are carried from a page of one document to a page of
 * another, and how tags are replaced in text frames. The fixture opens two documents in one
 * session whose layers differ in names and order, and whose pages differ in margins, so neither
 * layer positions nor raw coordinates can be carried over unchanged. Tests put rectangles on
 * chosen layers with Item, run the page call, then read back layer, part and distance from the
 * margins. Source and target are separate databases, so a UID has meaning only together with the
 * one it came from.
 */
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "SCCatalogue.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace pagetemplatestest {

using namespace host;

class PageTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fakes are registered before the session and its documents exist, so each page of
        // these tests is made with them in place.
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        // The source's layers A, B, Z; the target's "Layer 1", B, A (Z unknown there).
        source = session->NewDocument(DocumentSetup{}).db;
        // A new document already has one layer. Renaming it rather than adding another gives the
        // source exactly A, B and Z.
        Rename(source, L"A");
        ASSERT_EQ(LayoutCmds::NewLayer(source, L"B"), kSuccess);
        ASSERT_EQ(LayoutCmds::NewLayer(source, L"Z"), kSuccess);
        DocumentSetup two;
        two.pages = 2;
        two.facingPages = true;
        target = session->NewDocument(two).db;
        ASSERT_EQ(LayoutCmds::NewLayer(target, L"B"), kSuccess);
        ASSERT_EQ(LayoutCmds::NewLayer(target, L"A"), kSuccess);
        // Another place on its spread and other margins than the source page.
        targetPage = LxPage(UIDRef(target, GetDocument(target)->Pages()[1]));
        ASSERT_EQ(LayoutCmds::SetPageMargins(targetPage.GetUIDRef(), Margins{50, 20, 40, 30}), kSuccess);
        sourcePage = LxPage(UIDRef(source, GetDocument(source)->Pages()[0]));
    }
    void TearDown() override
    {
        // The session is closed while its temporary home still exists.
        session.reset();
        home.reset();
    }
    // ASSERT_EQ needs a function that returns void. A failure here leaves Rename but does not by
    // itself stop SetUp.
    static void Rename(Database* db, const std::wstring& name)
    {
        ASSERT_EQ(LayoutCmds::SetLayerAttributes(UIDRef(db, GetDocument(db)->Layers()[0]), name, true, false, true),
                  kSuccess);
    }
    static UID LayerNamed(Database* db, const std::wstring& name)
    {
        // Names are compared exactly, and the first match wins. An unknown name gives kInvalidUID.
        for (UID l : GetDocument(db)->Layers())
            if (db->Get<DocumentLayer>(l)->GetName() == name) return l;
        return kInvalidUID;
    }
    // A rectangle on `page`'s spread, `at` from its margin origin, on a layer and part.
    static LxPageItem Item(const LxPage& page, PMPoint at, const std::wstring& layer, bool part, bool isTemplate)
    {
        Database* db = page.GetUIDRef().db;
        const PMPoint o = page.GetMarginOrigin();
        UID uid = kInvalidUID;
        // The helper returns a value, so it can use EXPECT but not ASSERT; after a failure it runs
        // on. The bounds are the margin origin plus `at`, 30 wide and 20 high: with the origin at
        // (50, 20), {5, 10} gives left 55, top 30, right 85, bottom 50.
        EXPECT_EQ(LayoutCmds::NewPageItem(page.GetSpreadRef(), kSplineItemBoss,
                                          PMRect{o.x + at.x, o.y + at.y, o.x + at.x + 30, o.y + at.y + 20},
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        // A document layer has separate spread layers for each part on a spread, so the layer name
        // and the part together choose the new parent.
        const UID spreadLayer = db->Get<Spread>(page.GetSpreadRef().uid)->LayerFor(LayerNamed(db, layer), part);
        EXPECT_EQ(LayoutCmds::MoveToSpreadLayer(UIDRef(db, uid), spreadLayer, -1), kSuccess);
        LxPageItem item(UIDRef(db, uid));
        item.SetIsTemplate(isTemplate);
        return item;
    }
    static const SpreadLayer* SpreadLayerOf(const KdPageItem& item)
    {
        Database* db = item.GetUIDRef().db;
        return db->Get<SpreadLayer>(Geometry::SpreadLayerOf(db, item.GetUIDRef().uid));
    }
    static std::wstring LayerName(const KdPageItem& item)
    {
        Database* db = item.GetUIDRef().db;
        return db->Get<DocumentLayer>(SpreadLayerOf(item)->DocumentLayerUID())->GetName();
    }
    // Both values are in spread coordinates, so subtracting them removes the page's place on its
    // spread. That makes results from different pages and documents comparable.
    static PMPoint FromMargins(const KdPage& page, const KdPageItem& item)
    {
        const PMRect b = item.GetSpreadBounds();
        const PMPoint o = page.GetMarginOrigin();
        return {b.left - o.x, b.top - o.y};
    }
    std::vector<LxPageItem> Templates(const LxPage& page) const
    {
        std::vector<LxPageItem> items, out;
        page.GetPageItems(items, true);
        for (const LxPageItem& i : items)
            if (i.IsTemplate()) out.push_back(i);
        return out;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* source = nullptr;
    Database* target = nullptr;
    LxPage sourcePage, targetPage;
};

TEST_F(PageTemplatesTest, CopyRecordsEachLayerNameOnceAndTheItemsIndexesAndParts)
{
    const LxPageItem a1 = Item(sourcePage, {0, 0}, L"A", false, true);
    const LxPageItem b = Item(sourcePage, {0, 40}, L"B", true, true);
    const LxPageItem a2 = Item(sourcePage, {0, 80}, L"A", false, true);
    UIDList list(source);
    // A comes back after B, which shows that a repeated layer name reuses its first index instead
    // of adding a third name.
    for (const LxPageItem* i : {&a1, &b, &a2}) list.push_back(i->GetUIDRef().uid);
    PMPoint origin;
    std::vector<std::wstring> names;
    std::vector<int32_t> indexes, flags;
    ASSERT_TRUE(sourcePage.CopyItemsToClipboard(origin, list, names, indexes, flags));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 0}));
    // The flags follow the list's order and hold the part as 0 or 1; only b was put on a layer
    // with part true.
    EXPECT_EQ(flags, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(origin, sourcePage.GetMarginOrigin());
    EXPECT_FALSE(sourcePage.CopyItemsToClipboard(origin, UIDList(source), names, indexes, flags));
}

TEST_F(PageTemplatesTest, TemplateItemsReplaceTheOldOnesOnTheirLayersAtTheSameDistanceFromTheMargins)
{
    // Each source item has its own offset, because the copies are later recognised by position
    // alone.
    const LxPageItem onA = Item(sourcePage, {5, 10}, L"A", false, true);
    const LxPageItem onB = Item(sourcePage, {50, 100}, L"B", true, true);
    const LxPageItem onZ = Item(sourcePage, {100, 200}, L"Z", false, true);
    (void)Item(sourcePage, {0, 300}, L"A", false, false); // not a template item: not copied
    // The old template item and the ordinary one share layer B, so the template flag must decide
    // which of them is deleted.
    const LxPageItem oldTemplate = Item(targetPage, {0, 0}, L"B", false, true);
    const LxPageItem own = Item(targetPage, {0, 50}, L"B", false, false);

    targetPage.CopyItemsFrom(sourcePage);

    EXPECT_FALSE(target->IsValidUID(oldTemplate.GetUIDRef().uid));
    EXPECT_TRUE(target->IsValidUID(own.GetUIDRef().uid));
    const std::vector<LxPageItem> made = Templates(targetPage);
    ASSERT_EQ(made.size(), 3u);
    struct Expected {
        const LxPageItem* from;
        const wchar_t* layer;
        bool part;
    };
    // Z is no layer of the target: that copy stays on its first layer.
    const Expected expected[] = {{&onA, L"A", false}, {&onB, L"B", true}, {&onZ, L"Layer 1", false}};
    for (const Expected& e : expected) {
        // Each item is measured from its own page's margins: onA must be found at {5, 10} on both
        // pages although their margins differ. The tolerance absorbs floating-point rounding.
        const PMPoint want = FromMargins(sourcePage, *e.from);
        const LxPageItem* copy = nullptr;
        for (const LxPageItem& m : made)
            if (std::abs(FromMargins(targetPage, m).x - want.x) < 1e-6 &&
                std::abs(FromMargins(targetPage, m).y - want.y) < 1e-6)
                copy = &m;
        // This must be an ASSERT, since the checks below dereference the pointer.
        ASSERT_NE(copy, nullptr) << "no copy at the source item's distance from the margins";
        EXPECT_EQ(LayerName(*copy), e.layer);
        EXPECT_EQ(SpreadLayerOf(*copy)->GetPart(), e.part);
        EXPECT_NE(copy->GetBoxId(), 0);
    }
}

TEST_F(PageTemplatesTest, AFailedPasteKeepsTheTemplateItemsAndNoTemplatesOnlyDeletes)
{
    (void)Item(sourcePage, {5, 10}, L"A", false, true);
    const LxPageItem oldTemplate = Item(targetPage, {0, 0}, L"B", false, true);
    // The target spread loses the spread layer pasted items go to.
    {
        // The inner block ends the transaction object before the copy starts.
        DatabaseTransaction transaction(target);
        auto* spread = target->Get<Spread>(targetPage.GetSpreadRef().uid);
        spread->RemoveChild(spread->LayerFor(GetDocument(target)->Layers().front(), false));
    }
    targetPage.CopyItemsFrom(sourcePage);
    // The old item survives because it may be deleted only once the paste has succeeded. The count
    // of one also shows that no partial copy stayed behind.
    EXPECT_TRUE(target->IsValidUID(oldTemplate.GetUIDRef().uid));
    EXPECT_EQ(Templates(targetPage).size(), 1u);

    // A source page without template items: the target's are deleted.
    const LxPage empty(UIDRef(target, GetDocument(target)->Pages()[0]));
    // There is nothing to paste here, so the missing spread layer does not matter and the deletion
    // goes ahead.
    targetPage.CopyItemsFrom(empty);
    EXPECT_FALSE(target->IsValidUID(oldTemplate.GetUIDRef().uid));
}

TEST_F(PageTemplatesTest, ReplaceTagsRunsTheEntriesInFindOrderOverFlaggedTextFramesOnly)
{
    // Returns the story's UID rather than the frame's, because the text is read back from the
    // story while the flag is set on the frame.
    auto frame = [&](const std::wstring& text, bool flagged) {
        const PMPoint o = targetPage.GetMarginOrigin();
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(targetPage.GetSpreadRef(), kTextFrameBoss, PMRect{o.x, o.y, o.x + 200, o.y + 50},
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        UID story = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(target, &story), kSuccess);
        EXPECT_EQ(TextCmds::ThreadFrame(UIDRef(target, story), uid), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(target, story), 0, text), kSuccess);
        LxPageItem(UIDRef(target, uid)).SetReplaceTags(flagged);
        return story;
    };
    const UID flagged = frame(L"P, P and Q", true);
    const UID plain = frame(L"P stays", false);
    SDApplyDocPage plan;
    auto add = [&](const std::wstring& find, const std::wstring& replace) {
        SDReplaceTag tag;
        tag.SetString(0, find);
        tag.SetString(1, replace);
        plan.AddRecordToField(3, tag);
    };
    // Q is added before P, yet P must run first: "P, P and Q" becomes "Q, Q and Q", then "R, R and
    // R". Running in the order added would give "Q, Q and R".
    add(L"Q", L"R");
    add(L"P", L"x"); // replaced by the later record of the same find text
    add(L"P", L"Q");
    targetPage.ReplaceTags(plan);
    EXPECT_EQ(TextModel::GetStory(target, flagged)->WideText(), L"R, R and R");
    EXPECT_EQ(TextModel::GetStory(target, plain)->WideText(), L"P stays");
}

} // namespace pagetemplatestest
