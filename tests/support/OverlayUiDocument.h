// The overlay window tests' document: two one-page spreads of 300 x 400 (pages centred on
// their spread's origin, from -150,-200 to 150,200) and its annotation and autotag
// sidecars beside it, which TernDesk's action 0x1862E1 loads: on the first spread a note
// (owner 5 "demo", the demo user) and a sketch, and two regions that differ in everything
// (orientation, cells, order, colour); a region of the master spread. Where they lie in
// the layout view (its pixels from the view's top left, the first page 20 pixels in,
// zoom 1) is below. Header-only: the tests that use it link
// tern_kd and the host.
#pragma once

#include "OvSerializer.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"

#include "app/Session.h"
#include "model/Layout.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace terntest {

// Places in the layout view (pixels from its top left) inside the shapes, away from
// their handles and labels.
struct OverlayUiPlaces {
    static constexpr int kNoteX = 200, kNoteY = 100;        // the note (150,50 to 300,120)
    static constexpr int kSketchX = 160, kSketchY = 322;    // the sketch's bounds (50,300 to 266,345)
    static constexpr int kRegion1X = 80, kRegion1Y = 135;   // region 1 (50,100 to 110,150)
    static constexpr int kRegion3X = 240, kRegion3Y = 255;  // region 3 (210,220 to 270,270)
};

// The note's text before anyone types.
inline const std::wstring kOverlayUiNoteText = L"Check the headline";

// Writes the sidecars of `db`, whose file is `file`, for TernDesk's action 0x1862E1: the
// shapes above on the spread of the document's first page and, for every other spread, an
// empty layer; the master region on its master page. Places are relative to the page's top
// left (the note 130,30 from it). Use inside ASSERT_NO_FATAL_FAILURE.
inline void WriteOverlayUiSidecars(host::Database* db, const boost::filesystem::path& file)
{
    const std::vector<host::UID> spreads = host::GetDocument(db)->Spreads();
    const host::UID page = host::GetDocument(db)->Pages().at(0);
    const host::UID masterPage = db->Get<host::Page>(page)->GetMasterPage();
    ASSERT_NE(masterPage, host::kInvalidUID);
    const host::UID spread = db->Get<host::Page>(page)->GetSpread(), master = db->Get<host::Page>(masterPage)->GetSpread();
    auto topLeft = [db](host::UID p) {
        const host::PMRect r = host::Geometry::InnerToSpread(db, p).Transform(db->Get<host::Page>(p)->InnerBounds());
        return host::PMPoint{r.left, r.top};
    };
    const host::PMPoint at = topLeft(page), atMaster = topLeft(masterPage);

    OvAnnotLayer annotations;
    auto* note = new OvAnnotTextShape(at.x + 130, at.y + 30, 150, 70);
    note->SetOwner(5, L"demo", L"");
    note->SetSpreadUID(spread);
    note->SetLineColour(0.8, 0.1, 0.1, 1);
    note->SetLineWidth(1);
    note->SetBackgroundColour(1, 1, 0.6, 1);
    note->SetTextColour(0, 0, 0, 1);
    note->SetText(kOverlayUiNoteText);
    annotations.AddShape(note);
    auto* sketch = new OvAnnotBezier(at.x + 30, at.y + 280);
    for (int i = 1; i < 25; ++i)
        sketch->AddPoint(at.x + 30 + i * 9.0, at.y + 280 + (i % 6) * 9.0);
    sketch->SetOwner(5, L"demo", L"");
    sketch->SetSpreadUID(spread);
    sketch->SetLineColour(0, 0, 0.8, 1);
    sketch->SetLineWidth(2);
    annotations.AddShape(sketch);
    const boost::filesystem::path stem = file.parent_path() / file.stem();
    {
        OvFileSerializer out(boost::filesystem::path(stem.string() + ".wmx").wstring(), true);
        ASSERT_TRUE(out.WriteUInt32(1) && out.WriteInt32(static_cast<int32_t>(spreads.size())));
        for (host::UID s : spreads) {
            OvAnnotLayer none;
            ASSERT_TRUE(out.WriteUInt32(s) && (s == spread ? annotations : none).Write(out));
        }
    }

    TernAutotagLayer own, onMaster;
    auto region = [](TernAutotagLayer& layer, double x, double y, uint32_t id, OvAnnotColour c, host::UID in) {
        auto* r = new TernAutotagRegionShape(x, y, 60, 50);
        r->SetRegionId(id);
        r->SetSpreadId(in);
        r->SetColour(c.r, c.g, c.b, c.a);
        layer.AddShape(r);
        return r;
    };
    TernAutotagRegionShape* first = region(own, at.x + 30, at.y + 80, 1, {0, 1, 0, 0.25}, spread);
    first->SetVertical(false);
    first->SetCellCount(2);
    first->SetOrder(1);
    TernAutotagRegionShape* third = region(own, at.x + 190, at.y + 200, 3, {1, 0.5, 0, 0.3}, spread);
    third->SetVertical(true);
    third->SetCellCount(3);
    third->SetOrder(2);
    region(onMaster, atMaster.x + 30, atMaster.y + 180, 2, {0, 0, 1, 0.2}, master);
    {
        OvFileSerializer out(boost::filesystem::path(stem.string() + ".wmu").wstring(), true);
        ASSERT_TRUE(out.WriteUInt32(1) && out.WriteUInt32(3) &&
                    out.WriteInt32(static_cast<int32_t>(spreads.size())));
        for (host::UID s : spreads) {
            TernAutotagLayer none;
            ASSERT_TRUE(out.WriteUInt32(s) && (s == spread ? own : none).Write(out));
        }
        ASSERT_TRUE(out.WriteInt32(1) && out.WriteUInt32(master) && onMaster.Write(out));
    }
}

// Makes the document at `file` and its sidecars. Use inside ASSERT_NO_FATAL_FAILURE.
inline void MakeOverlayUiDocument(const boost::filesystem::path& file)
{
    host::Session session;
    host::DocumentSetup setup;
    setup.pages = 2;
    setup.pageWidth = 300;
    setup.pageHeight = 400;
    host::Database* db = session.NewDocument(setup).db;
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(host::GetDocument(db)->Spreads().size(), 2u);
    ASSERT_EQ(session.SaveDocumentAs(db, std::filesystem::path(file.string())), host::kSuccess);
    ASSERT_NO_FATAL_FAILURE(WriteOverlayUiSidecars(db, file));
    ASSERT_EQ(session.CloseDocument(db), host::kSuccess);
}

// The shapes of the first spread in the annotation sidecar `file` (as 0x1862E0 writes
// it); empty when it cannot be read.
inline std::vector<std::unique_ptr<OvAnnotShape>> FirstSpreadAnnotations(const boost::filesystem::path& file)
{
    std::vector<std::unique_ptr<OvAnnotShape>> shapes;
    OvFileSerializer in(file.wstring(), false);
    uint32_t version = 0, spread = 0;
    int32_t count = 0;
    OvAnnotLayer layer;
    if (!in.IsValid() || !in.ReadUInt32(version) || !in.ReadInt32(count) || count < 1 || !in.ReadUInt32(spread) ||
        !layer.Read(in))
        return shapes;
    std::vector<OvAnnotShape*> live;
    layer.GetShapes(live);
    for (OvAnnotShape* shape : live) {
        layer.RemoveShape(shape);
        shapes.emplace_back(shape);
    }
    return shapes;
}

} // namespace terntest
