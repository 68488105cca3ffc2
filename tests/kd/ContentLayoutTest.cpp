/*
 * Checks the LAYOUT element that COvLxXMLGenerator writes for the open document: its settings,
 * sections, spreads, pages, layers and fonts. Each test changes the document through the model's
 * commands, has Layout() run WriteLayout, and reads the resulting DOM with the small helpers at
 * the top. The helpers turn elements into plain, sorted texts so that whole elements can be
 * compared at once. The elements belong to the generator, which has to outlive any use of them,
 * and it also keeps the hidden items that a run collects.
 */
#include "content/COvLxXMLGenerator.h"
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"

#include "app/Session.h"
#include "model/DocumentPrefs.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/PageSections.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace contentlayouttest {

using namespace host;
using namespace xercesc;

// Every unit outside ASCII becomes one "?", so names and values can be printed and compared as
// plain text. Null gives an empty string.
std::string Narrow(const XMLCh* s)
{
    std::string out;
    for (; s && *s; ++s)
        out.push_back(*s < 0x80 ? static_cast<char>(*s) : '?');
    return out;
}

// Takes in all node types, so stray text would show up as "#text" and break an exact comparison. A
// null element gives an empty list.
std::vector<std::string> ChildNames(const DOMElement* e)
{
    std::vector<std::string> names;
    for (DOMNode* n = e ? e->getFirstChild() : nullptr; n; n = n->getNextSibling())
        names.push_back(Narrow(n->getNodeName()));
    return names;
}

// Direct child elements with this name, in document order. Unlike ChildNames it passes over other
// nodes; a null element gives an empty list here too.
std::vector<const DOMElement*> Children(const DOMElement* e, const char16_t* name)
{
    std::vector<const DOMElement*> out;
    for (DOMNode* n = e ? e->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::ELEMENT_NODE && std::u16string(n->getNodeName()) == name)
            out.push_back(static_cast<const DOMElement*>(n));
    return out;
}

// "name=value ..." sorted by name (the DOM keeps attributes by name, not in the order set).
std::string Attributes(const DOMElement* e)
{
    std::vector<std::string> pairs;
    const DOMNamedNodeMap* map = e ? e->getAttributes() : nullptr;
    for (XMLSize_t i = 0; map && i < map->getLength(); ++i)
        pairs.push_back(Narrow(map->item(i)->getNodeName()) + "=" + Narrow(map->item(i)->getNodeValue()));
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const std::string& p : pairs)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

// The "name=value" pairs of `list`, sorted by name.
std::string Sorted(const std::string& list)
{
    std::vector<std::string> pairs;
    size_t start = 0;
    while (start < list.size()) {
        // With "n=a b c=1" the first space is inside the value: the next "=" lies beyond the
        // following space, so the end moves on to that one and the pair is "n=a b". A value with a
        // space therefore needs another pair after it.
        size_t end = list.find(' ', start);
        // A value may hold a space: a pair starts after a space followed by "name=".
        while (end != std::string::npos && list.find('=', end) > list.find(' ', end + 1))
            end = list.find(' ', end + 1);
        if (end == std::string::npos)
            end = list.size();
        // Cut without the space that separates the pairs. The joining below is the same as in
        // Attributes, so the two results can be compared directly.
        pairs.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const std::string& p : pairs)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

std::string Attr(const DOMElement* e, const char16_t* name) { return e ? Narrow(e->getAttribute(name)) : "<none>"; }

// Fixture with an open, unsaved document of two pages, 500.5 by 700 points, and a different value
// for each margin so that swapped sides would show.
class ContentLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 2;
        setup.pageWidth = 500.5;
        setup.pageHeight = 700;
        // The order is top, left, bottom, right, as the expected PAGESETTING shows: topmargin 10,
        // leftmargin 20, bottommargin 30, rightmargin 40.
        setup.margins = {10, 20, 30, 40};
        doc = session->NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    // Writes the layout and gives the first LAYOUT below the root, or null when there is none. It
    // belongs to the generator passed in. The name "abc.pdf" comes back as the src of PDFPREVIEW.
    const DOMElement* Layout(COvLxXMLGenerator& generator)
    {
        generator.WriteLayout(L"abc.pdf");
        const DOMElement* root = generator.GetDOMDocument()->getDocumentElement();
        const std::vector<const DOMElement*> layout = Children(root, u"LAYOUT");
        return layout.empty() ? nullptr : layout[0];
    }
    // The parent may be a spread or one of its spread layers; given a spread, the item lands on
    // the first layer.
    UID Item(UID parent, ClassID cls, PMRect r)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, parent), cls, r, ItemShape::kRectangle, &uid), kSuccess);
        return uid;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
};

TEST_F(ContentLayoutTest, SettingsSectionsSpreadsAndPagesInOrder)
{
    // Fields not set here keep their defaults, and some of those are checked too, such as the
    // baseline grid's start of 36 and the vertical unit Points.
    DocumentPreferences prefs;
    prefs.columns = 2;
    prefs.gutter = 12.5;
    prefs.gridIncrement = 14.4;
    prefs.gridRelativeTo = 1;
    prefs.pointsPerInch = 72;
    prefs.horizontalUnit = MeasureUnit::kMillimeters;
    prefs.wrapByLeading = true;
    ASSERT_EQ(DocumentPrefs::Set(db, prefs), kSuccess);
    const std::vector<UID> pages = GetDocument(db)->Pages();
    PageSection section;
    section.start = 7;
    section.style = FolioStyle::kArabic;
    section.prefix = L"S";
    section.name = L"Sport";
    section.marker = L"M";
    section.continuePrevious = true;
    // The section starts on the second page, so its startpageid has to be that page's UID and not
    // the first one's.
    ASSERT_EQ(PageSections::SetSection(UIDRef(db, pages[1]), section), kSuccess);

    COvLxXMLGenerator generator;
    const DOMElement* layout = Layout(generator);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(ChildNames(layout), (std::vector<std::string>{"PDFPREVIEW", "PAGESETTING", "BASELINEGRID", "TEXTOPTIONS",
                                                            "VIEWS", "SECTION", "SPREAD", "SPREAD"}));
    // Each element is compared with its full attribute list, so an additional attribute fails as
    // well as a missing or wrong one. The section's prefix "S", for example, is not among the
    // expected values.
    const struct {
        const char16_t* element;
        std::string attributes;
    } cases[] = {
        {u"PDFPREVIEW", "src=abc.pdf"},
        {u"PAGESETTING", "width=500.5 height=700 facingpages=0 columns=2 gutter=12.5 topmargin=10 bottommargin=30 "
                         "leftmargin=20 rightmargin=40 spreadwidth=500.5 spreadheight=700 spreadcount=2 shuffle=1"},
        {u"BASELINEGRID", "start=36 relativeto=1 increament=14.4"},
        {u"TEXTOPTIONS", "scsize=70 supersize=58.3 subsize=58.3 subpos=33.3 superpos=33.3 JustifyTextWrap=0 "
                         "ZOrderTextWrap=0 LeadingTextWrap=1 ppi=72 huom=Millimeters vuom=Points"},
        {u"VIEWS", "baselinegrid=0 frameedges=1 guide=1 documentgrid=0 showpdfbackground=1"},
        {u"SECTION", "id=1 name=Sport marker=M startpageid=" + std::to_string(pages[1]) +
                         " startpagenumber=7 default=0 continueprev=1 pageincprefix=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.element));
        const std::vector<const DOMElement*> found = Children(layout, c.element);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(Attributes(found[0]), Sorted(c.attributes));
    }

    const std::vector<const DOMElement*> spreads = Children(layout, u"SPREAD");
    const Document* d = GetDocument(db);
    // One index serves spreads and pages alike because without facing pages each spread holds one
    // page. That there are two spreads is already settled by the list of child names above.
    for (size_t i = 0; i < spreads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Attr(spreads[i], u"id"), std::to_string(d->Spreads()[i]));
        EXPECT_EQ(Attr(spreads[i], u"zorder"), std::to_string(i));
        EXPECT_EQ(Attr(spreads[i], u"ActiveLayer"), std::to_string(d->Layers().front()));
        const std::vector<const DOMElement*> page = Children(spreads[i], u"PAGE");
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(Attr(page[0], u"id"), std::to_string(pages[i]));
        EXPECT_EQ(Attr(page[0], u"spread"), std::to_string(d->Spreads()[i]));
        // Pages lie around their spread's origin.
        EXPECT_EQ(Attr(page[0], u"x"), "-250.25");
        // The origin is the middle of the spread, so the page's corner is at minus half its size:
        // -500.5 / 2 = -250.25 and -700 / 2 = -350.
        EXPECT_EQ(Attr(page[0], u"y"), "-350");
        // One document layer: its SPREADLAYER follows the pages.
        EXPECT_EQ(ChildNames(spreads[i]), (std::vector<std::string>{"PAGE", "SPREADLAYER"}));
    }
}

TEST_F(ContentLayoutTest, FrameEdgesIsTheInverseOfTheHostValue)
{
    for (int32_t edges : {0, 1, 2}) {
        SCOPED_TRACE(edges);
        DocumentPreferences prefs;
        prefs.frameEdges = edges;
        ASSERT_EQ(DocumentPrefs::Set(db, prefs), kSuccess);
        COvLxXMLGenerator generator;
        const std::vector<const DOMElement*> views = Children(Layout(generator), u"VIEWS");
        ASSERT_EQ(views.size(), 1u);
        // Any host value other than 0 counts as set: 0 gives "1", while 1 and 2 both give "0".
        EXPECT_EQ(Attr(views[0], u"frameedges"), edges == 0 ? "1" : "0");
        EXPECT_EQ(Attr(views[0], u"showpdfbackground"), "1");
    }
}

TEST_F(ContentLayoutTest, HiddenLayerItemsWriteNothingButTheirFramesAreHidden)
{
    const Document* d = GetDocument(db);
    UID hiddenLayer = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewLayer(db, L"Notes", &hiddenLayer), kSuccess);
    // The flags make the layer hidden, locked and not printable. The last two come back below as
    // Locked "1" and PrintableLayer "0".
    ASSERT_EQ(LayoutCmds::SetLayerAttributes(UIDRef(db, hiddenLayer), L"Notes", false, true, false), kSuccess);
    const UID spreadUid = d->Spreads()[0];
    // Items are placed under the spread's own layer, which has a different UID from the document
    // layer. The written SPREADLAYER carries both, as id and as DocLayer.
    const UID hiddenSpreadLayer = db->Get<Spread>(spreadUid)->LayerFor(hiddenLayer);
    const UID shown = Item(spreadUid, kSplineItemBoss, {0, 0, 50, 50}); // on the first layer

    const UID frame = Item(hiddenSpreadLayer, kSplineItemBoss, {0, 0, 50, 50});
    const UID a = Item(hiddenSpreadLayer, kSplineItemBoss, {60, 0, 90, 50});
    const UID b = Item(hiddenSpreadLayer, kTextFrameBoss, {100, 0, 150, 50});
    UID group = kInvalidUID;
    UIDList members(db);
    members.push_back(a);
    members.push_back(b);
    // Grouping is there to test the nested case: a and b now sit inside the group, and the list
    // has to name them but not the group.
    ASSERT_EQ(LayoutCmds::GroupItems(members, &group), kSuccess);

    COvLxXMLGenerator generator;
    const DOMElement* layout = Layout(generator);
    const std::vector<const DOMElement*> spreads = Children(layout, u"SPREAD");
    ASSERT_EQ(spreads.size(), 2u);
    // Both layers are written, in layer-list order; the hidden one stays empty.
    const std::vector<const DOMElement*> layers = Children(spreads[0], u"SPREADLAYER");
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(Attr(layers[1], u"Name"), "Notes");
    EXPECT_EQ(Attr(layers[1], u"Locked"), "1");
    EXPECT_EQ(Attr(layers[1], u"PrintableLayer"), "0");
    EXPECT_EQ(Attr(layers[1], u"DocLayer"), std::to_string(hiddenLayer));
    EXPECT_EQ(Attr(layers[1], u"id"), std::to_string(hiddenSpreadLayer));
    EXPECT_EQ(Attr(layers[1], u"colour"), "#000000");
    // The layer's items exist in the document, so an empty element means that they were skipped on
    // purpose and not that there was nothing to write.
    EXPECT_FALSE(layers[1]->hasChildNodes());

    const UIDList& hidden = generator.GetHiddenItems();
    EXPECT_TRUE(hidden.Contains(frame));
    EXPECT_TRUE(hidden.Contains(a));
    EXPECT_TRUE(hidden.Contains(b));
    EXPECT_FALSE(hidden.Contains(group));
    EXPECT_FALSE(hidden.Contains(shown));
    // The exact size, frame, a and b, also rules out entries that the checks above do not ask
    // about.
    EXPECT_EQ(hidden.size(), 3u);
    // Written again, each item stays listed once.
    generator.WriteLayout(L"abc.pdf");
    EXPECT_EQ(generator.GetHiddenItems().size(), 3u);
}

TEST_F(ContentLayoutTest, WithoutStoryListOnlyPreviewAndPageSetting)
{
    // Without a valid workspace the story list cannot be reached. The layout is still begun, but
    // it ends after its first two children.
    GetDocument(db)->SetWorkspace(kInvalidUID);
    COvLxXMLGenerator generator;
    EXPECT_EQ(ChildNames(Layout(generator)), (std::vector<std::string>{"PDFPREVIEW", "PAGESETTING"}));
}

TEST_F(ContentLayoutTest, WithoutHostDocumentNothingIsWritten)
{
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    // The generator is not given a document, so the test first makes sure that the session has no
    // front one it could fall back on.
    ASSERT_TRUE(session->GetFrontDocument().IsNull());
    COvLxXMLGenerator generator;
    // ChildNames gives an empty list both for a missing LAYOUT and for one without children, so
    // either outcome passes.
    EXPECT_TRUE(ChildNames(Layout(generator)).empty());
}

TEST_F(ContentLayoutTest, FontsListInstalledFacesWithPostScriptNames)
{
    UID story = 0, sans = 0, gone = 0;
    ASSERT_EQ(TextCmds::NewStory(db, &story), kSuccess);
    ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Sans", &sans), kSuccess);
    // Adding a family succeeds even if no such font is installed, so the text can refer to a font
    // that the layout must leave out.
    ASSERT_EQ(TextCmds::AddFontFamily(db, L"No Such Family", &gone), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, L"ab"), kSuccess);
    // Start 0 and length 1: the "a" gets the installed family in Bold, and the call after it gives
    // the "b" the missing family. Both fonts are in use, and only being installed tells them
    // apart.
    ASSERT_EQ(TextCmds::ApplyAttributes(UIDRef(db, story), 0, 1,
                                        {{kTextAttrFontUIDBoss, UIDValue{sans}}, {kTextAttrFontStyleBoss, std::wstring(L"Bold")}}),
              kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(UIDRef(db, story), 1, 1, {{kTextAttrFontUIDBoss, UIDValue{gone}}}), kSuccess);

    COvLxXMLGenerator generator;
    const DOMElement* layout = Layout(generator);
    ASSERT_EQ(ChildNames(layout).back(), "FONTS");
    // Each FONT is reduced to its sorted attributes. The expected face is searched for rather than
    // compared with the whole list, so other fonts of the document may be listed as well. DejaVu
    // Sans Bold has to be installed where the test runs.
    std::vector<std::string> fonts;
    for (const DOMElement* f : Children(Children(layout, u"FONTS")[0], u"FONT"))
        fonts.push_back(Attributes(f));
    // The missing family is left out.
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "fontface=Bold fontname=DejaVu Sans fontpsname=DejaVuSans-Bold"),
              fonts.end())
        << ::testing::PrintToString(fonts);
    for (const std::string& f : fonts)
        EXPECT_EQ(f.find("No Such"), std::string::npos) << f;
}

} // namespace contentlayouttest
