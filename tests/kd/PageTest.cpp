/*
 * Checks what a page object reports about its page: geometry, folio and name, stored ids and
 * order, transient flags, and the items lying on it. The base fixture makes documents in one
 * session and converts page coordinates to spread coordinates; a derived fixture adds a document
 * with groups, images, inline items, a table and a guide. Most tests compare the page object's
 * answers with values read through the host model or worked out from the setup. Page objects are
 * created freely over the same UIDRef, so the tests also show that the state belongs to the page
 * and not to the wrapper.
 */
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "FakeTransPageData.h"
#include "KdErrorLines.h"
#include "document/KdPage.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/OvKdPageData.h"
#include "TernLog/TernLog.h"

#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "model/ItemKinds.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/PageSections.h"
#include "model/Tables.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace pagetest {

using namespace host;

using kdtest::ErrorLines;

class KdPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session is a member and already exists at this point, so what matters is that the
        // fakes are registered before NewDoc makes the first page.
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeTransPageData();
    }

    // A test may call this several times; the documents then live side by side in the one session,
    // each with its own database.
    UIDRef NewDoc(int32_t pages, bool facing)
    {
        DocumentSetup setup;
        setup.pageWidth = 595;
        setup.pageHeight = 842;
        setup.pages = pages;
        setup.facingPages = facing;
        UIDRef doc = session.NewDocument(setup);
        EXPECT_FALSE(doc.IsNull());
        return doc;
    }
    static UIDRef PageAt(const UIDRef& doc, size_t index)
    {
        // The index counts from 0, while GetPageIndex counts from 1. at() throws for a page that
        // does not exist instead of reading past the end.
        return UIDRef(doc.db, GetDocument(doc.db)->Pages().at(index));
    }
    // The parent may be a spread, a frame that is to hold an image, or a group. If creation fails
    // the test is marked as failed but goes on with the UID as it stands.
    static UID NewItem(const UIDRef& parent, ClassID cls, PMRect bounds, ItemShape shape = ItemShape::kRectangle)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(parent, cls, bounds, shape, &uid), kSuccess);
        return uid;
    }
    // A rectangle on the page, in the page's coordinates.
    static UID NewItemOnPage(const UIDRef& page, ClassID cls, PMRect onPage)
    {
        // New items are placed in spread coordinates, so the page's left and top are added to each
        // side. On a page whose left edge is at 595, an x of 10 becomes 605.
        double left = 0, top = 0, width = 0, height = 0;
        KdPage(page).GetBounds(left, top, width, height);
        UID spread = page.db->Get<Page>(page.uid)->GetSpread();
        return NewItem(UIDRef(page.db, spread), cls,
                       {left + onPage.left, top + onPage.top, left + onPage.right, top + onPage.bottom});
    }
    static kdtest::FakeTransPageData* Trans(const UIDRef& page)
    {
        // The cast holds only because SetUp registered the fake as the implementation of this
        // interface. A page without the interface gives null, so callers must check before reading
        // the flags.
        InterfacePtr<IOvTransPageData> t(page);
        return static_cast<kdtest::FakeTransPageData*>(t.get());
    }
    static std::vector<UID> Collected(const UIDRef& page, bool nested)
    {
        UIDList out(page.db);
        KdPage(page).CollectPageItems(out, nested);
        return out.UIDs();
    }

    // Declared before the session so that it is created first and destroyed last.
    terntest::TempHome home;
    Session session;
};

// A facing-pages document of three pages: page 1 alone on its spread, pages 2 and 3
// side by side.
TEST_F(KdPageTest, PositionSizeAndGeometry)
{
    UIDRef doc = NewDoc(3, true);
    UIDRef single = PageAt(NewDoc(1, false), 0);
    // The positions expected here are 1 for a page without facing pages, 2 for a right-hand page
    // and 3 for a left-hand one. Page 3 is thus 2 again, because it stands to the right of page 2.
    const struct {
        UIDRef page;
        int32_t index, position;
    } cases[] = {
        {PageAt(doc, 0), 1, 2}, // a first page stands right
        {PageAt(doc, 1), 2, 3},
        {PageAt(doc, 2), 3, 2},
        {single, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        KdPage page(c.page);
        EXPECT_TRUE(page.IsValid());
        EXPECT_EQ(page.GetPageIndex(), c.index);
        EXPECT_EQ(page.GetPagePosition(), c.position);
        EXPECT_EQ(page.GetDocumentRef(), UIDRef(c.page.db, c.page.db->GetRootUID()));
        EXPECT_EQ(page.GetSpreadRef(), UIDRef(c.page.db, c.page.db->Get<Page>(c.page.uid)->GetSpread()));

        double width = 0, height = 0;
        page.GetSize(width, height);
        EXPECT_DOUBLE_EQ(width, 595);
        EXPECT_DOUBLE_EQ(height, 842);
        // The live area is the page less its margins, here the default 36 on each side: 595 - 72 =
        // 523 and 842 - 72 = 770.
        page.GetLiveAreaSize(width, height);
        EXPECT_DOUBLE_EQ(width, 523);
        EXPECT_DOUBLE_EQ(height, 770);

        double left = 0, top = 0;
        page.GetBounds(left, top, width, height);
        // The model's own geometry supplies the expected corner, so the test does not assume where
        // the spread's origin lies.
        const PMRect expected = Geometry::SpreadBounds(c.page.db, c.page.uid);
        EXPECT_DOUBLE_EQ(left, expected.left);
        EXPECT_DOUBLE_EQ(top, expected.top);
        EXPECT_DOUBLE_EQ(width, 595);
        EXPECT_DOUBLE_EQ(height, 842);
        const PMPoint origin = page.GetMarginOrigin();
        EXPECT_DOUBLE_EQ(origin.x, expected.left + 36);
        EXPECT_DOUBLE_EQ(origin.y, expected.top + 36);
    }
    // The two pages of the second spread lie side by side in its coordinates.
    double leftOf2 = 0, leftOf3 = 0, top = 0, width = 0, height = 0;
    KdPage(PageAt(doc, 1)).GetBounds(leftOf2, top, width, height);
    KdPage(PageAt(doc, 2)).GetBounds(leftOf3, top, width, height);
    // Page 2 ends where page 3 begins, so their left edges differ by exactly one page width.
    EXPECT_DOUBLE_EQ(leftOf3 - leftOf2, 595);
    EXPECT_EQ(KdPage(PageAt(doc, 1)).GetSpreadRef(), KdPage(PageAt(doc, 2)).GetSpreadRef());
    EXPECT_NE(KdPage(PageAt(doc, 0)).GetSpreadRef(), KdPage(PageAt(doc, 1)).GetSpreadRef());

    // Margins set on one side only move the live area and the origin by that side.
    Margins margins;
    margins.left = 10;
    margins.top = 20;
    margins.right = 30;
    margins.bottom = 40;
    ASSERT_EQ(LayoutCmds::SetPageMargins(single, margins), kSuccess);
    double w = 0, h = 0;
    KdPage(single).GetLiveAreaSize(w, h);
    // 595 - 10 - 30 = 555, and below 842 - 20 - 40 = 782. Four different margins make a mix-up of
    // sides show in the result.
    EXPECT_DOUBLE_EQ(w, 555);
    EXPECT_DOUBLE_EQ(h, 782);
    const PMRect bounds = Geometry::SpreadBounds(single.db, single.uid);
    EXPECT_DOUBLE_EQ(KdPage(single).GetMarginOrigin().x, bounds.left + 10);
    EXPECT_DOUBLE_EQ(KdPage(single).GetMarginOrigin().y, bounds.top + 20);
}

TEST_F(KdPageTest, FolioNumberAndName)
{
    // `folio` is the plain number, `name` the prefix with the formatted number, and `errorLines`
    // the count of lines logged by both getters together.
    struct Case {
        const char* what;
        FolioStyle style;
        int32_t start;
        std::wstring prefix;
        int32_t folio;
        std::wstring name;
        size_t errorLines;
    };
    // The prefix goes into the name but does not disturb the number: start 17 with "A-" gives 17
    // and "A-17". Roman styles still give a full name, but the folio is 0 and one line is logged.
    const Case cases[] = {
        {"arabic", FolioStyle::kArabic, 1, L"", 1, L"1", 0},
        {"arabic from 17, prefix", FolioStyle::kArabic, 17, L"A-", 17, L"A-17", 0},
        {"roman", FolioStyle::kRomanLower, 4, L"", 0, L"iv", 1},
        {"upper roman, prefix", FolioStyle::kRomanUpper, 2, L"B", 0, L"BII", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIDRef page = PageAt(NewDoc(1, false), 0);
        PageSection section;
        // The section starts at the document's only page, so its start value is that page's own
        // number.
        section.firstPage = page.uid;
        section.start = c.start;
        section.style = c.style;
        section.prefix = c.prefix;
        ASSERT_EQ(PageSections::SetSection(page, section), kSuccess);

        // Created anew for each case and after the section is set, so the count concerns the two
        // calls below.
        ErrorLines log;
        EXPECT_EQ(KdPage(page).GetFolioNumber(), c.folio);
        EXPECT_EQ(KdPage(page).GetPageName(), c.name);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), c.errorLines);
        if (!lines.empty()) {
            // The logged line must show the number as formatted in its style, for example "iv" for
            // start 4 in lower roman.
            EXPECT_NE(lines[0].find(PageSections::Format(c.start, c.style)), std::wstring::npos) << lines[0];
        }
    }
}

// Null and deleted pages answer with empty results and leave outputs unchanged.
TEST_F(KdPageTest, NullAndDeletedPages)
{
    UIDRef doc = NewDoc(2, false);
    UIDRef deleted = PageAt(doc, 1);
    // The order is stored before the deletion, so the 0 expected later shows that a deleted page
    // no longer gives out its old record.
    LxPage(deleted).SetOrder(4);
    EXPECT_TRUE(LxPage(deleted).Delete());
    EXPECT_EQ(GetDocument(doc.db)->PageCount(), 1);

    for (const LxPage& page : {LxPage(), LxPage(deleted)}) {
        EXPECT_FALSE(page.IsValid());
        EXPECT_EQ(page.GetPageIndex(), 0);
        EXPECT_EQ(page.GetFolioNumber(), 0);
        EXPECT_EQ(page.GetPageName(), L"");
        EXPECT_EQ(page.GetSpreadRef(), UIDRef());
        EXPECT_EQ(page.GetPagePosition(), 0);
        EXPECT_EQ(page.GetPageId(), 0);
        EXPECT_EQ(page.GetOrder(), 0);
        EXPECT_EQ(page.GetExtraEiId(), 0);
        // -1 is a value no getter would write for a page, so finding it afterwards proves that the
        // outputs were left alone; 0 could not tell the two apart.
        double a = -1, b = -1, c = -1, d = -1;
        page.GetSize(a, b);
        page.GetLiveAreaSize(a, b);
        page.GetBounds(a, b, c, d);
        EXPECT_EQ(std::vector<double>({a, b, c, d}), std::vector<double>({-1, -1, -1, -1}));
        std::vector<LxPageItem> items;
        page.GetPageItems(items, true);
        EXPECT_TRUE(items.empty());
        // The loop variable is const, and the calls below change the page. The copy refers to the
        // same page, so it is just as null or deleted.
        LxPage copy = page;
        EXPECT_FALSE(copy.Delete());
        copy.SetOrder(3);
        copy.MarkAdsPlaced(true);
        // Still 0 after SetOrder(3): writing to such a page is ignored without an error.
        EXPECT_EQ(copy.GetOrder(), 0);
    }
    // Checked for the null page alone, since the ref of a deleted page still carries its database.
    EXPECT_EQ(LxPage().GetDocumentRef(), UIDRef());
    EXPECT_EQ(LxPage().DebugText(), L"Page\nNumber: 0\nID: 0\nID EI: 0\nID Extra EI: 0\nOrden: 0\n\n");
}

TEST_F(KdPageTest, RecordFieldsAndTransientFlags)
{
    UIDRef doc = NewDoc(2, false);
    UIDRef first = PageAt(doc, 0), second = PageAt(doc, 1);
    LxPage page(second);
    EXPECT_EQ(page.GetOrder(), 0);

    page.SetOrder(5);
    {
        // The record is written through a separate object whose block ends before the reads. The
        // page object made earlier must then see the new ids, so it may not keep its own copies.
        OvKdPageData record(second);
        record.SetPageId(71);
        record.SetExtraEiId(500);
    }
    EXPECT_EQ(page.GetOrder(), 5);
    EXPECT_EQ(page.GetPageId(), 71);
    EXPECT_EQ(page.GetStoredExtraEiId(), 500);
    EXPECT_EQ(LxPage(first).GetOrder(), 0);

    // The extra EI id goes through the document's EI table; unknown ids stay.
    EXPECT_EQ(page.GetExtraEiId(), 500);
    // Maps the stored id 500 to 12. From here GetExtraEiId answers 12 while the stored value stays
    // 500, and DebugText shows both.
    LxDocument(UIDRef(doc.db, doc.db->GetRootUID())).SetEiOriginalId(12, 500);
    EXPECT_EQ(page.GetExtraEiId(), 12);
    EXPECT_EQ(page.DebugText(), L"Page\nNumber: 2\nID: 71\nID EI: 12\nID Extra EI: 500\nOrden: 5\n\n");

    page.EraseData();
    EXPECT_EQ(page.GetOrder(), 0);
    EXPECT_EQ(page.GetPageId(), 0);
    // The table still maps 500 to 12, but the page's stored id is gone, so there is nothing left
    // to map.
    EXPECT_EQ(page.GetExtraEiId(), 0);

    // The three transient flags, each on its own and per page.
    LxPage(second).MarkTemplateTagsApplied(true);
    LxPage(second).MarkAdsPlaced(true);
    // The flags were set through temporary page objects and are read from the page's own data.
    // Stop here if that data is absent, as the next lines dereference it.
    ASSERT_NE(Trans(second), nullptr);
    EXPECT_TRUE(Trans(second)->templateTags);
    EXPECT_FALSE(Trans(second)->templateApplied);
    EXPECT_TRUE(Trans(second)->adsPlaced);
    // Passing false clears a flag that was set; the call is not a one-way mark.
    LxPage(second).MarkAdsPlaced(false);
    LxPage(second).MarkTemplateApplied(true);
    EXPECT_FALSE(Trans(second)->adsPlaced);
    EXPECT_TRUE(Trans(second)->templateApplied);
    EXPECT_FALSE(Trans(first)->templateTags || Trans(first)->templateApplied || Trans(first)->adsPlaced);
}

// Two pages, each on its own spread. Page 1: a rectangle, a group of a rectangle and a text
// frame, a graphic frame with its image, a text frame whose story holds an inline frame
// with an image, an inline group and a table with an inline item in a cell, and a guide.
// Page 2: a text frame whose story holds an inline frame.
class KdPageItemsTest : public KdPageTest {
protected:
    void SetUp() override
    {
        // The base must run first, because it registers the fakes that the pages made below depend
        // on.
        KdPageTest::SetUp();
        doc = NewDoc(2, false);
        db = doc.db;
        page1 = PageAt(doc, 0);
        page2 = PageAt(doc, 1);
        const UIDRef spread1(db, db->Get<Page>(page1.uid)->GetSpread());

        rect = NewItemOnPage(page1, kSplineItemBoss, {10, 10, 50, 50});
        member = NewItemOnPage(page1, kSplineItemBoss, {60, 10, 90, 40});
        memberText = NewItemOnPage(page1, kTextFrameBoss, {60, 50, 90, 80});
        UIDList pair(db);
        pair.Append(member);
        pair.Append(memberText);
        // Grouping makes the two items children of the group, so they are reached through it and
        // no longer directly from the spread.
        ASSERT_EQ(LayoutCmds::GroupItems(pair, &group), kSuccess);
        graphic = NewItemOnPage(page1, kSplineItemBoss, {100, 100, 200, 200});
        // The image's parent is the frame, not the spread, which makes it a child item that has to
        // be listed after its frame.
        image = NewItem(UIDRef(db, graphic), kImageItemBoss, {0, 0, 100, 100});
        frame1 = NewItemOnPage(page1, kTextFrameBoss, {10, 300, 300, 600});
        UID guide = kInvalidUID;
        ASSERT_EQ(ItemKinds::NewGuide(spread1, true, 400, &guide), kSuccess);
        // The local variable hides the member of the same name, hence the explicit this.
        this->guide = guide;

        UID story1 = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(db, &story1, frame1), kSuccess);
        const UIDRef s1(db, story1);
        ASSERT_EQ(TextCmds::InsertText(s1, 0, L"ab\r"), kSuccess);
        // Insertion at 1 and then at 2 puts the frame before the group in the text. The order test
        // relies on this.
        ASSERT_EQ(TextCmds::InsertInline(s1, 1, kSplineItemBoss, {0, 0, 20, 20}, &inlineFrame), kSuccess);
        inlineImage = NewItem(UIDRef(db, inlineFrame), kImageItemBoss, {0, 0, 20, 20});
        ASSERT_EQ(TextCmds::InsertInline(s1, 2, kGroupItemBoss, {0, 0, 20, 20}, &inlineGroup), kSuccess);
        inlineMember = NewItem(UIDRef(db, inlineGroup), kSplineItemBoss, {0, 0, 10, 10});
        // The length is read after both inline items are in, since each insertion makes the story
        // longer. The table thus goes to the end, and the item in its cell comes last in text
        // order.
        const int32_t tableAt = db->Get<Story>(story1)->TextLength();
        UID table = kInvalidUID;
        ASSERT_EQ(TextCmds::NewTable(s1, tableAt, 1, 2, 0, 0, &table), kSuccess);
        int32_t start = 0, length = 0;
        // A cell's text is a range of the same story, so the inline item is inserted at the story
        // index where cell {0, 1} starts.
        ASSERT_TRUE(db->Get<Table>(table)->CellRange({0, 1}, &start, &length));
        ASSERT_EQ(TextCmds::InsertInline(s1, start, kSplineItemBoss, {0, 0, 5, 5}, &inCell), kSuccess);

        frame2 = NewItemOnPage(page2, kTextFrameBoss, {10, 10, 300, 300});
        UID story2 = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(db, &story2, frame2), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story2), 0, L"x\r"), kSuccess);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, story2), 0, kSplineItemBoss, {0, 0, 20, 20}, &inline2),
                  kSuccess);
    }

    UIDRef doc, page1, page2;
    Database* db = nullptr;
    UID rect = kInvalidUID, member = kInvalidUID, memberText = kInvalidUID, group = kInvalidUID,
        graphic = kInvalidUID, image = kInvalidUID, frame1 = kInvalidUID, guide = kInvalidUID,
        inlineFrame = kInvalidUID, inlineImage = kInvalidUID, inlineGroup = kInvalidUID,
        inlineMember = kInvalidUID, inCell = kInvalidUID, frame2 = kInvalidUID, inline2 = kInvalidUID;
};

TEST_F(KdPageItemsTest, ItemsOnThePageWithTheirChildrenAndInlineItems)
{
    // The guide is part of the expected list, so the test would mean nothing if the guide belonged
    // to another page.
    ASSERT_EQ(Geometry::OwnerPage(db, guide), page1.uid) << "the guide must lie on page 1 for this test";
    // The members of the ordinary group are expected whether or not nested is set. The flag makes
    // a difference only for the group that sits inline in the text.
    const std::vector<UID> onPage1 = {group, member, memberText, graphic, image, frame1, guide, rect};
    std::vector<UID> page1Flat = onPage1, page1Nested = onPage1;
    // Inline items in text order; a group among them is kept whole unless nested.
    for (UID u : {inlineFrame, inlineImage, inlineGroup})
        page1Flat.push_back(u), page1Nested.push_back(u);
    // This is the one item that separates the two lists.
    page1Nested.push_back(inlineMember);
    page1Flat.push_back(inCell);
    page1Nested.push_back(inCell);

    const struct {
        const char* what;
        UIDRef page;
        bool nested;
        std::vector<UID> expected;
    } cases[] = {
        {"page 1", page1, false, page1Flat},
        {"page 1 nested", page1, true, page1Nested},
        {"page 2", page2, false, {frame2, inline2}},
        {"page 2 nested", page2, true, {frame2, inline2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UID> got = Collected(c.page, c.nested);
        // Contents are compared through sorted copies, which still reveals missing or repeated
        // items. `got` keeps its order for the comparison with GetPageItems.
        std::vector<UID> sortedGot = got, sortedExpected = c.expected;
        std::sort(sortedGot.begin(), sortedGot.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(sortedGot, sortedExpected);

        // GetPageItems: the same list in the same order, guides left out.
        std::vector<LxPageItem> items;
        LxPage(c.page).GetPageItems(items, c.nested);
        std::vector<UID> wrapped;
        for (const LxPageItem& item : items)
            wrapped.push_back(item.GetUIDRef().uid);
        std::vector<UID> withoutGuide;
        for (UID u : got)
            if (u != guide)
                withoutGuide.push_back(u);
        // Compared unsorted, so both calls must agree on order as well as on contents.
        EXPECT_EQ(wrapped, withoutGuide);
    }

    // Items lying on the page come first, each followed by its children; then the inline
    // items in text order.
    std::vector<UID> got = Collected(page1, false);
    // Gives the position in the list, or the list's size for an item that is absent. Absence is
    // caught by the content checks above, not by the order checks.
    auto at = [&](UID u) { return std::find(got.begin(), got.end(), u) - got.begin(); };
    EXPECT_EQ(at(member), at(group) + 1);
    EXPECT_EQ(at(image), at(graphic) + 1);
    EXPECT_LT(at(inlineFrame), at(inlineGroup));
    EXPECT_LT(at(inlineGroup), at(inCell));
    EXPECT_LT(at(rect), at(inlineFrame));

    // Appends to what the list holds.
    UIDList out(db);
    out.Append(rect);
    KdPage(page2).CollectPageItems(out, false);
    // The item already in the list stays in front even though it lies on the other page.
    EXPECT_EQ(out.UIDs(), (std::vector<UID>{rect, frame2, inline2}));
}

// An inline item follows the frame that shows it: moved with it onto the pasteboard, it
// lies on no page and is listed nowhere.
TEST_F(KdPageItemsTest, InlineItemsFollowTheFrameThatShowsThem)
{
    UIDList frames(db);
    frames.Append(frame1);
    // A shift of 3000 is far more than the page width of 595, so the frame ends up beside the page
    // while staying on its spread.
    ASSERT_EQ(LayoutCmds::MoveItems(frames, {3000, 0}), kSuccess);
    for (bool nested : {false, true}) {
        std::vector<UID> got = Collected(page1, nested);
        for (UID u : {frame1, inlineFrame, inlineImage, inlineGroup, inCell})
            EXPECT_EQ(std::count(got.begin(), got.end(), u), 0) << u;
        // The rectangle was not moved and must still be listed once, so an empty result cannot
        // pass this test.
        EXPECT_EQ(std::count(got.begin(), got.end(), rect), 1);
    }
}

} // namespace pagetest
