/*
 * Checks page item kinds, path text, locks, the file version check and the layout selection on a
 * real session with one new document. Helpers take positions measured from the page's top left,
 * convert them to spread coordinates and run model commands on `db`. The tests then query the
 * model, and some repeat the queries after undo or after saving and reopening. Reopening replaces
 * `db`, so UIDs are carried across it while pointers and UIDRefs have to be fetched again. Drawing
 * is judged by pixels of a PNG snapshot and by the trace mutool prints for an exported PDF.
 */
#include "app/LayoutSelection.h"
#include "model/Compose.h"
#include "model/DocumentFile.h"
#include "model/ItemKinds.h"
#include "model/ItemLocks.h"
#include "model/TextCmds.h"
#include "output/Graphics.h"
#include "output/Render.h"

#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace host;
namespace fs = std::filesystem;
using terntest::RunCapture;

namespace {

// Single quotes make a path with spaces reach the shell as one word.
std::string QuotePath(const fs::path& p) { return "'" + p.string() + "'"; }

// Counts overlapping matches too, because the search restarts one character after each hit: "aa"
// is found twice in "aaa".
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Commands run through this fixture land on the undo stack of `db`, so the helpers' number and
// order of commands matter to tests that count undo steps.
class ItemKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A function-local static runs the ImageMagick setup once per process, at the first SetUp;
        // the comma expression only supplies a value to store.
        static bool magick = (Magick::InitializeMagick(nullptr), true);
        (void)magick;
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        doc = session->NewDocument();
        db = doc.db;
        // Page and spread are kept as UIDs, not pointers, so they can still be looked up in the
        // database that Reopen puts into `db`.
        page = GetDocument(db)->Pages()[0];
        spread = db->Get<Page>(page)->GetSpread();
    }
    void TearDown() override
    {
        // The session is destroyed before the home directory that was set up ahead of it, the
        // reverse of SetUp. From here on `db` dangles.
        session.reset();
        home.reset();
    }
    fs::path Dir() const { return fs::path(home->Path().string()); }
    // Spread coordinates of a point given relative to the page's top left.
    PMPoint At(double x, double y) const { return db->Get<Page>(page)->InnerToParent().Transform(PMPoint{x, y}); }
    // The rectangle counterpart of At. NewItem sends its bounds through here, so a test rectangle
    // {10, 10, 50, 50} starts 10 points right of and below the page's corner.
    PMRect OnPage(PMRect r) const { return db->Get<Page>(page)->InnerToParent().Transform(r); }
    // A null parent means the fixture's spread. The bounds are converted with the page's matrix
    // whatever the parent is. EXPECT is used because ASSERT returns without a value and does not
    // compile in a function that returns one; a failed command is therefore reported and the test
    // goes on.
    UID NewItem(ClassID cls, PMRect r, UIDRef parent = {})
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(parent.IsNull() ? UIDRef(db, spread) : parent, cls, OnPage(r),
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        return uid;
    }
    // Makes the frame and then its text as two commands, hence two undo steps. With a story given,
    // the new frame is threaded to that story; without one, it gets a new story whose UID the
    // caller does not receive.
    UID TextFrame(PMRect r, UID story = kInvalidUID)
    {
        UID frame = NewItem(kTextFrameBoss, r);
        if (story) EXPECT_EQ(TextCmds::ThreadFrame(UIDRef(db, story), frame), kSuccess);
        else EXPECT_EQ(TextCmds::NewStory(db, nullptr, frame), kSuccess);
        return frame;
    }
    // The weights 1, 2 and 4 give each combination of 0 and 1 components a name of its own: red
    // (1, 0, 0) becomes C1.000000 and blue (0, 0, 1) becomes C4.000000. Fractions could collide,
    // for example (0, 0.5, 0) with red.
    UID Swatch(double r, double g, double b)
    {
        UID s = kInvalidUID;
        EXPECT_EQ(TextCmds::NewColorSwatch(db, L"C" + std::to_wstring(r + 2 * g + 4 * b), Color::RGB(r, g, b), &s), kSuccess);
        return s;
    }
    // Saves, closes and opens again under a fixed name in the test's directory. Afterwards `db` is
    // the new database, while `doc` and any object pointer or UIDRef taken earlier still refer to
    // the closed one. Callers assert that the result is not null before using it.
    Database* Reopen()
    {
        fs::path file = Dir() / "kinds.indd";
        EXPECT_EQ(session->SaveDocumentAs(db, file), kSuccess);
        EXPECT_EQ(session->CloseDocument(db), kSuccess);
        db = session->OpenDocument(file).db;
        return db;
    }
    // Corners run the same way round for every square, starting at the top left. Nested squares
    // therefore wind in the same direction, and a hole appears only under the even-odd rule; a
    // nonzero winding fill would cover it.
    std::vector<PMPoint> Square(double x, double y, double side) const
    {
        return {At(x, y), At(x + side, y), At(x + side, y + side), At(x, y + side)};
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    UID page = kInvalidUID, spread = kInvalidUID;
};

// RGB of one pixel of a PNG.
std::array<int, 3> PixelAt(const fs::path& png, int x, int y)
{
    // The image is read anew on each call, so the caller can overwrite the PNG between calls.
    Magick::Image img;
    img.read(png.string());
    uint8_t p[3];
    // Asking for a 1 by 1 region as "RGB" characters yields exactly three bytes, whatever channels
    // or depth the PNG itself has.
    img.write(static_cast<ssize_t>(x), static_cast<ssize_t>(y), 1, 1, "RGB", Magick::CharPixel, p);
    return {p[0], p[1], p[2]};
}

} // namespace

// The commands up to the grouping form a fixed sequence that the undo section walks back one by
// one. A command added between them needs another undo there.
TEST_F(ItemKindsTest, GuidesAreExcludedUndrawnAndSavedCompoundPathsDrawTheirSubPaths)
{
    UID red = Swatch(1, 0, 0), blue = Swatch(0, 0, 1);
    UID guide = kInvalidUID, compound = kInvalidUID;
    // The guide's position is in spread coordinates, so page height 50 goes through At and just
    // the y value is used.
    ASSERT_EQ(ItemKinds::NewGuide(UIDRef(db, spread), true, At(0, 50).y, &guide), kSuccess);
    // A wide blue stroke makes the later checks meaningful: if guides were drawn, it would show in
    // the snapshot and in the PDF.
    ASSERT_EQ(GraphicAttrs::SetStroke(UIDList(UIDRef(db, guide)), blue, 4), kSuccess);
    // A ring (a square with a square hole) and a separate square: one item, three sub-paths.
    ASSERT_EQ(ItemKinds::NewCompoundPath(UIDRef(db, spread), {Square(100, 100, 100), Square(125, 125, 50), Square(300, 100, 50)},
                                         &compound),
              kSuccess);
    ASSERT_EQ(GraphicAttrs::SetFill(UIDList(UIDRef(db, compound)), red), kSuccess);
    // The text frame and the group are counterexamples for the table below, showing that ordinary
    // items are neither excluded nor compound.
    UID frame = TextFrame({10, 300, 200, 340});
    UID group = kInvalidUID;
    UID member = NewItem(kSplineItemBoss, {10, 400, 50, 440});
    ASSERT_EQ(LayoutCmds::GroupItems(UIDList(UIDRef(db, member)), &group), kSuccess);

    // 9999 stands for a UID that no object in this small document has; both queries must answer
    // false for it instead of failing.
    struct Case {
        const char* name;
        UID item;
        bool excluded, compound;
    } cases[] = {
        {"guide", guide, true, false},   {"compound path", compound, false, true},
        {"text frame", frame, false, false}, {"group", group, false, false}, {"no item", 9999, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemKinds::IsExcluded(db, c.item), c.excluded) << c.name;
        EXPECT_EQ(ItemKinds::IsCompoundPath(db, c.item), c.compound) << c.name;
    }
    auto paths = GraphicAttrs::Paths(db, compound);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[1].points.size(), 4u);
    EXPECT_EQ(GraphicAttrs::Kind(db, compound), PathKind::kCompoundPath);
    // Both refusals must leave the undo stack alone: one sub-path with a single point, and a guide
    // whose parent is a page instead of a spread. An extra step here would shift the undo count
    // further down.
    EXPECT_NE(ItemKinds::NewCompoundPath(UIDRef(db, spread), {{At(0, 0)}}), kSuccess);
    EXPECT_NE(ItemKinds::NewGuide(UIDRef(db, page), true, 0), kSuccess);

    // Drawn: the ring and the square red, the hole and the guide's line white.
    fs::path png = Dir() / "page.png";
    // At scale 1 and 72 dpi one pixel is one point, so page coordinates can be used directly as
    // pixel positions.
    ASSERT_EQ(Output::SnapshotPage(db, page, png, 1, 72), kSuccess);
    // x 110 lies in the ring's left band, between the outer edge at 100 and the hole's edge at
    // 125.
    EXPECT_EQ(PixelAt(png, 110, 150), (std::array<int, 3>{255, 0, 0}));
    // The middle of the hole, which spans 125 to 175 both ways.
    EXPECT_EQ(PixelAt(png, 150, 150), (std::array<int, 3>{255, 255, 255}));
    // Inside the separate square, which spans 300 to 350 across and 100 to 150 down.
    EXPECT_EQ(PixelAt(png, 325, 125), (std::array<int, 3>{255, 0, 0}));
    // Exactly on the guide's height of 50, left of the red shapes.
    EXPECT_EQ(PixelAt(png, 20, 50), (std::array<int, 3>{255, 255, 255}));

    // Exported: one even-odd fill of three sub-paths, no stroke of the guide.
    fs::path pdf = Dir() / "kinds.pdf";
    ASSERT_EQ(Output::ExportPDF(db, {page}, pdf, L"MARLET"), kSuccess);
    // Standard error is merged into the trace, so a message from a missing or failing mutool
    // appears in the assertion output.
    std::string trace = RunCapture("mutool draw -F trace " + QuotePath(pdf) + " 1 2>&1");
    std::smatch fill;
    // The pattern uses [\s\S] because a dot does not match line breaks here, and the lazy repeat
    // stops at the first closing tag. The match is thus a single fill element, not a stretch
    // across several.
    ASSERT_TRUE(std::regex_search(trace, fill, std::regex("<fill_path[^>]*eofill[\\s\\S]*?</fill_path>"))) << trace;
    // Three moves inside that one element prove a single path with three sub-paths; separate fills
    // would show one move each.
    EXPECT_EQ(CountOf(fill.str(), "<moveto"), 3u) << fill.str();
    EXPECT_EQ(CountOf(trace, "<stroke_path"), 0u) << trace;

    // Undone in one step; saved and reopened with its sub-paths and the guide.
    auto subPaths = db->Get<CompoundPath>(compound)->SubPaths();
    ASSERT_EQ(db->Undo(), kSuccess); // the group
    ASSERT_EQ(db->Undo(), kSuccess); // the group's member
    ASSERT_EQ(db->Undo(), kSuccess); // the frame's story
    ASSERT_EQ(db->Undo(), kSuccess); // the frame
    ASSERT_EQ(db->Undo(), kSuccess); // the fill
    // The sixth undo removes the compound path itself. The guide and its stroke came earlier and
    // stay.
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(db->Get<PageItem>(compound), nullptr);
    // Redo brings back the path alone; its fill and the later items remain undone when the file is
    // saved.
    ASSERT_EQ(db->Redo(), kSuccess);
    ASSERT_NE(Reopen(), nullptr);
    ASSERT_NE(db->Get<CompoundPath>(compound), nullptr);
    // Object UIDs are the same after reopening, so the old `compound` finds the path in the new
    // database.
    EXPECT_EQ(db->Get<CompoundPath>(compound)->SubPaths(), subPaths);
    EXPECT_TRUE(ItemKinds::IsExcluded(db, guide));
    // A horizontal guide has a position but no extent in height.
    EXPECT_EQ(Geometry::SpreadBounds(db, guide).Height(), 0);
}

// The path is 10 points high and the text is long, so composing it into the path's bounds like
// frame text would be likely to overset it.
TEST_F(ItemKindsTest, PathTextIsReachedFromItsPathAndKeptAfterReopen)
{
    UID path = NewItem(kSplineItemBoss, {50, 50, 250, 60});
    UID bare = NewItem(kSplineItemBoss, {50, 100, 250, 110});
    UID frame = TextFrame({50, 200, 250, 260});
    UID story = kInvalidUID;
    ASSERT_EQ(ItemKinds::AttachPathText(UIDRef(db, path), &story), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, L"Along the path, longer than the path is high"), kSuccess);

    // `attachable` is false for an item that already has path text, for a text frame and for an
    // unknown UID. The bare path is marked attachable so that the loop skips it.
    struct Case {
        const char* name;
        UID item;
        bool hasPathText;
        bool attachable;
    } cases[] = {
        {"path with text", path, true, false},
        {"path without", bare, false, true},
        {"text frame", frame, false, false},
        {"no item", 9999, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemKinds::HasPathText(db, c.item), c.hasPathText) << c.name;
        // Nothing is attached to the bare path even though it would be accepted, because the check
        // after reopening expects it to be still without text.
        if (!c.attachable) {
            EXPECT_NE(ItemKinds::AttachPathText(UIDRef(db, c.item)), kSuccess) << c.name;
        }
    }
    // Attaching text must not turn the spline into a text frame, although it now has a story.
    EXPECT_FALSE(db->Get<PageItem>(path)->IsTextFrame());
    // Not composed into the path's bounds: never overset.
    EXPECT_FALSE(Composer::IsOverset(db, story));

    ASSERT_NE(Reopen(), nullptr);
    UID reopened = ItemKinds::PathTextStory(db, path);
    // The lookup starts from the path's UID alone, so the link between path and story has to be in
    // the file.
    ASSERT_EQ(reopened, story);
    EXPECT_EQ(TextModel::GetStory(db, reopened)->WideText(), L"Along the path, longer than the path is high");
    EXPECT_FALSE(ItemKinds::HasPathText(db, bare));
}

// Covers three kinds of answer: a lock shared through a story, a lock inherited from a parent
// group, and the position lock, which is set and asked for separately.
TEST_F(ItemKindsTest, LocksOfThreadsChildrenAndPositions)
{
    UID story = kInvalidUID;
    UID f1 = NewItem(kTextFrameBoss, {10, 10, 200, 40});
    ASSERT_EQ(TextCmds::NewStory(db, &story, f1), kSuccess);
    UID f2 = TextFrame({10, 60, 200, 90}, story);
    UID other = TextFrame({10, 120, 200, 150});
    // Holds the database pointer as well as the UID, so it is rebuilt after Reopen.
    UIDRef storyRef(db, story);

    // A text frame locks its story: every frame of the thread answers it, edits are refused.
    ASSERT_EQ(ItemLocks::SetContentLocked(UIDRef(db, f2), true), kSuccess);
    EXPECT_TRUE(ItemLocks::IsContentLocked(UIDRef(db, f1)));
    EXPECT_TRUE(ItemLocks::IsContentLocked(UIDRef(db, f2)));
    EXPECT_FALSE(ItemLocks::IsContentLocked(UIDRef(db, other)));
    EXPECT_TRUE(ItemLocks::IsLocked(storyRef) && ItemLocks::IsPositionOrAttributeLocked(storyRef));
    EXPECT_FALSE(db->Get<PageItem>(f1)->IsLocked()); // the frame itself stays movable
    EXPECT_EQ(TextCmds::InsertText(storyRef, 0, L"x"), kItemLockedError);
    // An empty story has length 0, so this confirms that the refused insertion changed nothing.
    EXPECT_EQ(TextModel::GetStory(db, story)->TextLength(), 0);

    // An item locks itself and everything below it.
    UID a = NewItem(kSplineItemBoss, {300, 10, 340, 40}), b = NewItem(kSplineItemBoss, {300, 60, 340, 90});
    UID c = NewItem(kSplineItemBoss, {300, 110, 340, 140});
    // Builds a nested tree: `outer` holds `inner` and `c`, and `inner` holds `a` and `b`. The lock
    // must reach two levels down.
    UID inner = kInvalidUID, outer = kInvalidUID;
    UIDList ab(db);
    ab.push_back(a);
    ab.push_back(b);
    ASSERT_EQ(LayoutCmds::GroupItems(ab, &inner), kSuccess);
    UIDList innerC(db);
    innerC.push_back(inner);
    innerC.push_back(c);
    ASSERT_EQ(LayoutCmds::GroupItems(innerC, &outer), kSuccess);
    ASSERT_EQ(ItemLocks::SetContentLocked(UIDRef(db, outer), true), kSuccess);
    for (UID u : {outer, inner, a, b, c}) {
        EXPECT_TRUE(ItemLocks::IsContentLocked(UIDRef(db, u))) << u;
        EXPECT_TRUE(ItemLocks::IsPositionOrAttributeLocked(UIDRef(db, u))) << u;
    }
    // `c` was never locked itself; the move is refused because of the group above it.
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, c)), {5, 5}), kItemLockedError);
    // One undo frees all five items. This also shows that the refused move left no undo step, and
    // the story's lock, set earlier, stays in place.
    ASSERT_EQ(db->Undo(), kSuccess); // the lock is one step
    for (UID u : {outer, inner, a, b, c}) EXPECT_FALSE(ItemLocks::IsContentLocked(UIDRef(db, u))) << u;

    // Position lockable and unlockable answers.
    ASSERT_EQ(LayoutCmds::SetPositionLocked(UIDList(UIDRef(db, a)), true), kSuccess);
    // Lists are built against the current `db`, so they are of no use after Reopen.
    auto list = [&](std::initializer_list<UID> uids) {
        UIDList l(db);
        for (UID u : uids) l.push_back(u);
        return l;
    };
    // Each answer asks whether at least one page item in the list qualifies. That is why the mixed
    // list {a, b} is both lockable and unlockable, while an empty list and a story are neither.
    struct Case {
        const char* name;
        UIDList items;
        bool lockable, unlockable;
    } cases[] = {
        {"empty", list({}), false, false},
        {"free", list({b}), true, false},
        {"position-locked", list({a}), false, true},
        {"both", list({a, b}), true, true},
        {"a story is no page item", list({story}), false, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(ItemLocks::IsPositionLockable(k.items), k.lockable) << k.name;
        EXPECT_EQ(ItemLocks::IsPositionUnlockable(k.items), k.unlockable) << k.name;
    }

    // The story's lock is saved; unlocking lets edits through again.
    ASSERT_NE(Reopen(), nullptr);
    storyRef = UIDRef(db, story);
    EXPECT_TRUE(ItemLocks::IsContentLocked(UIDRef(db, f1)));
    // Unlocking through the first frame lifts the lock that was set through the second.
    ASSERT_EQ(ItemLocks::SetContentLocked(UIDRef(db, f1), false), kSuccess);
    EXPECT_FALSE(ItemLocks::IsContentLocked(UIDRef(db, f2)));
    EXPECT_EQ(TextCmds::InsertText(storyRef, 0, L"x"), kSuccess);
}

// Both versions are simulated by patching the number in bytes serialized just now, so no stored
// sample files are needed.
TEST_F(ItemKindsTest, FilesOfThePreviousFormatOpenAndNewerOnesAreRefused)
{
    fs::path file = Dir() / "v.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    std::vector<uint8_t> bytes = DocumentFile::Serialize(db);
    // Each call patches its own copy, so `bytes` keeps the real version number.
    auto withVersion = [&](uint32_t v) {
        std::vector<uint8_t> b = bytes;
        // The version occupies bytes 8 to 11, lowest byte first: 0x0102 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    std::wstring error;
    ErrorCode code = kSuccess;
    // The wide message is narrowed character by character, which is good enough for plain ASCII
    // text in a failure report.
    EXPECT_NE(DocumentFile::Deserialize(withVersion(1), error, code), nullptr) << std::string(error.begin(), error.end());
    // Counting from kFormatVersion keeps this case one ahead of the reader when the format number
    // is raised.
    EXPECT_EQ(DocumentFile::Deserialize(withVersion(DocumentFile::kFormatVersion + 1), error, code), nullptr);
    // The code, not just the null result, tells a file that is too new from one that is damaged.
    EXPECT_EQ(code, kNewerDocumentVersionError);
}

namespace {

// The IDs go into the process-wide object model, so they must differ from those used by the
// program and by other tests in the same binary.
constexpr InterfaceID IID_ISELECTIONTESTSUITE{0xF7B01};

class ISelectionTestSuite : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISELECTIONTESTSUITE;
    virtual size_t CountSelected() const = 0;
};

class SelectionTestSuite : public CPMUnknown<ISelectionTestSuite> {
public:
    using CPMUnknown::CPMUnknown;
    // Reads the global selection instead of its own boss, so the count follows whichever document
    // is in front.
    size_t CountSelected() const override { return LayoutSelection::Get()->SelectedItems().size(); }
};

} // namespace

TEST_F(ItemKindsTest, LayoutSelectionIsSetObservedAndCarriesPlugInSuites)
{
    LayoutSelection* sel = LayoutSelection::Get();
    ASSERT_NE(sel, nullptr);
    // The suite's registration lasts as long as the process: the selection has no suite
    // before the first one.
    static bool registered = [sel] {
        // Runs before the add-in is registered, and a repeated run in the same process skips the
        // whole lambda, since the registration is still there.
        EXPECT_FALSE(sel->QuerySuite<ISelectionTestSuite>());
        ObjectModel& om = GetObjectModel();
        // Registration reports errors as text, so an empty string means success. The deleter
        // undoes the factory's casts in reverse, from IPMUnknown to the interface and then to the
        // class, so that the pointer deleted is the one allocated.
        EXPECT_EQ(om.RegisterImplementation({ImplementationID(0xF7B02),
                                             [](HostObject* b) -> IPMUnknown* { return static_cast<ISelectionTestSuite*>(new SelectionTestSuite(b)); },
                                             [](IPMUnknown* p) { delete static_cast<SelectionTestSuite*>(static_cast<ISelectionTestSuite*>(p)); },
                                             nullptr, nullptr, PluginID()}),
                  "");
        // An add-in puts the suite on the existing selection boss; no class of its own is needed.
        EXPECT_EQ(om.RegisterAddIn({kLayoutSelectionBoss, {{IID_ISELECTIONTESTSUITE, ImplementationID(0xF7B02)}}}), "");
        return true;
    }();
    (void)registered;

    struct Obs : CObserver {
        Obs() : CObserver(nullptr) {}
        void Update(ClassID c, Subject*, InterfaceID protocol, void*) override
        {
            // Counting just this message under this protocol keeps other notices out of the totals
            // checked below.
            if (c == kLayoutSelectionChangedMsg && protocol == IID_ILAYOUTSELECTION) ++count;
        }
        int count = 0;
    } obs;
    sel->GetSubject()->AttachObserver(&obs, IID_ILAYOUTSELECTION, IID_IOBSERVER);

    UID a = NewItem(kSplineItemBoss, {10, 10, 50, 50}), b = NewItem(kSplineItemBoss, {60, 10, 90, 50});
    UID story = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &story), kSuccess);
    // `b` is listed twice on purpose. The selection keeps the first occurrence and the given
    // order, so b, a, b becomes b, a.
    UIDList ba(db);
    ba.push_back(b);
    ba.push_back(a);
    ba.push_back(b);
    ASSERT_TRUE(sel->Select(ba));
    EXPECT_EQ(sel->SelectedItems().UIDs(), (std::vector<UID>{b, a}));
    EXPECT_EQ(obs.count, 1);
    ASSERT_TRUE(sel->Select(ba)); // no change, no notice
    EXPECT_EQ(obs.count, 1);
    InterfacePtr<ISelectionTestSuite> suite = sel->QuerySuite<ISelectionTestSuite>();
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->CountSelected(), 2u);

    // Refused: a story, an item of another document; the selection stays.
    EXPECT_FALSE(sel->Select(UIDList(UIDRef(db, story))));
    // Creating a document brings it to the front, which changes what the selection refers to.
    UIDRef second = session->NewDocument();
    UID elsewhere = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(second.db, GetDocument(second.db)->Spreads()[0]), kSplineItemBoss, {0, 0, 10, 10},
                                      ItemShape::kRectangle, &elsewhere),
              kSuccess);
    EXPECT_TRUE(sel->SelectedItems().empty()); // the new front document has its own
    // Bringing the first document back also brings back its selection of two items, which the
    // refused calls must leave alone.
    session->SetFrontDocument(db);
    EXPECT_FALSE(sel->Select(UIDList(UIDRef(second.db, elsewhere))));
    EXPECT_EQ(sel->SelectedItems().size(), 2u);

    // Deleted items leave it; deselecting empties it.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, b))), kSuccess);
    EXPECT_EQ(sel->SelectedItems().UIDs(), (std::vector<UID>{a}));
    sel->Deselect();
    EXPECT_TRUE(sel->SelectedItems().empty());
    // After the first Select, the document switches, the refused calls, the deletion and Deselect
    // add one notice in total.
    EXPECT_EQ(obs.count, 2);
    // `obs` is a local object, so it has to be detached before it goes out of scope.
    sel->GetSubject()->DetachObserver(&obs, IID_ILAYOUTSELECTION, IID_IOBSERVER);
}
