// ternhost --ui with TernCore and TernDesk against the demo stand-ins: a document of two
// one-page spreads is opened, TernDesk's script action 0x1862E1 loads its annotation and
// autotag sidecars (a note and a sketch on the first spread, a region of its own and one of
// its master), and the autotag layer is switched on (action 0x186263; the annotation
// layer's 0x18623F is on from the start). The layout view on the screen then shows both
// layers over the first spread and the master region on both spreads, as in its expected
// picture.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include "OvSerializer.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"

#include "app/Session.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace overlay_view_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

// A document of two 300 x 400 pages, one a spread (pages centred on their spread's
// origin, from -150,-200 to 150,200), and its two sidecars beside it.
void MakeDocument(const bfs::path& file)
{
    host::Session session;
    host::DocumentSetup setup;
    setup.pages = 2;
    setup.pageWidth = 300;
    setup.pageHeight = 400;
    host::Database* db = session.NewDocument(setup).db;
    ASSERT_NE(db, nullptr);
    const std::vector<host::UID> spreads = host::GetDocument(db)->Spreads();
    const host::UID master = host::GetDocument(db)->MasterSpreads().at(0);
    ASSERT_EQ(spreads.size(), 2u);
    ASSERT_EQ(session.SaveDocumentAs(db, std::filesystem::path(file.string())), host::kSuccess);

    OvAnnotLayer annotations, none;
    auto* note = new OvAnnotTextShape(-20, -170, 150, 70);
    note->SetOwner(5, L"demo", L"");
    note->SetSpreadUID(spreads[0]);
    note->SetLineColour(0.8, 0.1, 0.1, 1);
    note->SetBackgroundColour(1, 1, 0.6, 1);
    note->SetTextColour(0, 0, 0, 1);
    note->SetText(L"Check the headline");
    annotations.AddShape(note);
    auto* sketch = new OvAnnotBezier(-120, 80);
    for (int i = 1; i < 25; ++i)
        sketch->AddPoint(-120 + i * 9.0, 80 + (i % 6) * 9.0);
    sketch->SetOwner(5, L"demo", L"");
    sketch->SetSpreadUID(spreads[0]);
    sketch->SetLineColour(0, 0, 0.8, 1);
    sketch->SetLineWidth(2);
    annotations.AddShape(sketch);
    {
        OvFileSerializer out((file.parent_path() / "overlays.wmx").wstring(), true);
        ASSERT_TRUE(out.WriteUInt32(1) && out.WriteInt32(2));
        ASSERT_TRUE(out.WriteUInt32(spreads[0]) && annotations.Write(out));
        ASSERT_TRUE(out.WriteUInt32(spreads[1]) && none.Write(out));
    }

    TernAutotagLayer own, onMaster, empty;
    auto region = [](TernAutotagLayer& layer, double x, double y, uint32_t id, OvAnnotColour c, host::UID spread) {
        auto* r = new TernAutotagRegionShape(x, y, 60, 50);
        r->SetRegionId(id);
        r->SetSpreadId(spread);
        r->SetColour(c.r, c.g, c.b, c.a);
        layer.AddShape(r);
    };
    region(own, -120, -120, 1, {0, 1, 0, 0.25}, spreads[0]);
    region(onMaster, -120, -20, 2, {0, 0, 1, 0.2}, master);
    {
        OvFileSerializer out((file.parent_path() / "overlays.wmu").wstring(), true);
        ASSERT_TRUE(out.WriteUInt32(1) && out.WriteUInt32(2) && out.WriteInt32(2));
        ASSERT_TRUE(out.WriteUInt32(spreads[0]) && own.Write(out));
        ASSERT_TRUE(out.WriteUInt32(spreads[1]) && empty.Write(out));
        ASSERT_TRUE(out.WriteInt32(1) && out.WriteUInt32(master) && onMaster.Write(out));
    }
    ASSERT_EQ(session.CloseDocument(db), host::kSuccess);
}

TEST(OverlayViewUi, BothLayersAndAMasterRegionOverTheSpread)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const bfs::path folder = home.Path() / "doc", doc = folder / "overlays.tdoc";
    bfs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(MakeDocument(doc));

    terntest::DemoHostUi demo(home.Path());
    // The annotation layer is shown from the start, the autotag layer once switched on.
    ASSERT_NO_FATAL_FAILURE(demo.Start({"open " + doc.string(), "invoke 0x1862E1", "invoke 0x186263",
                                        "action 0x18623F", "action 0x186263", "run 500"},
                                       180, true));
    static const std::regex mainRe(R"(ternhost: window 0x([0-9a-f]+) 0,0 \d+x\d+ ternhost\n)");
    static const std::regex viewRe(R"(ternhost: layout view (\d+),(\d+) (\d+)x(\d+)\n)");
    std::smatch mainWindow, view;
    std::string out;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            out = demo.Host().Output();
            return std::regex_search(out, mainWindow, mainRe) && std::regex_search(out, view, viewRe) &&
                   out.find("ran 500 ms") != std::string::npos;
        },
        60s))
        << demo.Host().Output();
    EXPECT_NE(out.find("invoked 0x1862E1"), std::string::npos) << out;
    EXPECT_NE(out.find("action 0x18623F enabled,checked"), std::string::npos) << out;
    EXPECT_NE(out.find("action 0x186263 enabled,checked"), std::string::npos) << out;
    const terntest::Crop crop{std::stoi(view[1]), std::stoi(view[2]), std::stoi(view[3]), std::stoi(view[4])};
    terntest::ExpectWindowPicture(std::stoul(mainWindow[1], nullptr, 16), "overlay-view.png", home.Path(), crop);
    demo.End(60s);
}

} // namespace overlay_view_ui_test
