/*
 * Checks the GRAPHICSATTR and PATHGEOMETRY elements that COvLxXMLGenerator writes for page items.
 * Each test makes a frame with chosen attributes on the first spread, lets the generator write it
 * under a shared parent element, and compares the attribute texts. The parent belongs to the
 * generator's DOM document, so elements are valid only while the generator lives, and those from
 * Written only until its next call.
 */
#include "content/COvLxXMLGenerator.h"
#include "FakeByteBlocks.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/Swatch.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

namespace contentgraphicsattrtest {

using namespace host;
using namespace xercesc;

// Copies the 16-bit units one by one into wide characters. Xerces gives an empty string for a
// missing attribute, so missing and empty look the same here; hasAttribute tells them apart.
std::wstring GAttr(const DOMElement* e, const char16_t* name)
{
    std::wstring out;
    for (const XMLCh* s = e->getAttribute(name); *s; ++s) out.push_back(static_cast<wchar_t>(*s));
    return out;
}

// Looks at direct children only and skips text nodes. Gives null when there is no such element; e
// itself must not be null.
DOMElement* FirstChild(const DOMElement* e, const char16_t* name)
{
    for (DOMNode* n = e->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::ELEMENT_NODE && std::u16string(n->getNodeName()) == name)
            return static_cast<DOMElement*>(n);
    return nullptr;
}

// Fixture holding an open document with two RGB swatches, black and red, and a generator with a
// FRAMEITEMBOX element to write into.
class ContentGraphicsAttrTest : public ::testing::Test {
protected:
    // Xerces has to be initialised before the first DOM document is made, and the generator made
    // in SetUp has one.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeByteBlocks();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        doc = session->NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        spread = GetDocument(db)->Spreads().front();
        gen = std::make_unique<COvLxXMLGenerator>();
        parent = gen->GetDOMDocument()->createElement(u"FRAMEITEMBOX");
        gen->GetDOMDocument()->getDocumentElement()->appendChild(parent);
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Pure Black", Color::RGB(0, 0, 0), &black), kSuccess);
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    }
    void TearDown() override
    {
        // Frees the DOM document and with it parent, so no element may be used after this.
        gen.reset();
        session.reset();
        home.reset();
    }
    // Each call adds another frame to the same spread; earlier ones stay, which does no harm
    // because one item is written at a time.
    UID Frame(PMRect r, const GraphicAttributes& a)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, r, ItemShape::kRectangle, &uid), kSuccess);
        EXPECT_EQ(GraphicAttrs::Apply(UIDList(UIDRef(db, uid)), a), kSuccess);
        return uid;
    }
    // GRAPHICSATTR of a new item, or null.
    DOMElement* Written(UID item)
    {
        while (parent->getFirstChild()) parent->removeChild(parent->getFirstChild())->release();
        // The parent has just been emptied, so what FirstChild finds was written by this call, and
        // null means the item got no element. Emptying releases the old nodes, so a pointer from
        // an earlier call is dead.
        gen->WriteGraphicsAttr(parent, UIDRef(db, item));
        return FirstChild(parent, u"GRAPHICSATTR");
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    UID spread = kInvalidUID, black = kInvalidUID, red = kInvalidUID;
    std::unique_ptr<COvLxXMLGenerator> gen;
    // Not owned here: it hangs in the document of gen.
    DOMElement* parent = nullptr;
};

TEST_F(ContentGraphicsAttrTest, ColoursNoneAndPaper)
{
    const UID none = TextModel::FindSwatchByName(db, L"None");
    const UID paper = TextModel::FindSwatchByName(db, L"Paper");
    // The "None" attributes read the other way round from their names: "1" goes with a real colour
    // and "0" with none. An invalid stroke UID gives the same result as the None swatch.
    const struct {
        UID fill, stroke;
        const wchar_t *fillColour, *fillNone, *strokeColour, *strokeNone;
    } cases[] = {
        {black, none, L"#000000", L"1", L"None", L"0"},
        {red, kInvalidUID, L"#FF0000", L"1", L"None", L"0"},
        {paper, black, L"#FFFFFF", L"1", L"#000000", L"1"},
        {none, red, L"None", L"0", L"#FF0000", L"1"},
    };
    for (const auto& c : cases) {
        GraphicAttributes a;
        a.fillSwatch = c.fill;
        a.strokeSwatch = c.stroke;
        a.strokeWeight = 0.5;
        a.corner = CornerType::kRounded;
        a.cornerRadius = 4;
        DOMElement* e = Written(Frame({0, 0, 10, 10}, a));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(GAttr(e, u"FillColour"), c.fillColour);
        EXPECT_EQ(GAttr(e, u"FillColourNone"), c.fillNone);
        EXPECT_EQ(GAttr(e, u"StrokeColour"), c.strokeColour);
        EXPECT_EQ(GAttr(e, u"StrokeColourNone"), c.strokeNone);
        EXPECT_EQ(GAttr(e, u"FillColourGradient"), L"");
        EXPECT_EQ(GAttr(e, u"StrokeWeight"), L"0.5");
        EXPECT_EQ(GAttr(e, u"CornerEffect"), L"1");
        EXPECT_EQ(GAttr(e, u"CornerSize"), L"4");
        EXPECT_EQ(GAttr(e, u"GradientAngle"), L"0");
        EXPECT_EQ(GAttr(e, u"GradientGradCenter"), L"0:0");
        EXPECT_EQ(GAttr(e, u"GradientFeatherEffect"), L"");
    }
    // A swatch that does not exist leaves the whole element out.
    GraphicAttributes broken;
    // Only the stroke is broken and the fill is left at its default, yet no element is written at
    // all.
    broken.strokeSwatch = 99999;
    EXPECT_EQ(Written(Frame({0, 0, 10, 10}, broken)), nullptr);
}

TEST_F(ContentGraphicsAttrTest, GradientsFollowTheItemsRotation)
{
    UID linear = kInvalidUID, radial = kInvalidUID;
    // Each stop is a swatch, a position and a midpoint. The number before the stops is 0 for
    // linear and 1 for radial, and shows up one higher in the written text.
    ASSERT_EQ(TextCmds::NewGradientSwatch(db, L"Lin", 0, {{black, 0, 50}, {red, 100, 50}}, &linear), kSuccess);
    ASSERT_EQ(TextCmds::NewGradientSwatch(db, L"Rad", 1, {{red, 0, 50}, {black, 100, 40}}, &radial), kSuccess);

    GraphicAttributes a;
    a.fillSwatch = radial;
    a.fillGradient = {0, 80, 25, {10, 20}};
    a.strokeSwatch = linear;
    // The radius 99 is there to be ignored: a linear gradient has to write 0 for it.
    a.strokeGradient = {45, 60, 99, {0, 0}};
    DOMElement* e = Written(Frame({0, 0, 100, 50}, a));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(GAttr(e, u"FillColour"), L"None");
    EXPECT_EQ(GAttr(e, u"FillColourNone"), L"0");
    // Reads as the type, 2 for radial, then four values per stop: position, midpoint, 100 and the
    // swatch's colour. The first stop {red, 0, 50} becomes 0:50:100:#FF0000. A gradient also makes
    // the plain FillColour "None" with the flag "0", as checked above.
    EXPECT_EQ(GAttr(e, u"FillColourGradient"), L"2:0:50:100:#FF0000:100:40:100:#000000");
    EXPECT_EQ(GAttr(e, u"StrokeColourGradient"), L"1:0:50:100:#000000:100:50:100:#FF0000");
    EXPECT_EQ(GAttr(e, u"GradientRadius"), L"25");
    EXPECT_EQ(GAttr(e, u"GradientStrokeRadius"), L"0"); // linear: no radius
    EXPECT_EQ(GAttr(e, u"GradientLength"), L"80");
    EXPECT_EQ(GAttr(e, u"GradientGradCenter"), L"10:20");
    EXPECT_EQ(GAttr(e, u"GradientStrokeAngle"), L"45");

    // Rotated by 30 degrees: a fill gradient of angle 0 reads -30, one of -170 reads 160.
    const struct {
        // The item's rotation is subtracted and the result brought back into a half turn either
        // way: 0 - 30 = -30, 90 - 30 = 60, and -170 - 30 = -200, which plus 360 is 160.
        double angle;
        const wchar_t* written;
    } cases[] = {{0, L"-30"}, {-170, L"160"}, {90, L"60"}};
    for (const auto& c : cases) {
        a.fillGradient.angle = c.angle;
        UID item = Frame({0, 0, 100, 50}, a);
        ASSERT_EQ(LayoutCmds::TransformItems(UIDList(UIDRef(db, item)), PMMatrix::Rotation(30)), kSuccess);
        DOMElement* r = Written(item);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(GAttr(r, u"GradientAngle"), c.written) << c.angle;
    }
}

TEST_F(ContentGraphicsAttrTest, FeatherText)
{
    GraphicAttributes a;
    // The angle is set on purpose: a feather that is off writes an empty text whatever its other
    // values are.
    a.feather.on = false;
    a.feather.angle = 10;
    EXPECT_EQ(GAttr(Written(Frame({0, 0, 10, 10}, a)), u"GradientFeatherEffect"), L"");
    // The two stops end the text in their given order, 0:50:100:0 and then 100:50:0:0, after the
    // feather's own values, which begin with the angle 10.
    a.feather = {true, 2, 10, 30, {5, 6}, 0, 0, 7, {{0, 50, 100, 0}, {100, 50, 0, 0}}};
    EXPECT_EQ(GAttr(Written(Frame({0, 0, 10, 10}, a)), u"GradientFeatherEffect"),
              L"10:30:5:6:0:0:7:2:0:50:100:0:100:50:0:0");
}

TEST_F(ContentGraphicsAttrTest, PathOffsetsAreCentreMinusPoint)
{
    // The rectangle is left, top, right, bottom, so the top left point (20, 40) gives 70 - 20 = 50
    // and 65 - 40 = 25. Points left of or above the centre therefore have positive offsets.
    UID item = Frame({20, 40, 120, 90}, {}); // centre (70, 65)
    gen->WriteItemPath(parent, UIDRef(db, item));
    DOMElement* geometry = FirstChild(parent, u"PATHGEOMETRY");
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(GAttr(geometry, u"type"), L"rectangle");
    DOMElement* path = FirstChild(geometry, u"PATH");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(GAttr(path, u"points"), L"4");
    EXPECT_EQ(GAttr(path, u"isclosed"), L"1");
    // A closed path has as many segments as points because the last one leads back to the first.
    // The open path of two points below has just one.
    EXPECT_EQ(GAttr(path, u"segments"), L"4");
    DOMElement* topLeft = FirstChild(path, u"PATHPOINT");
    EXPECT_EQ(GAttr(topLeft, u"type"), L"L");
    EXPECT_EQ(GAttr(topLeft, u"adx"), L"50");
    EXPECT_EQ(GAttr(topLeft, u"ady"), L"25");
    DOMElement* segments = FirstChild(path, u"PATHSEGMENTS");
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(GAttr(segments, u"type"), L"line");
    EXPECT_EQ(GAttr(FirstChild(segments, u"PATHSEGMENT"), u"adx"), L"50");

    // Point types outside the host's three and unknown kinds are written empty / "unknown".
    ItemPath odd;
    odd.closed = false;
    odd.points = {{{0, 0}, {0, 0}, {0, 0}, static_cast<AnchorType>(5)}, {{10, 0}, {10, 0}, {10, 0}, AnchorType::kSmooth}};
    // Never attached to the tree, so it is released by hand at the end of the test, along with
    // everything written into it.
    DOMElement* other = gen->GetDOMDocument()->createElement(u"X");
    gen->WritePathGeometry(other, UIDRef(db, item), UIDRef(db, item), {odd}, 42);
    DOMElement* g = FirstChild(other, u"PATHGEOMETRY");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(GAttr(g, u"type"), L"unknown");
    DOMElement* p = FirstChild(FirstChild(g, u"PATH"), u"PATHPOINT");
    // Needed because GAttr alone could not tell an empty type from one that was left out.
    EXPECT_TRUE(p->hasAttribute(u"type"));
    EXPECT_EQ(GAttr(p, u"type"), L"");
    EXPECT_EQ(GAttr(FirstChild(g, u"PATH"), u"segments"), L"1");
    other->release();
}

} // namespace contentgraphicsattrtest
