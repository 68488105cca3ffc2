/*
 * Exercises KdDocument and TernFindOpenDocumentByName against a live Session and real files in a
 * temporary home. The base fixture builds documents, page items and text frames through the layout
 * and text commands; a test then wraps a document's UIDRef in a KdDocument and compares what the
 * wrapper reports with the model, with the file's bytes or with an exported PDF. A second fixture
 * adds one fixed tree of grouped, inline, anchored and master items for the tests that collect and
 * delete. The PDF checks run pdfinfo and pdftotext as external programs, so both must be
 * installed.
 */
#include "document/KdDocument.h"
#include "document/TernFindOpenDocumentByName.h"

#include "app/FrontLayout.h"
#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "model/Change.h"
#include "model/Compose.h"
#include "model/ItemKinds.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "output/Graphics.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace docbasetest {

using namespace host;
namespace fs = std::filesystem;

// Quotes a path for the shell commands below. The path must not hold a single quote itself, since
// that would end the quoting early.
std::string QuotePath(const fs::path& p) { return "'" + p.string() + "'"; }

// Reads the whole file in binary mode, so comparisons see the exact bytes. A file that cannot be
// opened gives an empty string.
std::string FileText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A field of pdfinfo's report ("Pages", "Title"), trimmed; empty when absent.
std::string PdfInfoField(const std::string& info, const std::string& key)
{
    // The leading newline ties the key to the start of a line. A field on the very first line is
    // found only if the caller has put a newline in front of the report.
    size_t at = info.find("\n" + key + ":");
    if (at == std::string::npos) return {};
    // The 2 covers the newline and the colon: for "\nPages:   3\n" found at 0 the search for the
    // value starts at 7, behind the colon. An empty value stops at the line end and gives an empty
    // string.
    size_t start = info.find_first_not_of(' ', at + key.size() + 2);
    size_t end = info.find('\n', start);
    // Without a closing newline `end` is npos, and the oversized length makes substr take the rest
    // of the report.
    return start == std::string::npos ? std::string() : info.substr(start, end - start);
}

// Takes its own copy, so the caller's list keeps its order. Duplicates stay in, so comparing two
// sorted lists ignores order but still fails on an item listed twice.
std::vector<UID> Sorted(std::vector<UID> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class DocumentBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home comes before the session, so the session is created with the temporary home
        // already in place. TearDown goes the other way round.
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        dir = fs::path(home->Path().string());
    }
    void TearDown() override
    {
        // The session ends while the directory it worked in still exists.
        session.reset();
        home.reset();
    }

    // Only the page count is set; the other settings are the defaults of DocumentSetup. The
    // document stays open in the session until a test closes it or TearDown ends the session.
    UIDRef NewDoc(int32_t pages = 1)
    {
        DocumentSetup setup;
        setup.pages = pages;
        return session->NewDocument(setup);
    }
    UID Item(Database* db, UID parent, ClassID cls, PMRect r)
    {
        UID uid = kInvalidUID;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // After a failure the test runs on with whatever `uid` holds, at first kInvalidUID.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, parent), cls, r, ItemShape::kRectangle, &uid), kSuccess);
        return uid;
    }
    // A text frame showing a new story with `text`.
    UID TextFrame(Database* db, UID parent, PMRect r, const std::wstring& text, UID* story)
    {
        // The order is fixed: the story needs the frame's UID to be shown in it, and the text
        // needs the UID that NewStory hands back through `story`.
        UID frame = Item(db, parent, kTextFrameBoss, r);
        EXPECT_EQ(TextCmds::NewStory(db, story, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, *story), 0, text), kSuccess);
        return frame;
    }
    // front() needs at least one spread, so this and FirstMaster are for documents that have their
    // spreads, as those from NewDoc do.
    static UID FirstSpread(Database* db) { return GetDocument(db)->Spreads().front(); }
    static UID FirstMaster(Database* db) { return GetDocument(db)->MasterSpreads().front(); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    fs::path dir;
};

// The same file name in two folders gives two open documents with equal names. The lookup must
// return the one opened earlier, and it compares case and extension too.
TEST_F(DocumentBaseTest, FindOpenDocumentByNameTakesTheFirstExactMatch)
{
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    KdDocument first(NewDoc()), second(NewDoc());
    first.SaveAs((dir / "a" / "Same.indd").wstring());
    second.SaveAs((dir / "b" / "Same.indd").wstring());
    // The outcome of both SaveAs calls is read from the global error code, so one check covers the
    // two.
    ASSERT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    ASSERT_EQ(second.GetName(), L"Same.indd");

    EXPECT_EQ(TernFindOpenDocumentByName(L"Same.indd").GetUIDRef(), first.GetUIDRef());
    EXPECT_FALSE(TernFindOpenDocumentByName(L"same.indd").IsValid());
    EXPECT_FALSE(TernFindOpenDocumentByName(L"Same").IsValid());

    std::wstring path;
    // The names are equal, so only the path shows that the second document was saved in its own
    // folder.
    ASSERT_TRUE(second.GetFilePath(path));
    EXPECT_EQ(fs::path(path), dir / "b" / "Same.indd");
}

// Covers three ways to fail: a path that does not exist, a file with the wrong content, and a
// directory.
TEST_F(DocumentBaseTest, OpenFailuresLeaveNoPendingError)
{
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before anything tries to open it.
    std::ofstream(dir / "garbage.indd") << "not a document";
    const fs::path bad[] = {dir / "missing.indd", dir / "garbage.indd", dir};
    KdDocument held(NewDoc());
    for (const fs::path& file : bad) {
        KdDocument fresh;
        EXPECT_FALSE(fresh.Open(file.wstring(), false)) << file;
        EXPECT_FALSE(fresh.IsValid()) << file;
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << file;
        // A wrapper that holds a document keeps it.
        UIDRef before = held.GetUIDRef();
        // Open returns true for a bad file here because the wrapper already holds a document; the
        // path makes no difference to it.
        EXPECT_TRUE(held.Open(file.wstring(), false)) << file;
        EXPECT_EQ(held.GetUIDRef(), before) << file;
    }
    // Only the held document is listed, so no failed attempt left a half-opened one in the
    // session.
    EXPECT_EQ(session->Documents().size(), 1u);
}

TEST_F(DocumentBaseTest, SaveWritesOnlyChangesAndACopyGoesBackToItsSource)
{
    const fs::path file = dir / "doc.indd";
    KdDocument doc(NewDoc());
    doc.SaveAs(file.wstring());
    ASSERT_TRUE(fs::exists(file));
    // Close empties the wrapper, which is what lets the same object open the file again below.
    doc.Close();
    EXPECT_FALSE(doc.IsValid());

    ASSERT_TRUE(doc.Open(file.wstring(), false));
    EXPECT_EQ(doc.GetName(), L"doc.indd");
    // Unchanged: nothing is written (the marker stays).
    std::ofstream(file, std::ios::trunc) << "marker";
    // The file was overwritten behind the open document, so a write would show. Save still reports
    // success when it has nothing to write.
    EXPECT_TRUE(doc.Save());
    EXPECT_EQ(FileText(file), "marker");
    // Changed: written in place.
    Database* db = doc.GetUIDRef().db;
    // Adding an item marks the database as modified, and that makes the next Save write. The Save
    // clears the mark again, as IsModified shows.
    Item(db, FirstSpread(db), kSplineItemBoss, {10, 10, 50, 50});
    EXPECT_TRUE(doc.Save());
    EXPECT_NE(FileText(file), "marker");
    EXPECT_FALSE(db->IsModified());
    doc.Close();

    // Opened as an untitled copy: its Save writes back to the file it came from.
    KdDocument copy;
    ASSERT_TRUE(copy.Open(file.wstring(), true));
    // A copy has a name of its own while GetFilePath still gives the source file. Only its Save
    // below brings the name back to doc.indd.
    EXPECT_NE(copy.GetName(), L"doc.indd");
    std::wstring path;
    ASSERT_TRUE(copy.GetFilePath(path));
    EXPECT_EQ(fs::path(path), file);
    // The pointer must be fetched again: the old one belonged to the document closed above.
    db = copy.GetUIDRef().db;
    Item(db, FirstSpread(db), kSplineItemBoss, {60, 60, 90, 90});
    EXPECT_TRUE(copy.Save());
    EXPECT_EQ(copy.GetName(), L"doc.indd");
    copy.Close();

    KdDocument again;
    ASSERT_TRUE(again.Open(file.wstring(), false));
    std::vector<KdPageItem> items;
    again.CollectPageItems(items, false, false, false, false);
    // The two are the rectangle from the first Save and the one added through the copy, so both
    // writes reached the file.
    EXPECT_EQ(items.size(), 2u);
    // Close drops unsaved changes.
    db = again.GetUIDRef().db;
    Item(db, FirstSpread(db), kSplineItemBoss, {100, 100, 120, 120});
    // Read after the unsaved rectangle was added and before Close, so any write by Close would
    // make the two texts differ.
    const std::string saved = FileText(file);
    again.Close();
    EXPECT_EQ(FileText(file), saved);
    EXPECT_TRUE(session->Documents().empty());
}

// One page and its master:
//   group { a, b }, text frame t (story: inline rectangle ir, inline text frame it whose own
//   story holds the inline rectangle ir2, an anchored rectangle ao), a ruler guide;
//   on the master: a rectangle m and a text frame mt with an inline rectangle mi.
class DocumentCollectTest : public DocumentBaseTest {
protected:
    // A failed ASSERT in here ends SetUp, and the framework then skips the test body, so the tests
    // can rely on each UID being filled.
    void SetUp() override
    {
        DocumentBaseTest::SetUp();
        ref = NewDoc();
        db = ref.db;
        UID spread = FirstSpread(db), master = FirstMaster(db);
        a = Item(db, spread, kSplineItemBoss, {10, 10, 40, 40});
        b = Item(db, spread, kSplineItemBoss, {50, 10, 80, 40});
        UIDList members(db);
        members.push_back(a);
        members.push_back(b);
        // From here a and b are children of the group, which takes their place on the spread. A
        // collector that does not descend therefore sees the group and not its members.
        ASSERT_EQ(LayoutCmds::GroupItems(members, &group), kSuccess);
        UID story = kInvalidUID;
        t = TextFrame(db, spread, {100, 100, 400, 400}, L"A\rB\r", &story);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, story), 1, kSplineItemBoss, {0, 0, 10, 10}, &ir), kSuccess);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, story), 3, kTextFrameBoss, {0, 0, 60, 20}, &it), kSuccess);
        UID inner = kInvalidUID;
        // The inline frame gets a story of its own, which puts ir2 two levels deep: t's story
        // holds it, and that frame's story holds ir2.
        ASSERT_EQ(TextCmds::NewStory(db, &inner, it), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(UIDRef(db, inner), 0, L"x"), kSuccess);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, inner), 1, kSplineItemBoss, {0, 0, 5, 5}, &ir2), kSuccess);
        ASSERT_EQ(TextCmds::InsertAnchored(UIDRef(db, story), 0, kSplineItemBoss, {0, 0, 20, 20}, &ao), kSuccess);
        // The guide lies on the layout spread next to the real items, which lets the tests tell
        // apart the lists that keep guides and those that leave them out.
        ASSERT_EQ(ItemKinds::NewGuide(UIDRef(db, spread), true, 300, &guide), kSuccess);
        m = Item(db, master, kSplineItemBoss, {0, 0, 20, 20});
        UID masterStory = kInvalidUID;
        mt = TextFrame(db, master, {100, 500, 300, 600}, L"M\r", &masterStory);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, masterStory), 1, kSplineItemBoss, {0, 0, 5, 5}, &mi), kSuccess);
    }

    UIDRef ref;
    Database* db = nullptr;
    UID a{}, b{}, group{}, t{}, ir{}, it{}, ir2{}, ao{}, guide{}, m{}, mt{}, mi{};
};

TEST_F(DocumentCollectTest, CollectorSwitchesListEachItemOnce)
{
    KdDocument doc(ref);
    // The four switches go to CollectPageItems in this order. The masters switch replaces the
    // layout spreads rather than adding to them: with it the result is m and mt, without group or
    // t.
    struct Case {
        bool descend, masters, inline1, inline2;
        std::vector<UID> expected; // without the guide
    } cases[] = {
        {false, false, false, false, {group, t}},
        {true, false, false, false, {group, a, b, t}},
        {false, true, false, false, {m, mt}},
        // ir2 is reached through it's story and through its own story: listed once.
        {false, false, true, false, {group, t, ir, it, ir2}},
        {false, false, false, true, {group, t, ao}},
        {false, true, true, false, {m, mt, mi}},
        {true, false, true, true, {group, a, b, t, ir, it, ir2, ao}},
    };
    for (const Case& c : cases) {
        // The label is the four switches as digits, so {true, false, true, true} fails under
        // "1011".
        const std::string label = std::to_string(c.descend) + std::to_string(c.masters) + std::to_string(c.inline1) +
                                  std::to_string(c.inline2);
        std::vector<KdPageItem> items;
        doc.CollectPageItems(items, c.descend, c.masters, c.inline1, c.inline2);
        std::vector<UID> got;
        for (const KdPageItem& item : items) got.push_back(item.GetUIDRef().uid);
        EXPECT_EQ(Sorted(got), Sorted(c.expected)) << label;

        // The UID list keeps the guide and what the caller listed before, each once.
        UIDList list(db);
        list.push_back(t);
        doc.CollectPageItems(list, c.descend, c.masters, c.inline1, c.inline2);
        std::vector<UID> expected = c.expected;
        // The seeded t is already in the expected list when layout spreads are walked, and must
        // not appear twice. With masters it is not collected, so it is added here: {m, mt} becomes
        // {m, mt, t}. The guide lies on the layout spread and comes only without masters.
        if (!c.masters) expected.push_back(guide);
        if (c.masters) expected.push_back(t);
        EXPECT_EQ(Sorted(list.UIDs()), Sorted(expected)) << label;
    }

    // A null wrapper collects nothing.
    UIDList none;
    KdDocument().CollectPageItems(none, true, false, true, true);
    EXPECT_TRUE(none.empty());
}

TEST_F(DocumentCollectTest, SelectedItemsStoriesAndDeletion)
{
    KdDocument doc(ref);
    UIDList selected(db);
    selected.push_back(group);
    selected.push_back(t);
    ASSERT_TRUE(LayoutSelection::Get()->Select(selected));
    UIDList out;
    doc.CollectSelectedPageItems(out, true, true, 0);
    // Both switches are on, so group members and inline items are followed, down to ir2. The
    // anchored ao is not listed although its host frame t is selected.
    EXPECT_EQ(Sorted(out.UIDs()), Sorted({group, a, b, t, ir, it, ir2}));
    UIDList flat;
    doc.CollectSelectedPageItems(flat, false, false, 0);
    // Compared without sorting: the flat list keeps the order in which the items were selected.
    EXPECT_EQ(flat.UIDs(), (std::vector<UID>{group, t}));
    // The selection of another document is not this document's.
    UIDList other;
    KdDocument(NewDoc()).CollectSelectedPageItems(other, true, true, 1);
    EXPECT_TRUE(other.empty());

    UIDList stories;
    doc.CollectStories(stories);
    // The expected stories come from the model, so the check covers the inline frame's and the
    // master's story and holds if the fixture gains more.
    std::vector<UID> all = TextModel::Stories(db);
    EXPECT_EQ(Sorted(stories.UIDs()), Sorted(all));

    // Deleting: nothing for no items; another document's item refuses the whole list.
    EXPECT_TRUE(doc.DeleteItems({}));
    KdDocument second(NewDoc());
    UID foreign = Item(second.GetUIDRef().db, FirstSpread(second.GetUIDRef().db), kSplineItemBoss, {0, 0, 5, 5});
    // The first item is valid and the second is foreign. That a still exists afterwards shows the
    // list is checked before anything is deleted.
    EXPECT_FALSE(doc.DeleteItems({KdPageItem(UIDRef(db, a)), KdPageItem(UIDRef(second.GetUIDRef().db, foreign))}));
    EXPECT_NE(db->Get<PageItem>(a), nullptr);
    // Deleting the group takes its member a with it, and an item on a master can go in the same
    // call.
    EXPECT_TRUE(doc.DeleteItems({KdPageItem(UIDRef(db, group)), KdPageItem(UIDRef(db, m))}));
    EXPECT_EQ(db->Get<PageItem>(a), nullptr);
    EXPECT_EQ(db->Get<PageItem>(m), nullptr);
}

// Each text frame carries a word of its own, so the text taken from the PDF shows which frames
// were printed.
TEST_F(DocumentBaseTest, ExportPdfFindsThePresetInAnyCaseAndLeavesListedItemsOut)
{
    KdDocument doc(NewDoc(3));
    doc.SaveAs((dir / "Report.indd").wstring());
    Database* db = doc.GetUIDRef().db;
    UID spread = FirstSpread(db);
    UID keepStory = kInvalidUID, dropStory = kInvalidUID;
    TextFrame(db, spread, {50, 50, 300, 100}, L"KEEPWORD\r", &keepStory);
    UID drop = TextFrame(db, spread, {50, 150, 300, 200}, L"DROPWORD\r", &dropStory);
    UID already = TextFrame(db, spread, {50, 250, 300, 300}, L"NEVERWORD\r", &dropStory);
    GraphicAttributes quiet = GraphicAttrs::Of(db, already);
    // This frame is non-printing before the export and also in the list. Turning printing back on
    // for every listed item would change it, which the last attribute check would catch.
    quiet.nonPrinting = true;
    ASSERT_EQ(GraphicAttrs::Apply(UIDList(UIDRef(db, already)), quiet), kSuccess);
    // Listed frames of the same and of other attributes: each gets its own back.
    UID twin = TextFrame(db, spread, {350, 50, 500, 100}, L"TWINWORD\r", &dropStory);
    UID tinted = TextFrame(db, spread, {350, 150, 500, 200}, L"TINTWORD\r", &dropStory);
    GraphicAttributes tint = GraphicAttrs::Of(db, tinted);
    tint.fillTint = 40;
    ASSERT_EQ(GraphicAttrs::Apply(UIDList(UIDRef(db, tinted)), tint), kSuccess);
    const GraphicAttributes plain = GraphicAttrs::Of(db, drop);
    // If the two attribute sets were equal, the later checks could not tell a frame that got its
    // own back from one that got another's.
    ASSERT_FALSE(plain == tint);

    const fs::path pdf = dir / "out.pdf";
    UIDList leaveOut(db);
    leaveOut.push_back(drop);
    leaveOut.push_back(twin);
    leaveOut.push_back(tinted);
    leaveOut.push_back(already);
    ASSERT_TRUE(doc.ExportPdf(pdf.wstring(), L"[high QUALITY print]", &leaveOut));
    int status = -1;
    // The added newline lets PdfInfoField find a field on the first line. Error output is captured
    // as well, so a failing run shows its reason, and the timeout ends a hanging tool.
    std::string info = "\n" + terntest::RunCapture("timeout 60 pdfinfo " + QuotePath(pdf) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_EQ(PdfInfoField(info, "Pages"), "3") << info;
    EXPECT_EQ(PdfInfoField(info, "Title"), "Report.indd") << info;
    std::string text = terntest::RunCapture("timeout 60 pdftotext " + QuotePath(pdf) + " - 2>&1", &status);
    // Fatal on purpose: with no text at all the checks for missing words would pass without
    // proving anything. Finding KEEPWORD guards against the same.
    ASSERT_EQ(status, 0) << text;
    EXPECT_NE(text.find("KEEPWORD"), std::string::npos) << text;
    EXPECT_EQ(text.find("DROPWORD"), std::string::npos) << text;
    EXPECT_EQ(text.find("NEVERWORD"), std::string::npos) << text;
    EXPECT_EQ(text.find("TWINWORD"), std::string::npos) << text;
    EXPECT_EQ(text.find("TINTWORD"), std::string::npos) << text;
    // The listed items keep their own printing state and attributes.
    EXPECT_TRUE(GraphicAttrs::Of(db, drop) == plain);
    EXPECT_TRUE(GraphicAttrs::Of(db, twin) == plain);
    EXPECT_TRUE(GraphicAttrs::Of(db, tinted) == tint);
    EXPECT_TRUE(GraphicAttrs::Of(db, already).nonPrinting);

    // A page list exports those pages only; an empty one exports nothing.
    UIDList second(db);
    second.push_back(GetDocument(db)->Pages()[1]);
    const fs::path one = dir / "one.pdf";
    ASSERT_TRUE(doc.ExportPdf(one.wstring(), L"[Press Quality]", nullptr, &second));
    info = "\n" + terntest::RunCapture("timeout 60 pdfinfo " + QuotePath(one) + " 2>&1", &status);
    EXPECT_EQ(PdfInfoField(info, "Pages"), "1") << info;
    UIDList noPages(db);
    // An empty list differs from no list: the first export passed none and gave all 3 pages, while
    // this one is refused and leaves no file.
    EXPECT_FALSE(doc.ExportPdf((dir / "none.pdf").wstring(), L"[Press Quality]", nullptr, &noPages));
    EXPECT_FALSE(fs::exists(dir / "none.pdf"));

    // No such preset.
    EXPECT_FALSE(doc.ExportPdf((dir / "x.pdf").wstring(), L"No Such Preset"));
    EXPECT_FALSE(fs::exists(dir / "x.pdf"));
    EXPECT_FALSE(KdDocument().ExportPdf((dir / "y.pdf").wstring(), L"[Press Quality]"));
}

TEST_F(DocumentBaseTest, OverflowOnMasterFramesDoesNotCount)
{
    KdDocument doc(NewDoc());
    Database* db = doc.GetUIDRef().db;
    std::wstring lines;
    for (int i = 0; i < 30; ++i) lines += L"line " + std::to_wstring(i) + L"\r";
    UID masterStory = kInvalidUID, story = kInvalidUID;
    TextFrame(db, FirstMaster(db), {50, 50, 200, 70}, lines, &masterStory);
    // Confirms that the master's story really is overset, so the false answer below comes from
    // leaving masters out and not from text that fits.
    ASSERT_TRUE(Composer::IsOverset(db, masterStory));
    EXPECT_FALSE(doc.HasOverflowTexts());

    UID frame = TextFrame(db, FirstSpread(db), {50, 50, 200, 70}, lines, &story);
    ASSERT_TRUE(Composer::IsOverset(db, story));
    EXPECT_TRUE(doc.HasOverflowTexts());
    // The frame keeps its width of 150 and grows from 20 to 2000 in height, so the thirty lines
    // fit. The master's story is still overset and still does not count.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(db, frame)), {0, 0, 150, 2000}), kSuccess);
    EXPECT_FALSE(doc.HasOverflowTexts());
    EXPECT_FALSE(KdDocument().HasOverflowTexts());
}

TEST_F(DocumentBaseTest, PagesByIndexAndTheFrontPage)
{
    KdDocument first(NewDoc(3));
    std::vector<KdPage> pages;
    first.GetPages(pages);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(first.GetPageCount(), 3);
    // Indexes are 0-based, so 2 is the last of three pages. Values outside the range, 3 and -1,
    // give a null page instead of the nearest one.
    EXPECT_EQ(first.GetPage(2).GetUIDRef(), pages[2].GetUIDRef());
    EXPECT_TRUE(first.GetPage(3).GetUIDRef().IsNull());
    EXPECT_TRUE(first.GetPage(-1).GetUIDRef().IsNull());

    // The front layout shows another document: not a page of this one.
    KdDocument second(NewDoc(2));
    // Creating the second document brought it to the front, so the first has no front page
    // although it is open.
    EXPECT_TRUE(first.GetFrontPage().GetUIDRef().IsNull());
    EXPECT_FALSE(second.GetFrontPage().GetUIDRef().IsNull());
    session->SetFrontDocument(first.GetUIDRef().db);
    // The first document must be in front before its page can be made current. The middle page is
    // used so that an answer fixed to page one would fail.
    ASSERT_TRUE(FrontLayout::SetCurrentPage(pages[1].GetUIDRef()));
    EXPECT_TRUE(second.GetFrontPage().GetUIDRef().IsNull());
    EXPECT_EQ(first.GetFrontPage().GetUIDRef(), pages[1].GetUIDRef());

    KdDocument attached;
    ASSERT_TRUE(attached.AttachToFrontDocument());
    EXPECT_EQ(attached.GetUIDRef(), first.GetUIDRef());
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    // Attaching a wrapper opens nothing, so the three wrappers still stand for two documents.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].GetUIDRef(), first.GetUIDRef());
    EXPECT_EQ(open[1].GetUIDRef(), second.GetUIDRef());
}

} // namespace docbasetest
