/*
 * Checks LxDocument on a host document: paragraph style paths, commands sent to its stories, and
 * the inlineUID marks that MarkInlineEis writes into EI contents. SetUp creates a session with one
 * document and keeps its database and first spread, which the helpers share. The mark tests set
 * the document id and EI table, lay out a frame with inline boxes and place XML contents in the
 * fake content manager. They then call MarkInlineEis and read the same content objects back
 * through Mark.
 */
#include "ContentManager/LxXMLContent.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/StoryImport.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <memory>

namespace documentstoriestest {

using namespace host;

class DocumentStoriesTest : public ::testing::Test {
protected:
    // Xerces needs its platform initialised before a parser or DOM call, so this runs ahead of the
    // XML loading in Content.
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeTagUtils();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        doc = session->NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        spread = GetDocument(db)->Spreads().front();
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    // A text frame with EI `ei` (type 3) showing a new story "a\rb\rc\r".
    LxPageItem Frame(PMRect r, int32_t ei, UIDRef* story)
    {
        UID uid = kInvalidUID, s = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, r, ItemShape::kRectangle, &uid),
                  kSuccess);
        EXPECT_EQ(TextCmds::NewStory(db, &s, uid), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, s), 0, L"a\rb\rc\r"), kSuccess);
        *story = UIDRef(db, s);
        LxPageItem frame(UIDRef(db, uid));
        SetEi(frame, ei, 3);
        return frame;
    }
    LxPageItem Inline(const UIDRef& story, int32_t pos, int32_t ei, int32_t type)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::InsertInline(story, pos, kSplineItemBoss, {0, 0, 10, 10}, &uid), kSuccess);
        LxPageItem item(UIDRef(db, uid));
        SetEi(item, ei, type);
        return item;
    }
    static void SetEi(LxPageItem item, int32_t ei, int32_t type)
    {
        // An EI of 0 leaves both id and type unset, which is how a test gets a frame without an
        // EI.
        if (!ei)
            return;
        item.SetEiId(ei);
        item.SetEiType(type);
    }
    // Puts a content of EI `ei` whose CONTENT element carries `attribute` (none when empty).
    LxXMLContent* Content(int32_t ei, const std::string& attribute)
    {
        // An empty argument leaves the attribute out instead of writing an empty one. The value
        // goes in unescaped, so it must hold no quotes or ampersands. The second CONTENT element
        // shows whether marking goes past the first.
        std::string xml = "<EI><CONTENT" + (attribute.empty() ? "" : " inlineUID=\"" + attribute + "\"") +
                          "/><CONTENT inlineUID=\"keep\"/></EI>";
        auto* content = new LxXMLContent(6, ei);
        EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        kdtest::SessionContentManager(*session)->contents[{6, ei}] = content;
        return content;
    }
    // The inlineUID of the first (index 0) or second CONTENT element; "-" when absent.
    static std::u16string Mark(LxXMLContent* content, int index = 0)
    {
        auto* list = content->GetDocument()->getElementsByTagName(u"CONTENT");
        auto* element = dynamic_cast<xercesc::DOMElement*>(list->item(index));
        // getAttribute gives an empty string for a missing attribute as well as for an empty one,
        // so presence is checked first.
        if (!element->hasAttribute(u"inlineUID"))
            return u"-";
        return std::u16string(element->getAttribute(u"inlineUID"));
    }
    static std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    UID spread = kInvalidUID;
};

// A path pairs a form joined by "/" with one joined by "#\#": Kicker, in Small, in Heads, gives
// Heads/Small/Kicker and Heads#\#Small#\#Kicker.
TEST_F(DocumentStoriesTest, StylePathsJoinTheGroupsOutermostFirst)
{
    UID heads = kInvalidUID, sub = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body", {}), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", kInvalidUID, &heads), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Title", {}, kInvalidUID, heads), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Small", heads, &sub), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Kicker", {}, kInvalidUID, sub), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Emphasis", {}), kSuccess);

    std::vector<LxDocument::StylePath> paths;
    LxDocument(doc).GetStylePaths(paths);
    using P = LxDocument::StylePath;
    // A missing path yields the size n, so the chain of less-than checks ending at n proves that
    // the three paths are present as well as ordered.
    auto at = [&](const P& p) { return std::find(paths.begin(), paths.end(), p) - paths.begin(); };
    const auto n = static_cast<std::ptrdiff_t>(paths.size());
    EXPECT_LT(at(P{L"Body", L"Body"}), at(P{L"Heads/Title", L"Heads#\\#Title"}));
    EXPECT_LT(at(P{L"Heads/Title", L"Heads#\\#Title"}), at(P{L"Heads/Small/Kicker", L"Heads#\\#Small#\\#Kicker"}));
    EXPECT_LT(at(P{L"Heads/Small/Kicker", L"Heads#\\#Small#\\#Kicker"}), n);
    for (const P& p : paths) {
        EXPECT_NE(p.first, L"[No Paragraph Style]") << "the root style is left out";
        EXPECT_NE(p.first, L"Emphasis") << "paragraph styles only";
    }
}

TEST_F(DocumentStoriesTest, StoryCommandsReachEveryStory)
{
    UIDRef one, two;
    Frame({0, 0, 100, 100}, 0, &one);
    Frame({0, 200, 100, 300}, 0, &two);
    LxDocument d(doc);
    d.PrepareStoriesForImport();
    d.SetStoriesOption(false);
    for (const UIDRef& story : {one, two}) {
        EXPECT_TRUE(StoryImport::IsPrepared(story));
        EXPECT_FALSE(StoryImport::GetOption(story));
    }
}

TEST_F(DocumentStoriesTest, InlineMarksNameTheDocumentAndTheAnchor)
{
    LxDocument d(doc);
    ASSERT_TRUE(d.SetDocumentId(812));
    // The fourth argument checks the EI out; the next test passes false there for EI 20.
    for (int32_t ei : {10, 20, 30})
        d.SetEiInfo(ei, ei, 0, true, false);
    UIDRef story;
    LxPageItem frame = Frame({0, 0, 300, 300}, 10, &story);
    // In text order: an image of the frame's own EI, a box that is EI 20, a second box of
    // EI 20, a box of EI 30 of type 1 (part of its frame's content).
    LxPageItem boxAgain = Inline(story, 5, 20, 3);
    LxPageItem typeOne = Inline(story, 5, 30, 1);
    // Inserting from the back keeps positions 3 and 1 valid for the original text, because the
    // inserts at 5 shift nothing before them.
    LxPageItem box = Inline(story, 3, 20, 3);
    LxPageItem ownImage = Inline(story, 1, 10, 3);
    // EI 10 starts with a mark for this very document and EI 30 with "old", so the "-" results
    // below prove that marks are removed.
    LxXMLContent* frameContent = Content(10, "812_1");
    LxXMLContent* boxContent = Content(20, "");
    LxXMLContent* typeOneContent = Content(30, "old");

    d.MarkInlineEis();
    const host::UID anchor = box.GetInlineObjectUid();
    ASSERT_NE(anchor, 0u);
    ASSERT_NE(boxAgain.GetInlineObjectUid(), anchor);
    // With an anchor UID of 250 the mark would read 812_250. The boxes of EI 20 have different
    // anchors, so this tells which of them supplied the mark.
    EXPECT_EQ(Mark(boxContent), U16("812_" + std::to_string(anchor))) << "the first mark is kept";
    EXPECT_TRUE(boxContent->IsModified());
    EXPECT_EQ(Mark(frameContent), u"-") << "an inline image of the frame's own EI";
    EXPECT_EQ(Mark(typeOneContent), u"-");
    EXPECT_EQ(Mark(frameContent, 1), u"keep") << "only the first CONTENT element";
    EXPECT_EQ(frameContent->GetReferenceCount(), 1) << "released after use";
}

// The box sits in a frame of another EI, the layout that earns a mark in the test above, so its
// checkout state is what keeps "old" in place.
TEST_F(DocumentStoriesTest, InlineMarksLeaveEisNotCheckedOutAlone)
{
    LxDocument d(doc);
    ASSERT_TRUE(d.SetDocumentId(812));
    d.SetEiInfo(10, 10, 0, true, false);
    d.SetEiInfo(20, 20, 0, false, false);
    UIDRef story;
    Frame({0, 0, 300, 300}, 10, &story);
    Inline(story, 1, 20, 3);
    LxXMLContent* content = Content(20, "old");
    d.MarkInlineEis();
    EXPECT_EQ(Mark(content), u"old");
}

} // namespace documentstoriestest
