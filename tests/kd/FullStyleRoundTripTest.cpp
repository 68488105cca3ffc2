// The "Full" paragraph style: every character and paragraph keyword set away from its
// default, written as story markup and read into a new story.
#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvTextStyle.h"
#include "StoryMarkupWalk.h"

#include "app/Session.h"
#include "model/ComposeScanner.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <set>

using namespace host;
XERCES_CPP_NAMESPACE_USE

namespace fullstyletest {

// The instruction targets under `parent`, once each.
std::set<std::wstring> FullTargets(const DOMNode* parent)
{
    // A set, because only the presence of a target matters to the caller, not how often it was
    // written.
    std::set<std::wstring> out;
    // Looks at direct children only; instructions nested deeper would not be found.
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE)
            out.insert(kdmarkup::WideOf(static_cast<DOMProcessingInstruction*>(n)->getTarget()));
    return out;
}

// Holds an XML document to write markup into and a host document to read it back into. Source and
// target stories live in the same database, so references to swatches, fonts and languages can be
// compared directly.
class FullStyleTest : public ::testing::Test {
protected:
    // Xerces has to be initialised before its first use and terminated after the last. The DOM
    // document of each test is released in TearDown, which is before the suite's Terminate.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
    void SetUp() override
    {
        // The root element only serves as the parent under which the story markup is written.
        document = DOMImplementationRegistry::getDOMImplementation(u"LS")->createDocument(nullptr, u"story", nullptr);
        root = document->getDocumentElement();
        UIDRef doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        ws = TextModel::GetWorkspace(db);
    }
    // A DOM document made by Xerces is owned by the caller and is freed with release, which frees
    // its nodes too.
    void TearDown() override { document->release(); }
    UIDRef NewStory(const std::wstring& text)
    {
        UID uid = kInvalidUID;
        // An EXPECT, since this function returns a value and a gtest ASSERT would not compile
        // here.
        EXPECT_EQ(TextCmds::NewStory(db, &uid), kSuccess);
        UIDRef story(db, uid);
        // With an empty text nothing is inserted, so the story that receives the markup starts out
        // bare.
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        }
        return story;
    }

    // Declared before the session and so destroyed after it: the session never outlives its home
    // directory.
    terntest::TempHome home;
    Session session;
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
    DOMDocument* document = nullptr;
    DOMElement* root = nullptr;
};

} // namespace fullstyletest

using namespace fullstyletest;

TEST_F(FullStyleTest, EveryValueOfTheFullStyleComesBackFromTheMarkup)
{
    using namespace ovattr;
    // These objects are made first because the style refers to colour, language and font by UID.
    UID red = kInvalidUID, dejavu = kInvalidUID, french = kInvalidUID, full = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Sans", &dejavu), kSuccess);
    ASSERT_EQ(TextCmds::AddLanguage(db, 0x0112, &french), kSuccess); // fr_FR
    // The values are chosen to differ from the defaults, because a value equal to its default
    // would survive the round trip even if the markup lost it. The second rule and the first use
    // partly different settings, so mixing up the two sides would be noticed.
    ASSERT_EQ(TextCmds::NewStyle(
                  db, true, L"Full",
                  {// Character level.
                   {kTextColor, UIDValue{red}}, {kTint, 50.0}, {kLanguage, UIDValue{french}},
                   {kOTFeatures, OpenTypeFeatureList{{"liga", 1}, {"smcp", 1}}},
                   {kUnderlineMode, 1}, {kUnderline.weight, 1.5}, {kUnderline.offset, 2.0},
                   {kUnderline.colour, UIDValue{red}}, {kUnderline.tint, 40.0}, {kUnderline.overprint, true},
                   {kUnderline.gapTint, 20.0}, {kUnderline.gapOverprint, true},
                   {kStrikethrough, true}, {kStrikethroughLine.weight, 0.5}, {kStrikethroughLine.offset, 3.0},
                   {kStrikethroughLine.colour, UIDValue{red}}, {kStrikethroughLine.tint, 70.0},
                   // Tabs: 36 left with leader ".", 72 on ",".
                   {kTabStops, TabStopTable{{36, 0, L".", L"."}, {72, 3, L",", L""}}},
                   // Both rules.
                   {kRuleOn[0], true}, {kRuleStroke[0], IntPair{5, 1}}, {kRuleWidth[0], 2}, {kRuleWeight[0], 0.5},
                   {kRuleOffset[0], 3.0}, {kRuleLeft[0], 1.0}, {kRuleRight[0], 2.0}, {kRuleColor[0], UIDValue{red}},
                   {kRuleTint[0], 60.0}, {kRuleOn[1], true}, {kRuleWidth[1], 0}, {kRuleWeight[1], 4.0},
                   {kRuleOffset[1], -2.0}, {kRuleColor[1], UIDValue{red}},
                   // A bullet in DejaVu Sans.
                   {kTextAttrListTypeBoss, 1}, {kTextAttrBulletCharBoss, BulletChar{1, 8226, kInvalidUID, L""}},
                   {kTextAttrBulletFontBoss, UIDValue{dejavu}}, {kTextAttrBulletFontStyleBoss, std::wstring(L"Book")},
                   {kTextAttrBulletAlignmentBoss, 1},
                   // Hyphenation, justification, keeps, span columns.
                   {kHyphenMode, 1}, {kShortestWord, int16_t(4)}, {kMinBeforeLast, int16_t(3)},
                   {kMinAfterFirst, int16_t(3)}, {kHyphenLimit, int16_t(2)}, {kHyphenZone, 18.5},
                   {kHyphenCaps, false}, {kHyphenLastWord, false}, {kHyphenColumn, false},
                   {kWordSpaceMin, 0.7}, {kWordSpaceDesired, 0.9}, {kWordSpaceMax, 1.5}, {kLetterSpaceMin, -0.05},
                   {kLetterSpaceMax, 0.1}, {kGlyphScaleMin, 0.97}, {kGlyphScaleMax, 1.03}, {kAutoLeading, 1.3},
                   {kSingleWord, 2}, {kKeepWithNext, int16_t(2)}, {kKeepAllLines, true}, {kStartParagraph, 3},
                   {kSpanType, int16_t(1)}, {kSpanCount, int16_t(2)}, {kSpanSpaceBefore, 6.0}},
                  0, 0, &full),
              kSuccess);
    UIDRef source = NewStory(L"Plain\rEvery attribute\rand more\r");
    // The first paragraph with its return takes 6 characters, and the other two take 16 and 9.
    // Start 6 and length 25 therefore cover the text to its end and leave "Plain" without the
    // style, so the markup must also switch between the two states.
    ASSERT_EQ(TextCmds::ApplyStyle(source, 6, 25, full, true), kSuccess);

    OvTextStyle writer(ws);
    kdmarkup::WriteStoryMarkup(writer, source, document, root);
    // The markup is kept as test output, which helps when one of the comparisons below fails.
    terntest::KeepOutput("kd", "story-full.xml", kdmarkup::SerialiseMarkup(root));
    const std::set<std::wstring> written = FullTargets(root);
    // Checked before reading, so a missing instruction is reported by name here and not only as a
    // wrong value later.
    for (const wchar_t* k : {L"CCOLOR", L"CLANGUAGE", L"COTFEATURES", L"CUNDERLINE", L"CSTRIKETHROUGH", L"PTABS",
                             L"PRULE", L"PBN", L"PHYPHEN", L"PJUSTIFY", L"PKOPTIONS", L"SPANCOL"})
        EXPECT_TRUE(written.count(k)) << k;

    // Read without the style name, so that every value comes from the instructions and none
    // from the style.
    std::vector<DOMNode*> styleNames;
    // The nodes are gathered first and removed afterwards, because removing one during the walk
    // would cut the link to its next sibling.
    for (DOMNode* n = root->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE &&
            kdmarkup::WideOf(static_cast<DOMProcessingInstruction*>(n)->getTarget()) == L"PSTYLENAME")
            styleNames.push_back(n);
    // removeChild only detaches the node and returns it; release then frees it.
    for (DOMNode* n : styleNames) root->removeChild(n)->release();
    UIDRef target = NewStory(L"");
    OvTextStyle reader(ws);
    // The reader returns the instructions it did not accept. Only CBOLD and CITALIC may be among
    // them, so a refusal of another instruction fails the test.
    for (const std::wstring& refused : kdmarkup::ReadStoryMarkup(reader, target, root))
        EXPECT_TRUE(refused == L"CBOLD" || refused == L"CITALIC") << refused;

    // Written and never applied: line and rule colours, rule tints and gaps, list
    // alignments, feature values (tags only compared).
    std::set<ClassID> skipped = {kUnderline.colour,      kStrikethroughLine.colour,
                                 kTextAttrBulletAlignmentBoss, kTextAttrNumberAlignmentBoss, kOTFeatures};
    // Index 0 and 1 stand for the two paragraph rules, so both sides are left out of the
    // comparison in the same way.
    for (int side = 0; side < 2; ++side)
        for (ClassID cls : {kRuleColor[side], kRuleTint[side], kRuleGapColor[side], kRuleGapTint[side],
                            kRuleGapOverprint[side]})
            skipped.insert(cls);

    const Story* from = db->Get<Story>(source.uid);
    const Story* to = db->Get<Story>(target.uid);
    // Has to hold before the loop, as it uses one position for both stories.
    ASSERT_EQ(to->WideText(), from->WideText());
    const ComposeScanner fromScanner(from), toScanner(to);
    // The style is compared character by character, so a change that starts or ends one place too
    // early is found as well.
    for (int32_t i = 0; i < from->TextLength(); ++i) {
        auto a = fromScanner.QueryStyleAt(i), b = toScanner.QueryStyleAt(i);
        ASSERT_TRUE(a && b) << i;
        // The union of both sides is taken. An attribute that is present in only one of them is
        // then looked up in the other and fails, where a walk over one side would miss it.
        std::set<ClassID> classes;
        for (const auto& [cls, value] : a->Attributes()) classes.insert(cls);
        for (const auto& [cls, value] : b->Attributes()) classes.insert(cls);
        for (ClassID cls : classes) {
            if (skipped.count(cls)) continue;
            const AttrValue *va = a->Find(cls), *vb = b->Find(cls);
            ASSERT_TRUE(va && vb) << i << " " << std::hex << cls.value;
            // Numbers pass through text in the markup and may lose their last digits, hence the
            // small tolerance. Everything else must match exactly. If only one side is a double,
            // the exact comparison fails too, since variants holding different types are unequal.
            if (std::holds_alternative<double>(*va) && std::holds_alternative<double>(*vb))
                EXPECT_NEAR(std::get<double>(*vb), std::get<double>(*va), 1e-9) << i << " " << std::hex << cls.value;
            else
                EXPECT_EQ(*vb, *va) << i << " " << std::hex << cls.value;
        }
        // The feature lists were skipped above and are compared here by tag and order, without
        // their values.
        const auto *fa = a->Get<OpenTypeFeatureList>(kOTFeatures), *fb = b->Get<OpenTypeFeatureList>(kOTFeatures);
        ASSERT_TRUE(fa && fb) << i;
        // Stops the test when the lengths differ, because the loop below indexes both lists with
        // the same counter.
        ASSERT_EQ(fb->size(), fa->size()) << i;
        for (size_t k = 0; k < fa->size(); ++k) EXPECT_EQ((*fb)[k].tag, (*fa)[k].tag) << i;
    }
}
