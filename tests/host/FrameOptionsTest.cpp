/*
 * Tests the options kept on frames and the graphic attributes of page items: applying them to a
 * list, reading them back, undoing them, and reading them from a saved file or a shortened stream.
 * Further tests cover values worked out from that data, such as frame type and column width, as
 * well as swatch lookup by name. The fixture gives each of its tests a new home, session and
 * document, while the matrix test at the end needs none of them.
 */
#include "app/Session.h"
#include "model/FrameOptions.h"
#include "model/LayoutCmds.h"
#include "model/Swatch.h"
#include "model/TextCmds.h"
#include "output/Graphics.h"
#include "output/Place.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace frameoptionstest {

using namespace host;
namespace fs = std::filesystem;

class FrameOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        db = session->NewDocument().db;
        spread = GetDocument(db)->Spreads().front();
    }
    // Runs in the reverse order of SetUp, so that the session is destroyed while its home still
    // exists.
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    // The default rectangle is 100 wide and 50 high; the column width test relies on that width.
    UID Item(ClassID cls, ItemShape shape = ItemShape::kRectangle, PMRect r = {10, 10, 110, 60})
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), cls, r, shape, &uid), kSuccess);
        return uid;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    UID spread = kInvalidUID;
};

TEST_F(FrameOptionsTest, OptionsAreOneUndoStepAndSaved)
{
    UID frame = Item(kTextFrameBoss);
    // A frame that was never given options reads as the defaults, and undo below must return to
    // this same state.
    EXPECT_EQ(FrameOptionsOf::Get(db, frame), FrameOptions{});
    FrameOptions o;
    o.text.columns = 3;
    o.text.inset = {1, 2, 3, 4};
    o.text.verticalJustification = VerticalJustification::kJustify;
    o.text.ignoreWrap = true;
    o.text.grid = {true, 7, 2, 13};
    o.anchored.position = 2;
    o.anchored.yOffset = -4;
    o.anchored.lock = 1;
    const int level = db->GetUndoLevel();
    ASSERT_EQ(FrameOptionsOf::Apply(UIDList(UIDRef(db, frame)), o), kSuccess);
    EXPECT_EQ(db->GetUndoLevel(), level + 1);
    EXPECT_EQ(FrameOptionsOf::Get(db, frame), o);
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(FrameOptionsOf::Get(db, frame), FrameOptions{});
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(FrameOptionsOf::Get(db, frame), o);
    // Not a page item: refused.
    EXPECT_NE(FrameOptionsOf::Apply(UIDList(UIDRef(db, spread)), o), kSuccess);

    fs::path file = fs::path(home->Path().string()) / "frames.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    // The old pointer ended with the closed document, so db is set again. The frame's UID is kept
    // in the file and still finds the same frame.
    db = session->OpenDocument(file).db;
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(FrameOptionsOf::Get(db, frame), o);
}

TEST_F(FrameOptionsTest, FrameTypeStoredOrFromTheKind)
{
    UID rect = Item(kSplineItemBoss);
    UID empty = Item(kSplineItemBoss, ItemShape::kNone);
    UID graphic = Item(kSplineItemBoss, ItemShape::kGraphicFrame);
    UID text = Item(kTextFrameBoss);
    // With no type stored, the answer comes from the shape the item was made with: 2 for a
    // rectangle, 0 for none, 3 for a graphic frame. Text frames and things that are not page items
    // have no type at all.
    EXPECT_EQ(FrameOptionsOf::Type(db, rect), 2);
    EXPECT_EQ(FrameOptionsOf::Type(db, empty), 0);
    EXPECT_EQ(FrameOptionsOf::Type(db, graphic), 3);
    EXPECT_EQ(FrameOptionsOf::Type(db, text), std::nullopt);
    EXPECT_EQ(FrameOptionsOf::Type(db, spread), std::nullopt);
    FrameOptions o;
    // A stored type wins over the one from the shape: the rectangle that answered 2 now answers 1.
    o.frameType = 1;
    ASSERT_EQ(FrameOptionsOf::Apply(UIDList(UIDRef(db, rect)), o), kSuccess);
    EXPECT_EQ(FrameOptionsOf::Type(db, rect), 1);
}

TEST_F(FrameOptionsTest, ColumnWidthFixedOrShared)
{
    UID frame = Item(kTextFrameBoss); // 100 wide
    FrameOptions o;
    o.text.columns = 2;
    o.text.gutter = 10;
    o.text.inset = {0, 5, 0, 5};
    ASSERT_EQ(FrameOptionsOf::Apply(UIDList(UIDRef(db, frame)), o), kSuccess);
    // The insets leave 100 - 5 - 5 = 90, the single gutter between two columns leaves 80, and each
    // column gets 40.
    EXPECT_DOUBLE_EQ(FrameOptionsOf::ColumnWidth(db, frame), 40);
    // With a fixed width the stored 33 is returned as it is; frame width, insets and gutter no
    // longer count.
    o.text.fixedColumnWidth = true;
    o.text.columnWidth = 33;
    ASSERT_EQ(FrameOptionsOf::Apply(UIDList(UIDRef(db, frame)), o), kSuccess);
    EXPECT_DOUBLE_EQ(FrameOptionsOf::ColumnWidth(db, frame), 33);
}

TEST_F(FrameOptionsTest, WrapSideInvertAndContour)
{
    UID item = Item(kSplineItemBoss, ItemShape::kOval);
    GraphicAttributes a;
    a.wrap = TextWrapMode::kBoundingBox;
    a.wrapSide = 3;
    a.wrapInvert = true;
    ASSERT_EQ(GraphicAttrs::Apply(UIDList(UIDRef(db, item)), a), kSuccess);
    EXPECT_EQ(GraphicAttrs::Of(db, item), a);
    // Wrapping to the bounding box needs no outline, so the contour is empty until the mode is
    // changed below.
    EXPECT_TRUE(GraphicAttrs::WrapContour(db, item).empty());
    a.wrap = TextWrapMode::kContour;
    ASSERT_EQ(GraphicAttrs::Apply(UIDList(UIDRef(db, item)), a), kSuccess);
    EXPECT_EQ(GraphicAttrs::WrapContour(db, item).size(), 1u);
    // The oval comes back as one path of four points.
    EXPECT_EQ(GraphicAttrs::WrapContour(db, item)[0].points.size(), 4u);

    // Attributes saved before the wrap details read their defaults.
    HostStream out;
    // The same Xfer writes and reads; the stream it is given decides which.
    a.Xfer(out);
    std::vector<uint8_t> bytes = out.TakeBuffer();
    // This cut works only while side and invert are the last fields Xfer writes. A field added
    // after them would make these five bytes the wrong ones.
    bytes.resize(bytes.size() - 5); // without side (4 bytes) and invert (1 byte)
    GraphicAttributes fresh;
    HostStream again(bytes);
    fresh.Xfer(again);
    EXPECT_EQ(fresh.wrap, TextWrapMode::kContour);
    // The written side was 3 and invert was true, so these defaults can only come from the missing
    // bytes; the wrap mode before them is still read.
    EXPECT_EQ(fresh.wrapSide, 0);
    EXPECT_FALSE(fresh.wrapInvert);
}

TEST_F(FrameOptionsTest, SwatchClassesAndLookupByName)
{
    UID red = kInvalidUID, grad = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    ASSERT_EQ(TextCmds::NewGradientSwatch(db, L"Rad", 1, {{red, 0, 50}, {red, 100, 50}}, &grad), kSuccess);
    const struct {
        const wchar_t* name;
        // The test creates only Red and Rad; None, Paper and Black must already be in a new
        // document.
        int32_t cls;
    } cases[] = {{L"None", kSwatchClassNone}, {L"Paper", kSwatchClassPaper}, {L"Red", kSwatchClassColor},
                 {L"Rad", kSwatchClassGradient}, {L"Black", kSwatchClassColor}};
    for (const auto& c : cases) {
        const UID uid = TextModel::FindSwatchByName(db, c.name);
        ASSERT_NE(uid, kInvalidUID) << c.name;
        EXPECT_EQ(db->Get<Swatch>(uid)->RenderingClass(), c.cls) << c.name;
    }
    // The type passed as 1 on creation is reported as 2 by this code, so the two numberings differ
    // and must not be mixed.
    EXPECT_EQ(db->Get<Swatch>(grad)->GradientTypeCode(), 2);
}

TEST(TransformPartsTest, DecomposeScaleSkewRotation)
{
    const struct {
        // The last case has to come back as a half turn with positive scales. Scales of -1 and -1
        // with no rotation give the same matrix, and so does a rotation of -180, but neither would
        // pass.
        double sx, sy, skew, rotation;
    } cases[] = {{1, 1, 0, 0}, {2, 0.5, 0, 30}, {1, 1, 20, -45}, {1.5, 3, -10, 170}, {1, 1, 0, 180}};
    for (const auto& c : cases) {
        const double t = std::tan(c.skew * M_PI / 180.0);
        // The order of the factors matters: scale, then skew, then rotation, since Decompose must
        // return the parts for this same order. The translation is there to show that an offset
        // does not disturb the other four values.
        const PMMatrix m = PMMatrix::Scale(c.sx, c.sy) * PMMatrix{1, 0, t, 1, 0, 0} * PMMatrix::Rotation(c.rotation) *
                           PMMatrix::Translation(5, 7);
        double sx = 0, sy = 0, skew = 0, rotation = 0;
        m.Decompose(&sx, &sy, &skew, &rotation);
        EXPECT_NEAR(sx, c.sx, 1e-9) << c.rotation;
        EXPECT_NEAR(sy, c.sy, 1e-9) << c.rotation;
        EXPECT_NEAR(skew, c.skew, 1e-9) << c.rotation;
        EXPECT_NEAR(rotation, c.rotation, 1e-9) << c.rotation;
    }
}

} // namespace frameoptionstest
