/*
 * Checks the helpers that look things up in a host document: styles by name and kind, the text
 * frame or group around an item, a thread's first frame, PNG snapshots and text conversion. The
 * fixture opens a session with a new document for each test, and BuildLayout fills one spread with
 * nested items whose UIDs stay in the fixture's fields. Tests that walk or export items must call
 * BuildLayout first; they then run tables of cases, where an expected UID of 0 means no result.
 * The string test needs no document and so stands outside the fixture.
 */
#include "document/TernHostLookup.h"

#include "app/Session.h"
#include "model/Anchors.h"
#include "model/LayoutCmds.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace hostlookuptest {

using namespace host;
namespace fs = std::filesystem;

// Keeps spaces and shell characters in a path from splitting the command line. The path itself
// must hold no single quote, as that would end the quoting.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// "<width> <height>" of a PNG as GraphicsMagick reads it (bounded to 60 s).
std::string IdentifySize(const fs::path& png)
{
    // Standard error is folded into the result, so when gm fails its message is what gets compared
    // with the expected size and shows up in the test report.
    std::string out = terntest::RunCapture("timeout 60 gm identify -format '%w %h' " + Quote(png) + " 2>&1");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A document with one page. Layout of the walks:
//   frame: a text frame whose story holds an inline rectangle, an inline text frame and a table
//   next:  the frame threaded after `frame`
//   outer group { inner group { r1, grouped (a text frame with an inline rectangle) }, r2 }
//   loose: a rectangle in no group
//   small: a text frame whose inline rectangle is overset
class HostLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home exists before the session starts and is released after it in TearDown, so the
        // session never outlives its folder.
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        doc = session->NewDocument(DocumentSetup{});
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // null database.
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        spread = GetDocument(db)->Spreads().front();
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }

    // Uses EXPECT because the ASSERT macros return without a value and so don't compile in a
    // function that returns a UID. The rectangle is left, top, right, bottom.
    UID Item(ClassID cls, PMRect r)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), cls, r, ItemShape::kRectangle, &uid), kSuccess);
        return uid;
    }
    // A text frame showing a new story with `text`.
    UID TextFrame(PMRect r, const std::wstring& text, UID* story)
    {
        // The frame has to exist first, since NewStory takes it as the place to show the new
        // story; the text then goes in at position 0.
        UID frame = Item(kTextFrameBoss, r);
        EXPECT_EQ(TextCmds::NewStory(db, story, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, *story), 0, text), kSuccess);
        return frame;
    }
    // Returns void so that ASSERT can be used. A fatal failure leaves this method early, but the
    // calling test body still goes on, with the remaining UIDs at 0.
    void BuildLayout()
    {
        UID story = kInvalidUID;
        frame = TextFrame({100, 100, 300, 400}, L"Lead\rText\r", &story);
        // The insert positions build on each other. "Lead\r" is 5 characters long; with one
        // character for each of the two inlines, the second paragraph starts at 5 + 2 = 7, which
        // is where the table goes.
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, story), 1, kSplineItemBoss, {0, 0, 20, 10}, &inlineRect), kSuccess);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, story), 3, kTextFrameBoss, {0, 0, 40, 12}, &inlineFrame), kSuccess);
        ASSERT_EQ(TextCmds::NewTable(UIDRef(db, story), 7, 2, 2, 0, 0, &table), kSuccess);
        for (GridAddress c : db->Get<Table>(table)->Cells()) {
            int32_t start = 0, len = 0;
            // The range is read anew for each cell, because text put into one cell moves the
            // positions of what follows it in the story.
            ASSERT_TRUE(db->Get<Table>(table)->CellRange(c, &start, &len));
            // Numbers the cells row by row in the two-column table: row 1, column 0 gives 1 * 2 +
            // 0 = "Cell 2".
            ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), start, L"Cell " + std::to_wstring(c.row * 2 + c.col)),
                      kSuccess);
        }
        next = Item(kTextFrameBoss, {320, 100, 500, 400});
        // Threading makes this frame the second one of the story, which gives the first-frame test
        // its negative case.
        ASSERT_EQ(TextCmds::ThreadFrame(UIDRef(db, story), next), kSuccess);

        UID groupedStory = kInvalidUID;
        r1 = Item(kSplineItemBoss, {100, 450, 150, 500});
        grouped = TextFrame({160, 450, 300, 550}, L"G\r", &groupedStory);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, groupedStory), 1, kSplineItemBoss, {0, 0, 10, 10}, &groupedInline),
                  kSuccess);
        r2 = Item(kSplineItemBoss, {320, 450, 400, 500});
        UIDList inner(db);
        inner.push_back(r1);
        inner.push_back(grouped);
        // The inner group must be made first, as its UID becomes a member of the outer one.
        ASSERT_EQ(LayoutCmds::GroupItems(inner, &innerGroup), kSuccess);
        UIDList outer(db);
        outer.push_back(innerGroup);
        outer.push_back(r2);
        ASSERT_EQ(LayoutCmds::GroupItems(outer, &outerGroup), kSuccess);
        loose = Item(kSplineItemBoss, {100, 600, 200, 650});

        UID smallStory = kInvalidUID;
        // Six paragraphs in a frame 20 high leave no room for the last ones, so an inline added at
        // the end of the story falls outside the visible text.
        small = TextFrame({300, 600, 400, 620}, L"1\r2\r3\r4\r5\r6\r", &smallStory);
        const auto* s = db->Get<Story>(smallStory);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, smallStory), s->TextLength(), kSplineItemBoss, {0, 0, 5, 5},
                                         &oversetInline),
                  kSuccess);
        AnchorPlace place;
        // Place succeeds for an overset inline too; the invalid frame in its result is what tells
        // that the inline is not shown.
        ASSERT_TRUE(Anchors::Place(db, oversetInline, &place));
        ASSERT_EQ(place.frame, kInvalidUID); // the fixture needs it overset
    }
    UIDRef Ref(UID uid) const { return UIDRef(db, uid); }
    fs::path Dir() const { return fs::path(home->Path().string()); }

    // Declared before the session, so that even without TearDown members would be destroyed in the
    // right order, session first.
    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    UID spread = kInvalidUID;
    // These stay 0 until BuildLayout runs.
    UID frame = 0, next = 0, inlineRect = 0, inlineFrame = 0, table = 0;
    UID r1 = 0, r2 = 0, grouped = 0, groupedInline = 0, innerGroup = 0, outerGroup = 0, loose = 0;
    UID small = 0, oversetInline = 0;
};

TEST_F(HostLookupTest, StylesFoundInNestedGroupsIgnoringCaseAndByKind)
{
    UID heads = 0, inner = 0, subHead = 0, plain = 0, nestedDup = 0, rootDup = 0, umlaut = 0, listed = 0;
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", 0, &heads), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Inner", heads, &inner), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Sub Head", {{kTextAttrStyleKindBoss, int32_t(2)}}, 0, inner, &subHead),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Plain", {}, 0, inner, &plain), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Dup", {}, 0, heads, &nestedDup), kSuccess);
    // Shares its name with the nested style except for case, but has another kind, so one search
    // word can test both the order of the search and the kind filter.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"dup", {{kTextAttrStyleKindBoss, int32_t(3)}}, 0, 0, &rootDup), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"\u00dcberschrift", {}, 0, inner, &umlaut), kSuccess);
    // Kind from the style's own attributes only: based on a kind-2 style, it is kind 1.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Listed", {}, subHead, 0, &listed), kSuccess);
    // The false argument makes this a character style, which the paragraph style search must pass
    // over.
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Character", {}, 0, 0), kSuccess);

    const TextWorkspace* ws = TextModel::GetWorkspace(db);
    struct Case {
        const wchar_t* name;
        int32_t kind;
        UID expected;
    };
    // Names must match as a whole: "Sub" does not find "Sub Head", though the kind is right.
    for (const Case& c : {
             Case{L"sub head", 2, subHead},
             Case{L"SUB HEAD", 1, 0},        // kind differs
             Case{L"plain", 1, plain},       // no kind attribute: kind 1 ...
             Case{L"PLAIN", 2, 0},           // ... and no other
             Case{L"PLAIN", 0, 0},
             Case{L"DUP", 1, nestedDup},     // depth first: the nested group comes before the later root style
             Case{L"DUP", 3, rootDup},       // a name match of the wrong kind does not end the search
             Case{L"\u00fcBERSCHRIFT", 1, umlaut},
             Case{L"Listed", 1, listed},
             Case{L"Listed", 2, 0},
             Case{L"Sub", 2, 0},
             Case{L"Character", 1, 0},       // paragraph styles only
             Case{L"", 1, 0},
         })
        EXPECT_EQ(TernFindStyleUIDByName(ws, c.name, c.kind), c.expected) << std::wstring(c.name).size() << " " << c.kind;

    EXPECT_EQ(TernFindStyleUIDInGroup(db->Get<StyleGroup>(inner), L"plain", 1), plain);
    // The search goes down from the given group and not up: "Dup" lies in Heads, the parent of
    // Inner, and so is not found from here.
    EXPECT_EQ(TernFindStyleUIDInGroup(db->Get<StyleGroup>(inner), L"dup", 1), 0u);
    EXPECT_EQ(TernFindStyleUIDInGroup(nullptr, L"plain", 1), 0u);
    EXPECT_EQ(TernFindStyleUIDByName(nullptr, L"plain", 1), 0u);
}

TEST_F(HostLookupTest, FrameWalksFromItemsAndFromTheirParents)
{
    BuildLayout();
    struct Case {
        const char* what;
        UID item;
        UID frameOfItem, owningFrame;
    };
    // The two walks differ in where they start. The first counts the item itself, so an inline
    // text frame is its own answer; the second begins above the item and gives the frame that
    // holds the inline.
    for (const Case& c : {
             Case{"text frame", frame, frame, 0},
             Case{"inline rectangle", inlineRect, frame, frame},
             Case{"inline text frame", inlineFrame, inlineFrame, frame},
             Case{"table", table, frame, frame},
             Case{"grouped text frame", grouped, grouped, 0},
             Case{"inline of a grouped frame", groupedInline, grouped, grouped},
             Case{"group", innerGroup, 0, 0},
             Case{"rectangle in no frame", loose, 0, 0},
             Case{"overset inline", oversetInline, 0, 0},
             Case{"no item", 0, 0, 0},
         }) {
        EXPECT_EQ(TernGetFrameOfItem(Ref(c.item)), c.frameOfItem ? Ref(c.frameOfItem) : UIDRef::gNull) << c.what;
        EXPECT_EQ(TernGetOwningFrame(db->Get<ModelObject>(c.item)), c.owningFrame ? Ref(c.owningFrame) : UIDRef::gNull)
            << c.what;
    }
    // A null reference is tested apart from the "no item" case, which has a valid database and UID
    // 0.
    EXPECT_EQ(TernGetFrameOfItem(UIDRef::gNull), UIDRef::gNull);
    EXPECT_EQ(TernGetOwningFrame(nullptr), UIDRef::gNull);
}

TEST_F(HostLookupTest, AncestorWalkGivesTheInnerOrOuterGroupOrLeavesTheReference)
{
    BuildLayout();
    // A recognizable start value, so the test can tell a reference that was left alone from one
    // that was set to null.
    const UIDRef untouched(db, 999999);
    struct Case {
        const char* what;
        UID item;
        bool outermost;
        UID expected; // 0: the reference stays as it was
    };
    // The walk starts above the item, so the inner group yields the outer one and the outermost
    // group yields nothing. It also passes from an inline through its text frame: groupedInline
    // reaches innerGroup by way of grouped.
    for (const Case& c : {
             Case{"item in two groups, nearest", r1, false, innerGroup},
             Case{"item in two groups, outermost", r1, true, outerGroup},
             Case{"inner group, nearest", innerGroup, false, outerGroup},
             Case{"inner group, outermost", innerGroup, true, outerGroup},
             Case{"item in the outer group", r2, false, outerGroup},
             Case{"inline of a grouped frame", groupedInline, false, innerGroup},
             Case{"inline of a grouped frame, outermost", groupedInline, true, outerGroup},
             Case{"outermost group", outerGroup, true, 0},
             Case{"rectangle in no group", loose, false, 0},
             Case{"rectangle in no group, outermost", loose, true, 0},
             Case{"inline of a frame in no group", inlineRect, true, 0},
             Case{"no item", 0, false, 0},
         }) {
        UIDRef out = untouched;
        TernFindAncestor(Ref(c.item), out, c.outermost);
        EXPECT_EQ(out, c.expected ? Ref(c.expected) : untouched) << c.what;
    }
}

TEST_F(HostLookupTest, FirstFrameOfStory)
{
    BuildLayout();
    struct Case {
        const char* what;
        UIDRef item;
        bool first;
    };
    // False comes back just for a later frame of a thread. Items without a story, and even a null
    // reference, give true, so true does not prove that the item is a text frame.
    for (const Case& c : {
             Case{"first frame of a thread", Ref(frame), true},
             Case{"second frame of the thread", Ref(next), false},
             Case{"frame of its own story", Ref(grouped), true},
             Case{"rectangle without story", Ref(loose), true},
             Case{"group", Ref(outerGroup), true},
             Case{"null reference", UIDRef::gNull, true},
         })
        EXPECT_EQ(TernIsFirstFrameOfStory(c.item), c.first) << c.what;
}

TEST_F(HostLookupTest, ExportPngOfATableAndAnItemHasTheExpectedSize)
{
    BuildLayout();
    PMRect bounds;
    ASSERT_TRUE(TableLayout::Bounds(db, table, &bounds));
    struct Case {
        UID item;
        PMRect bounds;
        double xScale, yScale, resolution;
    };
    // Only width and height enter the size check, so the position of the item on the page is left
    // out.
    const PMRect looseBounds{0, 0, 100, 50};
    int n = 0;
    for (const Case& c : {Case{table, bounds, 1, 1, 72}, Case{table, bounds, 2, 1, 144}, Case{table, bounds, 0.5, 0.5, 300},
                          Case{loose, looseBounds, 1, 2, 144}}) {
        const fs::path png = Dir() / ("snapshot-" + std::to_string(n++) + ".png");
        ASSERT_TRUE(TernExportPng(Ref(c.item), png.wstring(), c.xScale, c.yScale, c.resolution, c.resolution)) << n;
        // Layout units are 72 to the inch. For the loose rectangle, 100 x 50 at scales 1 and 2 and
        // resolution 144, the width is 100 * 1 * 144 / 72 = 200 and the height 50 * 2 * 144 / 72 =
        // 200 pixels.
        const long w = std::lround(c.bounds.Width() * c.xScale * c.resolution / 72),
                   h = std::lround(c.bounds.Height() * c.yScale * c.resolution / 72);
        EXPECT_EQ(IdentifySize(png), std::to_string(w) + " " + std::to_string(h)) << n;
        // The counter was already raised when the file name was built, so 1 means the first case,
        // the table at scale 1 and resolution 72.
        if (n == 1) terntest::KeepOutputFile("kd", "table.png", boost::filesystem::path(png.string()));
    }
}

TEST_F(HostLookupTest, ExportPngFailsWithoutAFileOrAnItem)
{
    BuildLayout();
    const fs::path notAFolder = Dir() / "file.txt";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // cases use it as if it were a folder.
    std::ofstream(notAFolder) << "x";
    const fs::path readOnly = Dir() / "read-only";
    fs::create_directory(readOnly);
    // Replaces all permissions: the folder can still be listed and entered, but its owner can't
    // create files in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* what;
        UIDRef item;
        fs::path png;
    };
    std::vector<Case> cases = {
        {"a folder no one may write", Ref(table), "/proc/tern-snapshot.png"},
        {"a file in place of the folder", Ref(table), notAFolder / "t.png"},
        {"a missing folder", Ref(table), Dir() / "missing" / "t.png"},
        {"an empty path", Ref(table), fs::path()},
        {"no item", UIDRef::gNull, Dir() / "t.png"},
        {"a story, not a page item", Ref(TextModel::StoryOfFrame(db, frame)), Dir() / "t.png"},
    };
    if (geteuid() != 0) // the super-user writes into read-only folders
        cases.push_back({"a read-only folder", Ref(table), readOnly / "t.png"});
    for (const Case& c : cases) {
        EXPECT_FALSE(TernExportPng(c.item, c.png.wstring(), 1, 1, 72, 72)) << c.what;
        // A failed export must not leave a file behind either. The empty path names no file, so it
        // is exempt.
        EXPECT_FALSE(c.png.empty() ? false : fs::exists(c.png)) << c.what;
    }
    // An overset table has no snapshot.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(Ref(frame)), {100, 100, 300, 110}), kSuccess);
    // Both frames of the thread have to shrink to a height of 10; with the second one left tall,
    // the table could simply flow into it.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(Ref(next)), {320, 100, 500, 110}), kSuccess);
    EXPECT_FALSE(TernExportPng(Ref(table), (Dir() / "overset.png").wstring(), 1, 1, 72, 72));
    fs::permissions(readOnly, fs::perms::owner_all);
}

TEST(HostLookupStrings, HostStringsAndFilesBecomeWideText)
{
    EXPECT_EQ(TernPMStringToWString(L""), L"");
    EXPECT_EQ(TernPMStringToWString(L"Gr\u00fc\u00dfe \U0001F600"), L"Gr\u00fc\u00dfe \U0001F600");
    // The literal is split after \x9f because a hex escape takes in as many hex digits as follow,
    // and the "e" would become part of it. The path holds UTF-8 bytes, and the four-byte sequence
    // must come out as the single code point U+1F600.
    EXPECT_EQ(TernIDFileToWString(fs::path("/tmp/Gr\xc3\xbc\xc3\x9f" "e/\xf0\x9f\x98\x80.indd")),
              L"/tmp/Gr\u00fc\u00dfe/\U0001F600.indd");
    EXPECT_EQ(TernIDFileToWString(fs::path()), L"");
}

} // namespace hostlookuptest
