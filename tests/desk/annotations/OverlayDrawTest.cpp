// TernDesk's draw-event handler on documents with TernCore's layer holders, drawn into the
// host's recording port: nothing for print or PDF output, the order of the end-of-spread
// overlays, master regions (shown once, kept between draws until the document changes)
// and the red frame of pages whose EI is in use; the classes the shell registers.
#include "DeskSession.h"
#include "ImageCompare.h"
#include "TestOutput.h"
#include "LxDrawEvtHandler.h"
#include "OvDrawIDs.h"
#include "TernMasterRegions.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"

#include "TernIDs.h"
#include "app/Signals.h"
#include "core/Database.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "document/OvKdPageData.h"
#include "model/Layout.h"
#include "ui/DrawEvents.h"
#include "ui/LayoutView.h"
#include "ui/RecordingPort.h"
#include "ui/TextAdornments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace overlaydrawtest {

using Lines = std::vector<std::string>;

// The index of the first line that starts with `prefix`; -1 when none.
int IndexOf(const Lines& lines, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // starts-with test that does not scan the rest.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    // The tests read -1 as "not drawn". It is also smaller than any real index, so an order check
    // needs a presence check before it.
    return -1;
}

// The start of the recorded fill of a rectangle at (x, y).
std::string RectAt(double x, double y)
{
    // %g drops trailing zeros and keeps six significant digits, so (300, 10) gives "rectfill 300
    // 10 ". The closing space stops a y of 10 from also matching 100; width and height are left
    // open.
    char text[64];
    std::snprintf(text, sizeof text, "rectfill %g %g ", x, y);
    return text;
}

// Counts by the same starts-with rule as IndexOf. It is used where a shape could be recorded
// twice, which a first index would not show.
int CountOf(const Lines& lines, const std::string& prefix)
{
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Each test gets its own session, a saved document with two spreads and a handler queried from a
// new boss object. The helpers put shapes into the spread's layers and send single draw events,
// and the tests then compare the recorded port lines as text.
class OverlayDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests pair pages[0] with spreads[0] and pages[1] with spreads[1]. They rely on the
        // two pages lying on separate spreads, which the spread count below supports.
        document = desk.NewSavedDocument(desk.home.Path() / "Docs" / "Draw.indd", 2);
        ASSERT_TRUE(document.IsValid());
        db = document.GetUIDRef().db;
        host::Document* doc = host::GetDocument(db);
        ASSERT_EQ(doc->Spreads().size(), 2u);
        ASSERT_FALSE(doc->MasterSpreads().empty());
        spreads = doc->Spreads();
        pages = doc->Pages();
        master = doc->MasterSpreads()[0];
        prefs = QuerySessionPreferences();
        ASSERT_TRUE(prefs);
        // All three switches start on, so a test turns off just the one it looks at and a missing
        // line cannot come from a setting left by the session.
        prefs->SetShowRedPage(true);
        prefs->SetShowAnnotLayer(true);
        prefs->SetShowAutotagLayer(true);
        // The boss is kept as a member because the tests query a second interface, the service
        // provider, from the same object that gives the handler.
        boss = host::GetObjectModel().CreateObject(tern::kLxDrawEHSrvcBoss);
        handler = host::QueryAs<host::IDrwEvtHandler>(boss.get());
        ASSERT_TRUE(handler);
    }
    TernAutotagLayer* AutotagLayer(host::UID spread) const
    {
        // A spread without this interface gives null instead of a crash here. The helpers below
        // use the result directly, so they need a spread or master spread that carries the layer
        // holders.
        host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
        return data ? data->GetLayer() : nullptr;
    }
    OvAnnotLayer* AnnotLayer(host::UID spread) const
    {
        host::InterfacePtr<IOvAnnotDataPersist> data(host::UIDRef(db, spread));
        return data ? data->GetLayer() : nullptr;
    }
    // Shapes are placed in spread coordinates while a page knows its own inner bounds. This maps
    // the page's rectangle into its spread, so tests can give positions as offsets from the page's
    // left and top.
    host::PMRect InSpread(host::UID page) const
    {
        return host::Geometry::InnerToSpread(db, page).Transform(db->Get<host::Page>(page)->InnerBounds());
    }
    TernAutotagRegionShape* AddRegion(host::UID spread, double x, double y, uint32_t id)
    {
        // The new region is handed to the layer and never deleted here. The returned pointer lets
        // a test change it afterwards, but such a change comes after the save below and needs a
        // save of its own to be stored.
        auto* region = new TernAutotagRegionShape(x, y, 50, 40);
        region->SetRegionId(id);
        region->SetSpreadId(spread);
        AutotagLayer(spread)->AddShape(region);
        // A non-fatal check, because the fatal ASSERT macros return without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(AutotagLayer(spread)->SaveToBlackBox());
        return region;
    }
    // Owner and spread are set before the note joins the layer, and the transaction lasts until
    // the function returns. Unlike AddRegion, no explicit save follows.
    OvAnnotTextShape* AddNote(host::UID spread, double x, double y)
    {
        host::DatabaseTransaction txn(db);
        auto* note = new OvAnnotTextShape(x, y, 50, 40);
        note->SetOwner(0, L"ana", L"");
        note->SetSpreadUID(spread);
        AnnotLayer(spread)->AddShape(note);
        return note;
    }
    // The defaults describe drawing on the screen: no flags, and a view port that is neither
    // printing nor PDF. For page messages `object` must be a page, for spread messages a spread.
    Lines Draw(int32_t message, host::UID object, uint32_t flags = 0, host::DrawViewPort viewPort = {})
    {
        // A new port for each call, so the returned lines belong to this one event and two draws
        // can be compared.
        host::RecordingPort port;
        host::DrawEventData data{host::UIDRef(db, object), &port, viewPort, flags, nullptr};
        EXPECT_FALSE(handler->HandleEvent(message, &data)) << "every message goes on";
        return port.Lines();
    }
    // Goes from the interface to the implementing class, whose message table and master region
    // counter the interface does not offer.
    const LxDrawEvtHandler& Handler() const { return *dynamic_cast<LxDrawEvtHandler*>(handler.get()); }
    // A page whose extra EI 21 is checked out (or not).
    void SetPageEi(host::UID page, bool inUse)
    {
        // Two records are needed: the document holds the state of EI 21, and the page refers to it
        // by number. Calling this again with another `inUse` replaces the state, which the red
        // frame test does case by case.
        document.SetEiInfo(21, 21, 0, inUse, false);
        OvKdPageData(host::UIDRef(db, page)).SetExtraEiId(21);
    }

    // Declared first and so destroyed last: the document, preferences, boss and handler below are
    // released while the session still exists.
    terntest::DeskSession desk;
    LxDocument document;
    host::Database* db = nullptr;
    std::vector<host::UID> spreads, pages;
    host::UID master = host::kInvalidUID;
    host::InterfacePtr<IOvLxPreferences> prefs;
    host::ObjRef<host::HostObject> boss;
    host::InterfacePtr<host::IDrwEvtHandler> handler;
};

TEST_F(OverlayDrawTest, RegisteredClassesAndMessages)
{
    host::InterfacePtr<host::IK2ServiceProvider> provider(boss.get(), host::IID_IK2SERVICEPROVIDER);
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetServiceIDs(), std::vector<host::ServiceID>{host::kDrawEventService});
    EXPECT_EQ(provider->GetName(), L"LxDrawEHSrvc");
    // The table is the host's 21 messages, in order, under their names.
    const auto& messages = Handler().Messages();
    // Stops the test on a different length, since the loop indexes both tables with the same i.
    ASSERT_EQ(messages.size(), host::kDrawMessages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].id, host::kDrawMessages[i]);
        EXPECT_STREQ(messages[i].name, host::DrawMessageName(messages[i].id));
    }
    // A dispatcher of the test's own starts without handlers, so what it reports after Register
    // comes from this handler alone, and after Unregister not one message may be left.
    host::DrawEventDispatcher dispatcher;
    handler->Register(&dispatcher);
    for (int32_t id : host::kDrawMessages)
        EXPECT_TRUE(dispatcher.HasHandlers(id)) << id;
    handler->Unregister(&dispatcher);
    for (int32_t id : host::kDrawMessages)
        EXPECT_FALSE(dispatcher.HasHandlers(id)) << id;

    // The adornments TernCore attaches, and the untagged band's provider.
    for (host::ClassID cls : {tern::kOvLxTagMarkAdornmentBoss, tern::kTernInsPointAdornmentBoss}) {
        host::ObjRef<host::HostObject> adornment = host::GetObjectModel().CreateObject(cls);
        EXPECT_TRUE(host::QueryAs<host::ITextAdornment>(adornment.get())) << cls.Get();
    }
    host::ObjRef<host::HostObject> band = host::GetObjectModel().CreateObject(tern::kTernGTAServiceProviderBoss);
    // The band's boss must have both sides: the provider that announces the service and, checked
    // last, the adornment interface that the service stands for.
    host::InterfacePtr<host::IK2ServiceProvider> bandProvider(band.get(), host::IID_IK2SERVICEPROVIDER);
    ASSERT_TRUE(bandProvider);
    EXPECT_EQ(bandProvider->GetServiceIDs(), std::vector<host::ServiceID>{host::kGlobalTextAdornmentService});
    EXPECT_TRUE(host::QueryAs<host::IGlobalTextAdornment>(band.get()));
}

TEST_F(OverlayDrawTest, NothingForPrintPdfOrFlag0x200)
{
    // Gives both end messages something to draw: a note and a region for the spread, an EI in use
    // for the page. Otherwise the empty results below would prove nothing.
    AddNote(spreads[0], 300, 10);
    AddRegion(spreads[0], 100, 10, 1);
    SetPageEi(pages[0], true);
    struct Case {
        const char* what;
        uint32_t flags;
        host::DrawViewPort viewPort;
    };
    // Each case sets one condition and leaves the other two clear, so each must suppress the
    // drawing without help from the others.
    for (const Case& c : {Case{"flag 0x200", 0x200, {}}, Case{"printing", 0, {true, false}},
                          Case{"PDF", 0, {false, true}}}) {
        EXPECT_TRUE(Draw(host::kEndSpreadMessage, spreads[0], c.flags, c.viewPort).empty()) << c.what;
        EXPECT_TRUE(Draw(host::kEndPageMessage, pages[0], c.flags, c.viewPort).empty()) << c.what;
    }
    // The same on screen draws both.
    EXPECT_FALSE(Draw(host::kEndSpreadMessage, spreads[0]).empty());
    // The control for the loop above: a handler that never drew would pass all the empty checks
    // but fail here.
    EXPECT_FALSE(Draw(host::kEndPageMessage, pages[0]).empty());
    // Any other message draws nothing.
    for (int32_t id : host::kDrawMessages) {
        if (id != host::kEndSpreadMessage && id != host::kEndPageMessage) {
            // The end-of-spread-page message is sent with a page as its object; the other messages
            // in this loop get the spread.
            EXPECT_TRUE(Draw(id, id == host::kEndSpreadPageMessage ? pages[0] : spreads[0]).empty()) << id;
        }
    }
}

TEST_F(OverlayDrawTest, EndSpreadDrawsAnnotationsThenMasterRegionsThenAutotagLayer)
{
    const host::PMRect page = InSpread(pages[1]);
    // The master page lies in its own spread with its own origin, so its rectangle is computed
    // separately from that of the page it is applied to.
    const host::PMRect masterPage = InSpread(db->Get<host::Page>(pages[1])->GetMasterPage());
    // Placed 200 right and 300 down from the master page's corner. The region must appear at the
    // same offset from the corner of the page that uses the master, which is where `masterRegion`
    // expects it.
    AddRegion(master, masterPage.left + 200, masterPage.top + 300, 7);
    AddRegion(spreads[1], page.left + 100, page.top + 10, 8);
    AddNote(spreads[1], page.left + 300, page.top + 10);
    // The three offsets (300, 10), (200, 300) and (100, 10) differ, so each prefix can match just
    // one of the shapes.
    const std::string note = RectAt(page.left + 300, page.top + 10),
                      masterRegion = RectAt(page.left + 200, page.top + 300), own = RectAt(page.left + 100, page.top + 10);

    Lines lines = Draw(host::kEndSpreadMessage, spreads[1]);
    // Presence comes first: a missing note has index -1 and would satisfy the "less than" checks
    // on its own.
    ASSERT_GE(IndexOf(lines, note), 0) << ::testing::PrintToString(lines);
    ASSERT_GE(IndexOf(lines, masterRegion), 0);
    ASSERT_GE(IndexOf(lines, own), 0);
    EXPECT_LT(IndexOf(lines, note), IndexOf(lines, masterRegion));
    EXPECT_LT(IndexOf(lines, masterRegion), IndexOf(lines, own));
    // The whole drawing sits between one save and one restore of the graphics state, so colours
    // and line widths set by the overlays do not leak into what is drawn next.
    EXPECT_EQ(lines.front(), "gsave");
    EXPECT_EQ(lines.back(), "grestore");

    // Each overlay follows its switch.
    prefs->SetShowAnnotLayer(false);
    lines = Draw(host::kEndSpreadMessage, spreads[1]);
    EXPECT_EQ(IndexOf(lines, note), -1);
    EXPECT_GE(IndexOf(lines, own), 0);
    prefs->SetShowAnnotLayer(true);
    // This one switch governs both the master regions and the spread's own regions. The note
    // switch is turned on again first, so the note shows that the two settings are independent.
    prefs->SetShowAutotagLayer(false);
    lines = Draw(host::kEndSpreadMessage, spreads[1]);
    EXPECT_GE(IndexOf(lines, note), 0);
    EXPECT_EQ(IndexOf(lines, masterRegion), -1);
    EXPECT_EQ(IndexOf(lines, own), -1);

    // A master region copied onto the page draws once, from the spread's own layer.
    prefs->SetShowAutotagLayer(true);
    host::UIDList list(db);
    list.push_back(pages[1]);
    // The result is the number of regions copied: the master holds one, and the list names one
    // page.
    ASSERT_EQ(TernCopyMasterRegions(list), 1);
    lines = Draw(host::kEndSpreadMessage, spreads[1]);
    // The copy has the same rectangle as the region it came from. If the master's region were
    // still drawn as well, two lines would match.
    EXPECT_EQ(CountOf(lines, masterRegion), 1) << ::testing::PrintToString(lines);
    // Before the copy this rectangle came ahead of `own`, as master regions are drawn first. Now
    // it follows, because the copy was added behind the region already in the layer.
    EXPECT_GT(IndexOf(lines, masterRegion), IndexOf(lines, own)) << "now the layer's last region";
}

TEST_F(OverlayDrawTest, MasterRegionsKeptUntilTheDocumentChanges)
{
    const host::PMRect page = InSpread(pages[0]);
    const host::PMRect masterPage = InSpread(db->Get<host::Page>(pages[0])->GetMasterPage());
    TernAutotagRegionShape* region = AddRegion(master, masterPage.left + 20, masterPage.top + 30, 3);
    const std::string before = RectAt(page.left + 20, page.top + 30);

    // Read after AddRegion, whose save is itself a change and must not be counted against the
    // drawing.
    const uint64_t changes = db->ChangeCount();
    // The first draw computes the master regions and the second must reuse them. Both show the
    // same picture, so the counter below is what tells them apart.
    EXPECT_GE(IndexOf(Draw(host::kEndSpreadMessage, spreads[0]), before), 0);
    EXPECT_GE(IndexOf(Draw(host::kEndSpreadMessage, spreads[0]), before), 0);
    EXPECT_EQ(db->ChangeCount(), changes) << "drawing changes nothing";
    EXPECT_EQ(Handler().MasterRegions().Computations(), 1u);

    // The master layer saved with the region moved: the spread shows it at its new place.
    region->SetPosition(masterPage.left + 120, masterPage.top + 30);
    // After this save the kept regions are out of date. The next draw has to compute again, moving
    // the rectangle from 20 to 120 right of the page's corner and the counter from 1 to 2.
    ASSERT_TRUE(AutotagLayer(master)->SaveToBlackBox());
    const Lines lines = Draw(host::kEndSpreadMessage, spreads[0]);
    EXPECT_EQ(IndexOf(lines, before), -1);
    EXPECT_GE(IndexOf(lines, RectAt(page.left + 120, page.top + 30)), 0);
    EXPECT_EQ(Handler().MasterRegions().Computations(), 2u);

    // Another document is drawn from its own regions.
    LxDocument other = desk.NewSavedDocument(desk.home.Path() / "Docs" / "Other.indd", 1);
    ASSERT_TRUE(other.IsValid());
    host::RecordingPort port;
    // Built by hand because Draw takes its database from the fixture, while this event must name a
    // spread of the other document.
    host::DrawEventData data{host::UIDRef(other.GetUIDRef().db, host::GetDocument(other.GetUIDRef().db)->Spreads()[0]),
                             &port, {}, 0, nullptr};
    EXPECT_FALSE(handler->HandleEvent(host::kEndSpreadMessage, &data));
    // The bare word matches a fill at any position, so a region kept from the first document would
    // be found wherever it landed.
    EXPECT_EQ(CountOf(port.Lines(), "rectfill"), 0);
}

TEST_F(OverlayDrawTest, RedFrameOnlyForPagesWhoseEiIsInUse)
{
    // Taken in the page's own coordinates, not through InSpread, since the end-of-page drawing is
    // expected in page space.
    const host::PMRect r = db->Get<host::Page>(pages[0])->InnerBounds();
    char frame[96];
    // A stroke is centred on its path. With a width of 5 the path is moved in by 2.5 on every
    // side, so a page 600 wide gets a path 595 wide and the red line's outer edge meets the page
    // edge.
    std::snprintf(frame, sizeof frame, "rectstroke %g %g %g %g", r.left + 2.5, r.top + 2.5, r.Width() - 5,
                  r.Height() - 5);
    struct Case {
        const char* what;
        bool inUse, shown;
        bool framed;
    };
    for (const Case& c : {Case{"in use", true, true, true}, Case{"not in use", false, true, false},
                          Case{"switched off", true, false, false}}) {
        SetPageEi(pages[0], c.inUse);
        prefs->SetShowRedPage(c.shown);
        const Lines lines = Draw(host::kEndPageMessage, pages[0]);
        const Lines framed{"gsave", "setrgbcolor 1 0 0", "setlinewidth 5", frame, "grestore"};
        // Compares the full recording, so a page without a frame may not leave even an empty gsave
        // and grestore pair.
        EXPECT_EQ(lines, c.framed ? framed : Lines{}) << c.what;
    }
    // A page without EI, and a spread sent as a page, get none.
    prefs->SetShowRedPage(true);
    EXPECT_TRUE(Draw(host::kEndPageMessage, pages[1]).empty());
    // The spread's UID is no page, so the handler has to notice the wrong kind of object and draw
    // nothing.
    EXPECT_TRUE(Draw(host::kEndPageMessage, spreads[0]).empty());
}

TEST_F(OverlayDrawTest, LayoutViewPaintsTheOverlaysOverItsSpread)
{
    SetPageEi(pages[0], true);
    const host::PMRect page = InSpread(pages[0]);
    AddNote(spreads[0], page.left + 300, page.top + 10);
    host::LayoutView view(db, {0, 0, 900, 1000});
    // The handler is registered with this view's own dispatcher, so here the messages come from
    // real painting and not from the Draw helper.
    handler->Register(&view.Dispatcher());
    host::RecordingPort port;
    view.Paint(port, view.GetBounds());
    EXPECT_GE(IndexOf(port.Lines(), "setlinewidth 5"), 0) << "the red frame";
    EXPECT_GE(IndexOf(port.Lines(), RectAt(page.left + 300, page.top + 10)), 0) << "the note";
    // The port adds to what it holds. Without clearing, the red frame of the first paint would
    // still be found after the second.
    port.Clear();
    view.Paint(port, view.GetBounds(), host::kDrawFlagPrintOrPDF);
    EXPECT_EQ(IndexOf(port.Lines(), "setlinewidth 5"), -1);
    // The handler is a fixture member and outlives the local view, so it is taken off the
    // dispatcher before the view goes.
    handler->Unregister(&view.Dispatcher());
}

// The view on the screen: the first spread with a note, a sketch, a region of its own, a
// master region and the red frame, against its expected picture (at most 0.2 % of the
// pixels differ at 10 % fuzz).
TEST_F(OverlayDrawTest, ViewSnapshotMatchesItsPicture)
{
    SetPageEi(pages[0], true);
    const host::PMRect page = InSpread(pages[0]);
    const host::PMRect masterPage = InSpread(db->Get<host::Page>(pages[0])->GetMasterPage());
    AddRegion(master, masterPage.left + 60, masterPage.top + 300, 4)->SetColour(0, 0, 1, 0.2);
    TernAutotagRegionShape* own = AddRegion(spreads[0], page.left + 60, page.top + 160, 5);
    own->SetColour(0, 1, 0, 0.25);
    // AddRegion saved the region before its colour was set; this second save stores the colour.
    ASSERT_TRUE(AutotagLayer(spreads[0])->SaveToBlackBox());
    {
        // Spans the edits to the note after AddNote has returned, and the building of the sketch.
        // AddNote opens its own transaction inside this one.
        host::DatabaseTransaction txn(db);
        OvAnnotTextShape* note = AddNote(spreads[0], page.left + 250, page.top + 60);
        note->SetWidth(160);
        note->SetHeight(70);
        note->SetLineColour(0.8, 0.1, 0.1, 1);
        note->SetBackgroundColour(1, 1, 0.6, 1);
        note->SetTextColour(0, 0, 0, 1);
        note->SetText(L"Check the headline");
        auto* sketch = new OvAnnotBezier(page.left + 80, page.top + 420);
        // Draws a saw-tooth: x grows by 8 a point while y climbs in steps of 9 and falls back
        // after every sixth. Point 5 lies 45 below the start line, point 6 is on it again, and
        // point 29 ends 232 to the right.
        for (int i = 1; i < 30; ++i)
            sketch->AddPoint(page.left + 80 + i * 8.0, page.top + 420 + (i % 6) * 9.0);
        sketch->SetLineColour(0, 0, 0.8, 1);
        sketch->SetLineWidth(2);
        sketch->SetOwner(0, L"ana", L"");
        sketch->SetSpreadUID(spreads[0]);
        AnnotLayer(spreads[0])->AddShape(sketch);
    }
    host::LayoutView view(db, {0, 0, 700, 860});
    handler->Register(&view.Dispatcher());
    const boost::filesystem::path actual = desk.home.Path() / "overlay-view.png",
                                  diff = desk.home.Path() / "overlay-view-diff.png";
    ASSERT_EQ(view.Snapshot(std::filesystem::path(actual.string())), host::kSuccess);
    handler->Unregister(&view.Dispatcher());
    const std::string fixture = std::string(TERN_FIXTURES_DIR) + "/desk/overlay-view.png";
    const long differing = terntest::DifferingPixels(actual.string(), fixture, diff.string());
    const boost::filesystem::path kept = terntest::OutputFolder("desk");
    // An empty folder name means that no pictures are kept. The copy comes before the checks, so
    // the picture is there to look at when the comparison fails.
    if (!kept.empty()) {
        boost::filesystem::create_directories(kept);
        boost::filesystem::copy_file(actual, kept / actual.filename(), boost::filesystem::copy_options::overwrite_existing);
    }
    // A negative count means that the pictures could not be compared. It needs its own check,
    // because it would pass the upper limit below.
    EXPECT_GE(differing, 0) << "not compared: " << actual.string();
    // Integer arithmetic: 602000 pixels times 2 over 1000 allows 1204 differing pixels.
    EXPECT_LE(differing, 700 * 860 * 2 / 1000);
}

} // namespace overlaydrawtest
