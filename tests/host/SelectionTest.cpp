// The active context's selection manager: layout and text selection in one manager, the
// suites plug-ins add to the selection classes, observers of changes and attribute
// changes, the action context's view of it, and the links panel's selection.
#include "app/FrontLayout.h"
#include "app/ScrapSuite.h"
#include "app/Session.h"
#include "core/Database.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "model/TextSelection.h"
#include "output/Place.h"
#include "output/Scrap.h"
#include "ui/ActionComponent.h"
#include "ui/LinksPanelSelection.h"
#include "ui/SelectionManager.h"

#include "TempHome.h"
#include "plugin/UiTestSelectionSuite.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

using namespace host;

// A named namespace: the test files share unity batches.
namespace selectiontest {

namespace fs = std::filesystem;

// Made-up IDs for this test's interfaces; the implementations registered below use 0xF7C11 to
// 0xF7C14.
constexpr InterfaceID IID_ITESTTEXTSUITE{0xF7C01}, IID_ITESTLAYOUTSUITE{0xF7C02};

class ITestTextSuite : public IPMUnknown {
public:
    // Lets templated queries such as QuerySuite<ITestTextSuite>() find the interface ID from the
    // type alone.
    static constexpr InterfaceID kDefaultIID = IID_ITESTTEXTSUITE;
    virtual std::wstring Text() const = 0;
};

// Holds no state: each call reads the manager afresh, so one suite object answers for whatever
// text is selected at that moment.
class TestTextSuite : public CPMUnknown<ITestTextSuite> {
public:
    using CPMUnknown::CPMUnknown;
    std::wstring Text() const override
    {
        // Expects a text selection to exist, so the tests call it after selecting text.
        SelectionManager* m = SelectionManager::Get();
        Story* s = m->TextStory().db->Get<Story>(m->TextStory().uid);
        // WideText takes a start and a length. For the range 6 to 15 that is 6 and 9, which gives
        // "selection".
        return s->WideText(m->TextStart(), m->TextEnd() - m->TextStart());
    }
};

class ITestLayoutSuite : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITESTLAYOUTSUITE;
    virtual size_t Count() const = 0;
};

class TestLayoutSuite : public CPMUnknown<ITestLayoutSuite> {
public:
    using CPMUnknown::CPMUnknown;
    size_t Count() const override { return SelectionManager::Get()->SelectedItems().size(); }
};

// One concrete suite on each concrete selection class, answering what its target holds.
constexpr InterfaceID IID_ITESTCONCRETESUITE{0xF7C03};

class ITestConcreteSuite : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITESTCONCRETESUITE;
    virtual std::wstring Describe() const = 0;
};

class TestConcreteLayoutSuite : public CPMUnknown<ITestConcreteSuite> {
public:
    using CPMUnknown::CPMUnknown;
    std::wstring Describe() const override
    {
        // Asks the object this suite sits on for its layout target. The suite is added to the
        // class that carries the target, so no global lookup is needed.
        InterfacePtr<ILayoutTarget> target(static_cast<const IPMUnknown*>(this), IID_ILAYOUTTARGET);
        return L"items:" + std::to_wstring(target ? target->GetItems().size() : 0);
    }
};

class TestConcreteTextSuite : public CPMUnknown<ITestConcreteSuite> {
public:
    using CPMUnknown::CPMUnknown;
    std::wstring Describe() const override
    {
        InterfacePtr<ITextTarget> target(static_cast<const IPMUnknown*>(this), IID_ITEXTTARGET);
        // Validity comes first: with no text selected in the front document there is no story to
        // look up.
        if (!target || !target->IsValid()) return L"text:none";
        Story* s = target->GetStory().db->Get<Story>(target->GetStory().uid);
        return L"text:" + s->WideText(target->Start(), target->End() - target->Start());
    }
};

// Both directions cast through ITestConcreteSuite, so the IPMUnknown pointer given out at creation
// is turned back into the same Impl before it is deleted.
template <class Impl>
ImplementationEntry ConcreteSuiteEntry(uint32_t id)
{
    return {ImplementationID(id), [](HostObject* b) -> IPMUnknown* { return static_cast<ITestConcreteSuite*>(new Impl(b)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<ITestConcreteSuite*>(p)); }, nullptr, nullptr,
            PluginID()};
}

// Adds the test suites to the host's own selection classes by add-in, without defining new
// classes. The static flags make each block run once per process, since SetUp calls this for every
// test.
void RegisterSuites()
{
    static bool concrete = [] {
        ObjectModel& om = GetObjectModel();
        EXPECT_EQ(om.RegisterImplementation(ConcreteSuiteEntry<TestConcreteLayoutSuite>(0xF7C13)), "");
        EXPECT_EQ(om.RegisterImplementation(ConcreteSuiteEntry<TestConcreteTextSuite>(0xF7C14)), "");
        // Concrete suites go on the classes that carry a target; ITestLayoutSuite below goes on
        // the abstract kLayoutSelectionBoss instead. The text class takes both kinds of suite.
        EXPECT_EQ(om.RegisterAddIn({kLayoutTargetSelectionBoss, {{IID_ITESTCONCRETESUITE, ImplementationID(0xF7C13)}}}), "");
        EXPECT_EQ(om.RegisterAddIn({kTextSelectionBoss, {{IID_ITESTCONCRETESUITE, ImplementationID(0xF7C14)}}}), "");
        return true;
    }();
    (void)concrete;
    static bool done = [] {
        ObjectModel& om = GetObjectModel();
        EXPECT_EQ(om.RegisterImplementation({ImplementationID(0xF7C11),
                                             [](HostObject* b) -> IPMUnknown* { return static_cast<ITestTextSuite*>(new TestTextSuite(b)); },
                                             [](IPMUnknown* p) { delete static_cast<TestTextSuite*>(static_cast<ITestTextSuite*>(p)); },
                                             nullptr, nullptr, PluginID()}),
                  "");
        EXPECT_EQ(om.RegisterImplementation({ImplementationID(0xF7C12),
                                             [](HostObject* b) -> IPMUnknown* { return static_cast<ITestLayoutSuite*>(new TestLayoutSuite(b)); },
                                             [](IPMUnknown* p) { delete static_cast<TestLayoutSuite*>(static_cast<ITestLayoutSuite*>(p)); },
                                             nullptr, nullptr, PluginID()}),
                  "");
        EXPECT_EQ(om.RegisterAddIn({kTextSelectionBoss, {{IID_ITESTTEXTSUITE, ImplementationID(0xF7C11)}}}), "");
        EXPECT_EQ(om.RegisterAddIn({kLayoutSelectionBoss, {{IID_ITESTLAYOUTSUITE, ImplementationID(0xF7C12)}}}), "");
        return true;
    }();
    (void)done;
}

// Records what it hears: "changed", or "attr:" with T and L for the test suites affected.
class Recorder : public ActiveSelectionObserver {
public:
    void HandleSelectionChanged(const SelectionMessage& m) override
    {
        // A change of selection names no suites; those are listed for attribute changes alone.
        EXPECT_TRUE(m.AffectedSuites().empty());
        heard.push_back("changed");
    }
    void HandleSelectionAttributeChanged(const SelectionMessage& m) override
    {
        // Gives "attr:T", "attr:L", "attr:TL" with both suites, or bare "attr:" with neither, so
        // an unexpected suite shows up in the comparison.
        heard.push_back(std::string("attr:") + (m.WasSuiteAffected(IID_ITESTTEXTSUITE) ? "T" : "") +
                        (m.WasSuiteAffected(IID_ITESTLAYOUTSUITE) ? "L" : ""));
    }
    // Returns the record and empties it in one step, so each check sees what was heard since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
};

// Gives each test a fresh home, session and front document with one spread to draw on, and a
// recorder attached to the manager.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ImageMagick is initialised once per process, before a test writes an image. The comma
        // expression only supplies a value for the static.
        static bool magick = (Magick::InitializeMagick(nullptr), true);
        (void)magick;
        RegisterSuites();
        // The home comes before the session, so the session never starts against the real profile.
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        doc = session->NewDocument();
        db = doc.db;
        spread = GetDocument(db)->Spreads()[0];
        manager = SelectionManager::Get();
        ASSERT_NE(manager, nullptr);
        // The text selection is process-wide: start from none, whatever an earlier test selected.
        TextSelection::Get().Deselect();
        // Attached last, so the set-up itself is not recorded.
        manager->AttachObserver(&recorder);
    }
    void TearDown() override
    {
        // Detaching comes before the session ends, while the manager can still be used. One test
        // has already detached the recorder by then, so a second detach must do no harm.
        manager->DetachObserver(&recorder);
        // The session saves its workspace at shut-down, so the temporary home has to outlive it.
        session.reset();
        home.reset();
    }
    // Makes the item on the first spread of the fixture's document. Failure is recorded without
    // ending the test, and the invalid UID is returned.
    UID NewItem(PMRect r, ItemShape shape = ItemShape::kRectangle)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, r, shape, &uid), kSuccess);
        return uid;
    }
    // Runs two commands on the fixture's document, so tests that count messages empty the recorder
    // afterwards or expect none from it.
    UIDRef NewStory(const std::wstring& text)
    {
        UID story = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &story), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
        return UIDRef(db, story);
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    UID spread = kInvalidUID;
    SelectionManager* manager = nullptr;
    Recorder recorder;
};

// The abstract side reaches the concrete suites of what is selected: the layout target's,
// then the text target's (an abstract suite walks them last first).
TEST_F(SelectionTest, ConcreteSuitesFollowTheTargetsInOrder)
{
    LayoutSelection* layout = LayoutSelection::Get();
    // Queries again on each call, so the result follows the targets as they are then.
    auto describe = [&] {
        std::vector<std::wstring> out;
        for (const auto& suite : layout->QueryConcreteSuites<ITestConcreteSuite>()) out.push_back(suite->Describe());
        return out;
    };
    const UID a = NewItem({0, 0, 50, 50});
    const UIDRef story = NewStory(L"Hello selection");
    EXPECT_TRUE(describe().empty());

    // "Hello " is six characters long, so 6 to 15 is exactly "selection".
    ASSERT_TRUE(TextSelection::Get().Select(story, 6, 15));
    EXPECT_EQ(describe(), std::vector<std::wstring>{L"text:selection"});
    // Kept through the rest of the test, to show that one target object follows the selection
    // instead of holding a snapshot.
    InterfacePtr<ITextTarget> target(layout->GetConcreteSelection(kTextSelectionBoss), IID_ITEXTTARGET);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetStory(), story);

    // Both kinds at once (the headless layout selection does not end the text selection).
    ASSERT_TRUE(layout->Select(UIDList(UIDRef(db, a))));
    EXPECT_EQ(describe(), (std::vector<std::wstring>{L"items:1", L"text:selection"}));

    // A text selection in a document that is not in front is no target.
    const UIDRef second = session->NewDocument();
    // The new document came to the front by being created. The target turns invalid although the
    // text selection itself was not touched.
    EXPECT_FALSE(target->IsValid());
    EXPECT_TRUE(describe().empty()) << "the second document has nothing selected";
    // Puts the first document in front again; its layout selection is still there for the check
    // below.
    ASSERT_EQ(session->CloseDocument(second.db), kSuccess);

    TextSelection::Get().Deselect();
    EXPECT_FALSE(target->IsValid());
    // Without a selection the start reads 0, not the 6 it had before.
    EXPECT_EQ(target->Start(), 0);
    EXPECT_EQ(describe(), std::vector<std::wstring>{L"items:1"});
    // A class that is not one of the selection's concrete classes gives null.
    EXPECT_EQ(layout->GetConcreteSelection(kDocBoss), nullptr);
    layout->Deselect();
}

// Adding to the selection keeps what was selected; the bounding box covers every item;
// the scrap suite copies the selection and pastes it centred on the page in view.
TEST_F(SelectionTest, AddingBoundsAndTheScrapSuite)
{
    LayoutSelection* layout = LayoutSelection::Get();
    const UID a = NewItem({10, 20, 50, 60}), b = NewItem({100, 40, 130, 90});
    // With nothing selected the bounds are empty and copying is refused.
    EXPECT_TRUE(layout->Bounds().IsEmpty());
    EXPECT_FALSE(ScrapSuite::CanCopy());
    EXPECT_EQ(ScrapSuite::Copy(), kFailure);
    ASSERT_TRUE(layout->Select(UIDList(UIDRef(db, b))));
    // Lists a and then b, although b is already selected. The result keeps b in first place and
    // appends a.
    UIDList more(UIDRef(db, a));
    more.push_back(b);
    ASSERT_TRUE(layout->Add(more));
    EXPECT_EQ(layout->SelectedItems().UIDs(), (std::vector<UID>{b, a})) << "b once, first";
    // The spread is a valid UID of the same document, but a refused Add leaves the two items
    // selected.
    EXPECT_FALSE(layout->Add(UIDList(UIDRef(db, spread)))) << "not a page item";
    EXPECT_EQ(layout->SelectedItems().size(), 2u);
    // Smallest left and top, 10 and 20, both from a; largest right and bottom, 130 and 90, both
    // from b.
    EXPECT_EQ(layout->Bounds(), (PMRect{10, 20, 130, 90}));

    // The scrap is reached without a session object and may hold something from before, so it is
    // emptied to make the CanPaste check meaningful.
    Scrap::Clear();
    EXPECT_FALSE(ScrapSuite::CanPaste());
    ASSERT_TRUE(ScrapSuite::CanCopy());
    ASSERT_EQ(ScrapSuite::Copy(), kSuccess);
    ASSERT_TRUE(ScrapSuite::CanPaste());
    const UIDRef page = FrontLayout::CurrentPage();
    ASSERT_FALSE(page.IsNull());
    // Taken just before the paste: the two copies and their move to the centre must together cost
    // one undo step.
    const int32_t steps = db->CountUndoSteps();
    UIDList pasted;
    ASSERT_EQ(ScrapSuite::PasteIntoFrontView(&pasted), kSuccess);
    EXPECT_EQ(db->CountUndoSteps(), steps + 1);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(layout->SelectedItems().UIDs(), pasted.UIDs()) << "the copies are selected";
    // The copies are now the selection, so these are their bounds. They are compared with the
    // centre of the page, not of the whole spread.
    const PMPoint centre = layout->Bounds().Center(), pageCentre = Geometry::SpreadBounds(db, page.uid).Center();
    EXPECT_NEAR(centre.x, pageCentre.x, 1e-9);
    EXPECT_NEAR(centre.y, pageCentre.y, 1e-9);
    // 130 - 10 = 120, as for the originals: the copies were moved together, not centred one by
    // one.
    EXPECT_DOUBLE_EQ(layout->Bounds().Width(), 120);
    EXPECT_NE(db->Get<PageItem>(a), nullptr) << "the originals stay";
    // Leaves no scrap behind for later tests.
    Scrap::Clear();
    layout->Deselect();
}

TEST_F(SelectionTest, LayoutAndTextSelectionTakeTurnsWithTheirSuitesAndObservers)
{
    const UID a = NewItem({0, 0, 50, 50}), b = NewItem({60, 0, 90, 50});
    const UIDRef story = NewStory(L"Hello selection");
    // Drops whatever creating the items and the story caused, so the checks below start from an
    // empty record.
    recorder.Take();

    // Nothing selected: the layout class's suites answer, the text class's do not.
    EXPECT_TRUE(manager->IsEmpty());
    EXPECT_TRUE(manager->QuerySuite<ITestLayoutSuite>());
    EXPECT_FALSE(manager->QuerySuite<ITestTextSuite>());

    // Put in against creation order, so the check below proves that the order of selection is
    // kept.
    UIDList items(db);
    items.push_back(b);
    items.push_back(a);
    ASSERT_TRUE(manager->SelectItems(items));
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"changed"});
    EXPECT_EQ(manager->SelectedItems().UIDs(), (std::vector<UID>{b, a}));
    ASSERT_TRUE(manager->QuerySuite<ITestLayoutSuite>());
    EXPECT_EQ(manager->QuerySuite<ITestLayoutSuite>()->Count(), 2u);

    // Selecting text ends the layout selection: one change, the text suite instead.
    ASSERT_TRUE(manager->SelectText(story, 6, 15));
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"changed"});
    EXPECT_TRUE(manager->HasTextSelection());
    EXPECT_TRUE(manager->SelectedItems().empty());
    EXPECT_TRUE(LayoutSelection::Get()->SelectedItems().empty());
    EXPECT_FALSE(manager->QuerySuite<ITestLayoutSuite>());
    ASSERT_TRUE(manager->QuerySuite<ITestTextSuite>());
    EXPECT_EQ(manager->QuerySuite<ITestTextSuite>()->Text(), L"selection");
    // Selecting the same range again succeeds, yet observers hear nothing.
    ASSERT_TRUE(manager->SelectText(story, 6, 15)); // the same range: no change
    EXPECT_TRUE(recorder.Take().empty());

    // A command on the front document while text is selected: an attribute change that
    // names the text suite only. Text inserted before the range also moves it.
    ASSERT_EQ(TextCmds::InsertText(story, 15, L"!"), kSuccess);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"attr:T"});
    // One character before the range moves it to 7 to 16. Observers hear of the move first, then
    // of the attribute change, and the selected text stays the same.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L">"), kSuccess);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"changed", "attr:T"}));
    EXPECT_EQ(manager->QuerySuite<ITestTextSuite>()->Text(), L"selection");
    const UIDRef other = NewStory(L"elsewhere"); // another story: not the selection's
    EXPECT_TRUE(recorder.Take().empty());

    // Back to items: the layout suite is the one affected by a command.
    ASSERT_TRUE(manager->SelectItems(UIDList(UIDRef(db, a))));
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"changed"});
    EXPECT_FALSE(manager->HasTextSelection());
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, a)), {5, 5}), kSuccess);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"attr:L"});
    // Item b and the other story belong to the front document but are not selected, so neither
    // command is reported.
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, b)), {5, 5}), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(other, 0, L"x"), kSuccess);
    EXPECT_TRUE(recorder.Take().empty());

    // Deselecting all: one change; then commands report no attribute change.
    manager->DeselectAll();
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"changed"});
    // Nothing is left to deselect, so this adds no second "changed"; the move after it is silent
    // as well.
    manager->DeselectAll();
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, a)), {5, 5}), kSuccess);
    EXPECT_TRUE(recorder.Take().empty());

    // A detached observer hears nothing.
    manager->DetachObserver(&recorder);
    ASSERT_TRUE(manager->SelectItems(UIDList(UIDRef(db, b))));
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(SelectionTest, RefusedSelectionsChangeNothing)
{
    const UID a = NewItem({0, 0, 50, 50});
    const UIDRef story = NewStory(L"abc");
    ASSERT_TRUE(manager->SelectItems(UIDList(UIDRef(db, a))));
    recorder.Take();

    // The new document goes to the front, so the first has to be put back before the cases run;
    // the second Take drops what that switching caused.
    UIDRef other = session->NewDocument();
    UID otherStory = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(other.db, &otherStory), kSuccess);
    session->SetFrontDocument(db);
    recorder.Take();

    struct Case {
        const char* what;
        UIDRef story;
        int32_t start, end;
    };
    // Each case breaks one condition. In "abc" the end may be 3 at most, so 4 is too far. The last
    // two use the empty range 0 to 0, which leaves the story itself as the reason for refusal.
    const Case cases[] = {
        {"past the end", story, 2, 4},
        {"reversed", story, 2, 1},
        {"negative", story, -1, 1},
        {"another document's story", UIDRef(other.db, otherStory), 0, 0},
        {"a page item as story", UIDRef(db, a), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(manager->SelectText(c.story, c.start, c.end));
    }
    // A story is not a page item, even though it lives in the right document.
    EXPECT_FALSE(manager->SelectItems(UIDList(story)));
    // The earlier item is still selected: a refused call does not clear the selection first.
    EXPECT_EQ(manager->SelectedItems().UIDs(), std::vector<UID>{a});
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(SelectionTest, TheSelectionFollowsTheFrontDocument)
{
    const UIDRef story = NewStory(L"first");
    ASSERT_TRUE(manager->SelectText(story, 0, 5));
    recorder.Take();

    // Another document in front: a change on the next refresh, and its own (empty)
    // selection; its commands are the ones followed.
    UIDRef second = session->NewDocument();
    manager->Refresh();
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"changed"});
    // The change of document is reported once; a second refresh finds nothing new.
    manager->Refresh();
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(manager->GetContextDocument(), second);
    EXPECT_FALSE(manager->HasTextSelection());
    EXPECT_FALSE(manager->QuerySuite<ITestTextSuite>());
    // The edit is not reported, but the stored range of the document behind still takes it in, as
    // the check after the switch back shows.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"x"), kSuccess); // not the front document
    EXPECT_TRUE(recorder.Take().empty());

    // The action context is a view of the active context.
    ActionContext front(second, UIDRef()), back(doc, UIDRef());
    EXPECT_EQ(front.GetContextSelection(), manager);
    EXPECT_EQ(back.GetContextSelection(), nullptr);

    // Back to the first: its text selection is there again.
    session->SetFrontDocument(db);
    manager->Refresh();
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"changed"});
    EXPECT_TRUE(manager->HasTextSelection());
    // An insertion right at the start of the range becomes part of it: 0 to 5 grows to 0 to 6. Had
    // the start moved along, the text would still read "first".
    EXPECT_EQ(manager->QuerySuite<ITestTextSuite>()->Text(), L"xfirst"); // moved with the edit

    // Without a front document no suite answers.
    ASSERT_EQ(session->CloseDocument(second.db), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    manager->Refresh();
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"changed"});
    EXPECT_TRUE(manager->IsEmpty());
    EXPECT_FALSE(manager->QuerySuite<ITestLayoutSuite>());
    // With no front document even an empty list is refused.
    EXPECT_FALSE(manager->SelectItems(UIDList()));
}

TEST_F(SelectionTest, LinksPanelSelectionGivesTheFramesOfTheSelectedLinks)
{
    // A small real picture is enough; the file must exist on disk before it can be placed.
    Magick::Image image(Magick::Geometry(4, 4), Magick::Color("red"));
    const fs::path file = fs::path(home->Path().string()) / "red.png";
    image.write(file.string());
    const UID first = NewItem({0, 0, 40, 40}, ItemShape::kGraphicFrame), second = NewItem({50, 0, 90, 40}, ItemShape::kGraphicFrame);
    UID content1 = kInvalidUID, content2 = kInvalidUID;
    // The same file is placed twice, yet each content item gets a link of its own, so the two
    // links can be told apart by their frames.
    ASSERT_EQ(Place::PlaceFileInFrame(db, file, first, &content1), kSuccess);
    ASSERT_EQ(Place::PlaceFileInFrame(db, file, second, &content2), kSuccess);
    const std::vector<UID> link1 = Links::LinksOf(db, content1), link2 = Links::LinksOf(db, content2);
    // These must hold before element 0 of either list is read.
    ASSERT_EQ(link1.size(), 1u);
    ASSERT_EQ(link2.size(), 1u);

    EXPECT_TRUE(LinksPanelSelection::SelectedLinks().empty());
    // The second link goes in first, so the result also shows that the order of selection is kept.
    UIDList links(db);
    links.push_back(link2[0]);
    links.push_back(link1[0]);
    ASSERT_TRUE(LinksPanelSelection::Select(links));
    std::vector<UID> frames;
    // The link leads to the frame the file was placed into, not to the placed content inside it.
    for (UID l : LinksPanelSelection::SelectedLinks()) frames.push_back(LinksPanelSelection::FrameOfLink(UIDRef(db, l)).uid);
    EXPECT_EQ(frames, (std::vector<UID>{second, first}));

    // Not a link: refused, the selection stays; another document has its own.
    EXPECT_FALSE(LinksPanelSelection::Select(UIDList(UIDRef(db, first))));
    // Still both links: a refused Select keeps what was there.
    EXPECT_EQ(LinksPanelSelection::SelectedLinks().size(), 2u);
    EXPECT_TRUE(LinksPanelSelection::FrameOfLink(UIDRef(db, first)).IsNull());
    // The panel's selection belongs to the front document, so it is empty here and comes back with
    // the switch below.
    session->NewDocument();
    EXPECT_TRUE(LinksPanelSelection::SelectedLinks().empty());
    session->SetFrontDocument(db);
    EXPECT_EQ(LinksPanelSelection::SelectedLinks().size(), 2u);
}


// A real plug-in (the UI test plug-in, loaded with dlopen) adds its suite to both selection
// classes and attaches its observer at start-up.
TEST_F(SelectionTest, PlugInSuiteAndObserverFollowTheSelection)
{
    // The log lies in the temporary home and its path is set before the plug-in loads, so it can
    // catch lines from loading onwards.
    const std::string log = (home->Path() / "plugin.log").string();
    ::setenv("TERN_HOST_TEST_LOG", log.c_str(), 1);
    std::string error;
    ASSERT_TRUE(session->LoadPlugIn(std::string(TERN_TEST_PLUGINS) + "/ui/HostTestUI.so", error)) << error;
    // Has to follow the load, because the plug-in attaches its observer at start-up.
    session->Startup();

    // The plug-in's interface, found on the selection by its ID.
    auto describe = [&] {
        // The suite is looked up anew on each call, since the layout and the text class each
        // supply their own. "none" would mean that neither has it.
        InterfacePtr<IUiTestSelectionSuite> suite = manager->QuerySuite<IUiTestSelectionSuite>();
        return suite ? suite->Describe() : std::string("none");
    };
    const UID a = NewItem({0, 0, 50, 50});
    const UIDRef story = NewStory(L"plug-in text");
    // With nothing selected the layout side answers, with a count of zero.
    EXPECT_EQ(describe(), "items:0");
    ASSERT_TRUE(manager->SelectItems(UIDList(UIDRef(db, a))));
    EXPECT_EQ(describe(), "items:1");
    ASSERT_TRUE(manager->SelectText(story, 0, 7));
    EXPECT_EQ(describe(), "text:0-7");
    // Position 12 is the end of the story, outside the selected 0 to 7. An edit anywhere in the
    // selected story counts as an attribute change, and the range does not move.
    ASSERT_EQ(TextCmds::InsertText(story, 12, L"."), kSuccess);
    // Ends the session while the log variable is still set and before the log is read. TearDown
    // destroys the session object later.
    session->Finish();
    ::unsetenv("TERN_HOST_TEST_LOG");

    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    std::vector<std::string> heard;
    // Keeps the observer's lines alone; the plug-in may log other events to the same file.
    for (std::string line; std::getline(text, line);)
        if (line.rfind("ui:selection:", 0) == 0) heard.push_back(line);
    // The two changes are the item and the text selection; the attributes line is the insertion.
    // Making the item and the story with nothing selected adds no line.
    EXPECT_EQ(heard, (std::vector<std::string>{"ui:selection:changed", "ui:selection:changed",
                                               "ui:selection:attributes"}));
}

} // namespace selectiontest
