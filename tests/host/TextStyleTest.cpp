/*
 * Checks how the formatting of a text position is resolved from workspace defaults, paragraph and
 * character styles with their parents, and local overrides. The tests change text and styles
 * mostly through TextCmds and read the outcome through a ComposeScanner or the Story itself, so a
 * resolved style that is kept for reuse must never outlive the edit that changes it. Several tests
 * therefore look up, edit and look up again, or return to a remembered undo level and expect the
 * earlier values. The rest cover finding font faces, nested style groups, typed attribute objects,
 * line distances and the reading of an older file format.
 */
#include "app/Session.h"
#include "model/ComposeScanner.h"
#include "model/DocumentFile.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace host;

namespace textstyletest {

// Every test has its own session with a one-page document and an empty story. db is a plain
// pointer obtained from the session, so neither it nor the UIDRef may be used once TearDown has
// released the session.
class TextStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary home is created before the session and released after it, so it exists for
        // the session's whole lifetime. Keep this order in both functions.
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 1;
        db = session->NewDocument(setup).db;
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid), kSuccess);
        story = UIDRef(db, storyUid);
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    Story* S() { return db->Get<Story>(storyUid); }
    // A new scanner is built for each call. When two calls return the same style object, it was
    // therefore kept somewhere other than in the scanner.
    ComposeScanner Scanner() { return ComposeScanner(S()); }
    TextWorkspace* WS() { return TextModel::GetWorkspace(db); }
    // Finds the family or adds it to the document, so a test can also use a family that has no
    // installed face. The check inside is an EXPECT because gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    UID Family(const std::wstring& name)
    {
        UID f = TextModel::FindFontFamily(db, name);
        if (!f) {
            EXPECT_EQ(TextCmds::AddFontFamily(db, name, &f), kSuccess);
        }
        return f;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    UID storyUid = kInvalidUID;
    UIDRef story;
};

TEST_F(TextStyleTest, NewStoryTakesTheRootParagraphStylesDefaults)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Text\r"), kSuccess);
    auto style = Scanner().QueryStyleAt(2);
    ASSERT_TRUE(style);
    // AttrValue is a variant, and comparing two of them compares the held type as well.
    // int16_t(0), int32_t(0), 0.0 and false are thus four different expectations, and each entry
    // must use the type its class stores.
    const std::pair<ClassID, AttrValue> expected[] = {
        {kTextAttrFontStyleBoss, std::wstring(L"Book")},
        {kTextAttrPointSizeBoss, 12.0},
        {kTextAttrLeadingBoss, -1.0},
        {kTextAttrAutoLeadingBoss, 1.2},
        {kTextAttrHorzScaleBoss, 1.0},
        {kTextAttrVertScaleBoss, 1.0},
        {kTextAttrTrackingBoss, 0.0},
        {kTextAttrKernMethodBoss, kKernMetricsBoss},
        {kTextAttrKernValueBoss, 0.0},
        {kTextAttrBaselineShiftBoss, 0.0},
        {kTextAttrAlignmentBoss, int32_t(0)},
        {kTextAttrLeftIndentBoss, 0.0},
        {kTextAttrRightIndentBoss, 0.0},
        {kTextAttrFirstLineIndentBoss, 0.0},
        {kTextAttrLastLineIndentBoss, 0.0},
        {kTextAttrSpaceBeforeBoss, 0.0},
        {kTextAttrSpaceAfterBoss, 0.0},
        {kTextAttrDropCapCharsBoss, int16_t(0)},
        {kTextAttrDropCapLinesBoss, int16_t(0)},
        {kTextAttrGridAlignmentBoss, int32_t(0)},
        {kTextAttrGridFirstLineBoss, false},
        {kTextAttrBalanceLinesBoss, int32_t(0)},
        {kTextAttrParaBorderBoss, false},
        {kTextAttrParaBorderColorBoss, UIDValue{}},
    };
    for (const auto& [cls, v] : expected) {
        // This must stop the test when the class is absent, since the next line dereferences the
        // result.
        ASSERT_NE(style->Find(cls), nullptr) << std::hex << cls.Get();
        EXPECT_EQ(*style->Find(cls), v) << std::hex << cls.Get();
    }
    EXPECT_EQ(style->FontFamilyName(), L"DejaVu Sans");
    EXPECT_EQ(style->FontFaceName(), L"Book");
    EXPECT_FALSE(style->IsFontMissing());
    EXPECT_EQ(style->Font()->postScriptName, L"DejaVuSans");
    EXPECT_EQ(style->StyleBits(), 0);
    EXPECT_TRUE(style->IsAutoLeading());
    // A leading of -1 stands for automatic, so the value is the auto amount times the point size:
    // 1.2 × 12 = 14.4.
    EXPECT_DOUBLE_EQ(style->Leading(), 14.4);
    // "[None]" defines nothing; the text colour keeps its class.
    EXPECT_TRUE(db->Get<Style>(WS()->RootCharStyle())->Attributes().empty());
    // The colour is compared apart from the table because its value is the UID of a swatch, which
    // has to be looked up in this document.
    EXPECT_EQ(*style->Get<UIDValue>(kTextAttrColorBoss), UIDValue{TextModel::FindSwatchByName(db, L"Black")});
    // Out of range there is no style.
    EXPECT_FALSE(Scanner().QueryStyleAt(-1));
    // Positions count from 0, so the length itself is already past the end.
    EXPECT_FALSE(Scanner().QueryStyleAt(S()->Length()));
}

TEST_F(TextStyleTest, KeptStyleLastsOneRunAndChangesWithTextAndStyles)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"abcdef\r"), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 3, 2, {{kTextAttrPointSizeBoss, 20.0}}), kSuccess);
    // The run is counted from the queried position to where the formatting changes, not from the
    // start of the run: 3 from position 0 and 2 from position 1, as the override starts at 3.
    int32_t run = 0;
    auto first = Scanner().QueryStyleAt(0, &run);
    EXPECT_EQ(run, 3);
    int32_t run1 = 0;
    EXPECT_EQ(Scanner().QueryStyleAt(1, &run1), first); // the same computation
    EXPECT_EQ(run1, 2);
    auto big = Scanner().QueryStyleAt(3, &run);
    EXPECT_NE(big, first);
    EXPECT_EQ(run, 2);
    EXPECT_DOUBLE_EQ(big->PointSize(), 20);

    // A text edit gives a new style object; the one held stays readable.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"x"), kSuccess);
    // The earlier style is still held here, so its memory cannot have been reused, and a different
    // pointer does mean a different object.
    auto afterEdit = Scanner().QueryStyleAt(0);
    EXPECT_NE(afterEdit, first);
    EXPECT_DOUBLE_EQ(first->PointSize(), 12);

    // A style edit: a class removed from the root style is absent, not some value.
    int level = db->GetUndoLevel();
    // EditStyle replaces the style's whole attribute set. The current set is copied, changed and
    // passed back; passing just the changed entry would drop the others.
    AttributeSet root = db->Get<Style>(WS()->RootParaStyle())->Attributes();
    root.erase(kTextAttrHorzScaleBoss);
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(db, WS()->RootParaStyle()), root), kSuccess);
    auto afterStyle = Scanner().QueryStyleAt(0);
    EXPECT_NE(afterStyle, afterEdit);
    EXPECT_EQ(afterStyle->Find(kTextAttrHorzScaleBoss), nullptr);
    // Starts as true so that the call has to write false. A class that is absent over the whole
    // range counts as uniform, which is how a caller tells "not set" from "different values".
    bool mixed = true;
    EXPECT_FALSE(Scanner().QueryAttributeAt(0, 3, kTextAttrHorzScaleBoss, &mixed));
    EXPECT_FALSE(mixed);
    ASSERT_EQ(db->ReturnToUndoLevel(level), kSuccess);
    // Back at the remembered level the removed class has its value again, so the lookup made while
    // it was absent must not be reused.
    EXPECT_EQ(Scanner().QueryAttributeAt(0, 3, kTextAttrHorzScaleBoss), std::optional<AttrValue>(1.0));

    // One class over a range: the same value, mixed values, a value over one run.
    EXPECT_EQ(Scanner().QueryAttributeAt(0, 4, kTextAttrPointSizeBoss), std::optional<AttrValue>(12.0));
    // The inserted "x" moved the 20-point override to positions 4 and 5. The range 2 to 5
    // therefore holds both 12 and 20 and has no single value, while 0 to 3 above is 12 throughout.
    EXPECT_FALSE(Scanner().QueryAttributeAt(2, 4, kTextAttrPointSizeBoss, &mixed));
    EXPECT_TRUE(mixed);
    EXPECT_EQ(Scanner().QueryAttributeAt(4, 2, kTextAttrPointSizeBoss, &mixed), std::optional<AttrValue>(20.0));
    EXPECT_FALSE(mixed);
}

// The story keeps what it resolved until the text, a style or the defaults change; lookups
// that alternate between runs, and every kind of change, give what a fresh lookup gives.
TEST_F(TextStyleTest, StoryStyleLookupsFollowEveryChange)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"aaabbb\rccc\r"), kSuccess);
    const int level = db->GetUndoLevel();
    UID base = kInvalidUID, derived = kInvalidUID, emphasis = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Base", {{kTextAttrPointSizeBoss, 10.0}}, kInvalidUID, kInvalidUID, &base),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Derived", {{kTextAttrTrackingBoss, 5.0}}, base, kInvalidUID, &derived),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Emphasis", {{kTextAttrBaselineShiftBoss, 2.0}}, kInvalidUID,
                                 kInvalidUID, &emphasis),
              kSuccess);
    // One character is enough to choose the paragraph: position 5 below has the base style's size
    // too. The character style in the next call covers exactly its range, positions 3 to 5.
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 1, derived, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 3, 3, emphasis, false), kSuccess);
    auto at = [&](int32_t pos, ClassID cls) { return S()->AttributeAt(pos, cls); };

    // One lookup: the position, the class asked for, the value expected there, and the number of
    // positions left in the run from that position on.
    struct Case {
        int32_t pos;
        ClassID cls;
        std::optional<AttrValue> value;
        int32_t run;
    };
    // The order jumps between the runs on purpose, so an answer kept from one run would show as
    // wrong in the next. Position 4 has 2 left (4 and 5). From 8 the count is 4, so the last run
    // reaches one position past the inserted characters, which end at 10.
    const Case before[] = {
        {0, kTextAttrPointSizeBoss, 10.0, 3}, {4, kTextAttrBaselineShiftBoss, 2.0, 2},
        {1, kTextAttrTrackingBoss, 5.0, 2},   {8, kTextAttrPointSizeBoss, 12.0, 4},
        {5, kTextAttrPointSizeBoss, 10.0, 1}, {0, kTextAttrBaselineShiftBoss, 0.0, 3},
    };
    for (const Case& c : before) { // alternating between the runs
        int32_t run = 0;
        const AttributeSet attrs = S()->StyleAt(c.pos, &run);
        auto it = attrs.find(c.cls);
        // A class missing from the set is turned into an empty optional, so a missing attribute is
        // reported as a mismatch instead of dereferencing the end iterator.
        EXPECT_EQ(it == attrs.end() ? std::nullopt : std::optional<AttrValue>(it->second), c.value) << c.pos;
        EXPECT_EQ(run, c.run) << c.pos;
    }

    // Lookups alternating between two stories each give that story's attributes.
    UID otherUid = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &otherUid), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, otherUid), 0, L"plain\r"), kSuccess);
    const Story* other = db->Get<Story>(otherUid);
    // The second pass asks again after both stories have been looked up, when either one could
    // wrongly be given the other's kept result.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(at(0, kTextAttrPointSizeBoss), std::optional<AttrValue>(10.0));
        EXPECT_EQ(other->AttributeAt(0, kTextAttrPointSizeBoss), std::optional<AttrValue>(12.0));
    }

    // The style a style is based on.
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(db, base), {{kTextAttrPointSizeBoss, 14.0}}), kSuccess);
    EXPECT_EQ(at(0, kTextAttrPointSizeBoss), std::optional<AttrValue>(14.0));
    // The runs: an override, another character style, text inserted before.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 3, 1, {{kTextAttrBaselineShiftBoss, 7.0}}), kSuccess);
    EXPECT_EQ(at(3, kTextAttrBaselineShiftBoss), std::optional<AttrValue>(7.0));
    EXPECT_EQ(at(4, kTextAttrBaselineShiftBoss), std::optional<AttrValue>(2.0));
    // The insertion shifts the runs by one, so position 5 is the former position 4 and must still
    // read 2.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"x"), kSuccess);
    EXPECT_EQ(at(5, kTextAttrBaselineShiftBoss), std::optional<AttrValue>(2.0));
    // The defaults under every style (a class no style sets).
    const ClassID unset{0x7E5701};
    EXPECT_EQ(at(9, unset), std::nullopt);
    AttributeSet defaults = WS()->Defaults();
    defaults[unset] = 0.5;
    // The defaults are set on the workspace directly, not through a command, and lookups have to
    // notice this change as well. Here too the whole set is copied, extended and written back.
    WS()->SetDefaults(defaults);
    EXPECT_EQ(at(9, unset), std::optional<AttrValue>(0.5));
    // Undone: the styles made go, and the text has the root style's values again.
    ASSERT_EQ(db->ReturnToUndoLevel(level), kSuccess);
    EXPECT_EQ(at(0, kTextAttrPointSizeBoss), std::optional<AttrValue>(12.0));
    EXPECT_EQ(at(4, kTextAttrBaselineShiftBoss), std::optional<AttrValue>(0.0));
    // Position 1 was in the derived style's paragraph and 8 was not; equal tracking shows that the
    // first paragraph kept nothing of that style.
    EXPECT_EQ(at(1, kTextAttrTrackingBoss), at(8, kTextAttrTrackingBoss));
}

TEST_F(TextStyleTest, FacesByNamesAndPostScriptNameAndStyleBits)
{
    FontManager& fm = FontManager::Get();
    const FontFace* bi = fm.FindByPostScriptName(L"DejaVuSerif-BoldItalic");
    ASSERT_NE(bi, nullptr);
    EXPECT_EQ(bi->family, L"DejaVu Serif");
    EXPECT_EQ(bi->style, L"Bold Italic");
    EXPECT_EQ(bi->styleBits, kFontStyleBold | kFontStyleItalic);
    // Family and style names match without regard to case and lead to the very same face object.
    // PostScript names must match exactly, as the lowercase lookup below shows by finding nothing.
    EXPECT_EQ(fm.FindFace(L"dejavu serif", L"bold italic"), bi);
    EXPECT_EQ(fm.FindFace(L"DejaVu Serif", L"Heavy"), nullptr); // no stand-in face
    EXPECT_EQ(fm.FindByPostScriptName(L"dejavuserif-bolditalic"), nullptr);
    auto names = fm.PostScriptNames();
    EXPECT_NE(std::find(names.begin(), names.end(), L"DejaVuSans-Bold"), names.end());
    // Glyph to character: 0 maps to nothing; some glyph of the face shows "A".
    const FontFace* sans = fm.FindFace(L"DejaVu Sans", L"Book");
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(fm.CharOfGlyph(sans, 0), U'\0');
    bool foundA = false;
    // The glyph number of "A" is not assumed: the loop tries glyphs 1 to 399 and stops at the
    // first one that maps back to it.
    for (uint32_t g = 1; g < 400 && !foundA; ++g) foundA = fm.CharOfGlyph(sans, g) == U'A';
    EXPECT_TRUE(foundA);

    // Style bits by position: the face's flags, or the face name's words when it is missing.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"abcde\r"), kSuccess);
    const UID serif = Family(L"DejaVu Serif"), nofont = Family(L"Nofont");
    // In the expected bits italic is 1 and bold is 2, so both give 3. For a missing face the bits
    // come from whole words of its name: "Heavy Bold Oblique" gives 2 + 1 = 3, with Oblique
    // counting as italic, while "Semibold" gives 0.
    struct Case {
        UID family;
        const wchar_t* face;
        bool missing;
        int32_t bits;
    } cases[] = {
        {serif, L"Bold Italic", false, 3}, {serif, L"Italic", false, 1}, {serif, L"Bold", false, 2},
        {nofont, L"Heavy Bold Oblique", true, 3}, {nofont, L"Semibold", true, 0},
    };
    for (int32_t i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        // Family and face name go in together, since the two attributes select the face between
        // them. Each of the first five characters becomes its own case.
        ASSERT_EQ(TextCmds::ApplyAttributes(story, i, 1,
                                            {{kTextAttrFontUIDBoss, UIDValue{c.family}},
                                             {kTextAttrFontStyleBoss, std::wstring(c.face)}}),
                  kSuccess);
    }
    // A separate pass after all the edits, so each position is checked with its differently
    // formatted neighbours in place.
    for (int32_t i = 0; i < 5; ++i) {
        auto style = Scanner().QueryStyleAt(i);
        EXPECT_EQ(style->IsFontMissing(), cases[i].missing) << i;
        EXPECT_EQ(style->FontFaceName(), cases[i].face) << i;
        EXPECT_EQ(Scanner().StyleBitsAt(i), cases[i].bits) << i;
    }
    EXPECT_EQ(Scanner().QueryStyleAt(3)->FontFamilyName(), L"Nofont");
    EXPECT_EQ(Scanner().FontFamilyAt(0), L"DejaVu Serif");
    EXPECT_EQ(Scanner().FontFamilyAt(99), L"");

    // The face for style bits, by its name's words, the plainest name first.
    const struct {
        const wchar_t* family;
        int32_t bits;
        const wchar_t* style; // null: none
    } faces[] = {{L"DejaVu Serif", 3, L"Bold Italic"}, {L"dejavu serif", 2, L"Bold"},
                 {L"DejaVu Serif", 1, L"Italic"},     {L"DejaVu Sans", 1, L"Oblique"},
                 {L"Nofont", 2, nullptr}};
    for (const auto& f : faces) {
        // The request uses the same bits as above, 1 for italic and 2 for bold. A family that
        // calls its slanted face "Oblique" still answers to the italic bit, and a family without
        // faces gives null.
        const FontFace* face = fm.FindFaceForStyleBits(f.family, f.bits);
        if (!f.style) {
            EXPECT_EQ(face, nullptr) << f.bits;
            continue;
        }
        ASSERT_NE(face, nullptr) << f.style;
        EXPECT_EQ(face->style, f.style);
    }
}

TEST_F(TextStyleTest, StyleNodesTellTheirGroupAndKind)
{
    UID marks = 0, inner = 0, em = 0;
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Marks", 0, &marks), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Inner", marks, &inner), kSuccess);
    // The two UIDs before the result are the style this one is based on, here none, and the group
    // it goes into.
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Em", {}, 0, inner, &em), kSuccess);
    EXPECT_EQ(TextModel::StyleNodeKind(db, em), TextModel::kStyleNodeStyle);
    EXPECT_EQ(TextModel::StyleNodeKind(db, inner), TextModel::kStyleNodeGroup);
    EXPECT_EQ(TextModel::StyleNodeKind(db, WS()->CharStyleRoot()), TextModel::kStyleNodeRootGroup);
    // A UID that belongs to something other than a style or style group, such as a story, has kind
    // 0.
    EXPECT_EQ(TextModel::StyleNodeKind(db, storyUid), 0);
    // The path as the style's parents give it: outermost nested group first, no root.
    std::wstring path = db->Get<Style>(em)->GetName();
    // The walk ends at the root group because its kind differs from that of a nested group, which
    // keeps the root's name out of the path. It builds "Em", then "Inner/Em", then
    // "Marks/Inner/Em".
    for (UID p = TextModel::StyleParentGroup(db, em); TextModel::StyleNodeKind(db, p) == TextModel::kStyleNodeGroup;
         p = TextModel::StyleParentGroup(db, p))
        path = db->Get<StyleGroup>(p)->GetName() + L"/" + path;
    EXPECT_EQ(path, L"Marks/Inner/Em");
    EXPECT_EQ(TextModel::StyleParentGroup(db, WS()->CharStyleRoot()), 0u);
    EXPECT_EQ(TextModel::StyleParentGroup(db, WS()->RootCharStyle()), WS()->CharStyleRoot());
}

TEST_F(TextStyleTest, AttributesMadeByClassAndValueInterfaceAndAppliedAsAList)
{
    // A class and interface pair is accepted only when the interface carries the type of value
    // that the class stores; any other pair gives null.
    struct Case {
        ClassID cls;
        InterfaceID iid;
        bool made;
    } cases[] = {
        {kTextAttrLeadingBoss, IID_ITEXTATTRREALNUMBER, true},
        {kTextAttrKernMethodBoss, IID_ITEXTATTRCLASSID, true},
        {kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE, true},
        {kTextAttrAlignmentBoss, IID_ITEXTATTRALIGNJUST, true},
        {kTextAttrDropCapCharsBoss, IID_ITEXTATTRINT16, true},
        {kTextAttrFontUIDBoss, IID_ITEXTATTRUID, true},
        {kTextAttrGridFirstLineBoss, IID_ITEXTATTRREALNUMBER, false}, // a real for a boolean class
        {kTextAttrPointSizeBoss, IID_ITEXTATTRINT16, false},
        {ClassID(0xB0B0), IID_ITEXTATTRREALNUMBER, false}, // unknown class
        {kTextAttrPointSizeBoss, InterfaceID(0xB0B1), false}, // unknown interface
    };
    for (const Case& c : cases) EXPECT_EQ(NewTextAttribute(c.cls, c.iid) != nullptr, c.made) << std::hex << c.cls.Get();

    auto size = NewTextAttribute(kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER);
    EXPECT_EQ(size->Value(), AttrValue(0.0));
    // A value of the wrong type is refused, and the return value is the sign of it. The point size
    // takes a double, so the integer 9 fails and 18.0 works.
    EXPECT_FALSE(size->Set(int32_t(9)));
    EXPECT_TRUE(size->Set(18.0));
    auto list = std::make_shared<AttributeBossList>();
    list->ApplyAttribute(*size);
    EXPECT_TRUE(size->Set(24.0));
    list->ApplyAttribute(*size); // replaces
    auto align = NewTextAttribute(kTextAttrAlignmentBoss, IID_ITEXTATTRALIGNJUST);
    EXPECT_TRUE(align->Set(int32_t(2)));
    list->ApplyAttribute(*align);
    // The list has one entry per class: the size was applied twice and counts once, the alignment
    // is the second entry.
    EXPECT_EQ(list->CountBossAttributes(), 2);
    EXPECT_EQ(*list->QueryByClassID(kTextAttrPointSizeBoss), AttrValue(24.0));
    EXPECT_EQ(list->QueryByClassID(kTextAttrLeadingBoss), nullptr);

    // A style's own list, not what it inherits.
    UID body = 0, lead = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Body", {{kTextAttrTrackingBoss, 0.05}}, 0, 0, &body), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Lead", {{kTextAttrBaselineShiftBoss, 3.0}}, body, 0, &lead), kSuccess);
    // "Lead" sets only the baseline shift and inherits tracking from "Body". The count therefore
    // goes from 2 to 3, and the tracking lookup finds nothing.
    list->ApplyStyleAttributes(*db->Get<Style>(lead));
    EXPECT_EQ(list->CountBossAttributes(), 3);
    EXPECT_EQ(list->QueryByClassID(kTextAttrTrackingBoss), nullptr);

    ASSERT_EQ(TextCmds::InsertText(story, 0, L"abc\rdef\r"), kSuccess);
    // The range is the single character at 1, so position 2 keeps 12 points. The list also carries
    // an alignment, yet position 0 of the same paragraph still reads 0 at the end of the test.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 1, 1, *list), kSuccess);
    EXPECT_EQ(S()->AttributeAt(1, kTextAttrPointSizeBoss), std::optional<AttrValue>(24.0));
    EXPECT_EQ(S()->AttributeAt(1, kTextAttrBaselineShiftBoss), std::optional<AttrValue>(3.0));
    EXPECT_EQ(S()->AttributeAt(2, kTextAttrPointSizeBoss), std::optional<AttrValue>(12.0));
    AttributeBossList para;
    para.ApplyAttribute(*align);
    // The last argument applies the list to the paragraph. The range names only position 5, but 4,
    // where "def" begins, gets the alignment too, and the first paragraph does not.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 5, 1, para, true), kSuccess);
    EXPECT_EQ(S()->AttributeAt(4, kTextAttrAlignmentBoss), std::optional<AttrValue>(int32_t(2)));
    EXPECT_EQ(S()->AttributeAt(0, kTextAttrAlignmentBoss), std::optional<AttrValue>(int32_t(0)));
}

TEST_F(TextStyleTest, AutoLeadingComposesAsTheSizeTimesTheAutoAmount)
{
    UID spread = GetDocument(db)->Spreads().front(), frame = 0;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, {0, 0, 300, 400}, ItemShape::kRectangle, &frame),
              kSuccess);
    // The story is threaded through a frame first; the line positions measured below come from
    // composing it there.
    ASSERT_EQ(TextCmds::ThreadFrame(story, frame), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"a\rb\rc\rd\r"), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, S()->TextLength(), {{kTextAttrPointSizeBoss, 20.0}}), kSuccess);
    // Every letter and its return take two positions, so "c" is at 4 and 5 and "d" at 6 and 7. The
    // third line gets a fixed leading and the fourth keeps automatic leading with another factor.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 4, 2, {{kTextAttrLeadingBoss, 30.0}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 6, 2, {{kTextAttrAutoLeadingBoss, 1.5}}), kSuccess);
    const auto& lines = Composer::Compose(db, storyUid).lines;
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NEAR(lines[1].top - lines[0].top, 24.0, 1e-9); // -1: 1.2 × 20
    // The third line has a fixed 30 and the fourth an automatic 1.5 × 20 = 30, so the distance is
    // 30 whichever of the two supplies it.
    EXPECT_NEAR(lines[3].top - lines[2].top, 30.0, 1e-9); // 30 points
    EXPECT_DOUBLE_EQ(Scanner().QueryStyleAt(6)->Leading(), 30.0); // 1.5 × 20
    EXPECT_FALSE(Scanner().QueryStyleAt(4)->IsAutoLeading());
}

// Files of format 2 kept leading and text colour under other classes and had no defaults in
// "[No Paragraph Style]": reading converts them.
TEST_F(TextStyleTest, Format2FilesTakeTheNewClassesAndDefaults)
{
    constexpr ClassID kOldLeading{0x1B05}, kOldColor{0x1B0F};
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"old\r"), kSuccess);
    UID red = 0;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 3, {{kOldLeading, 30.0}, {kOldColor, UIDValue{red}}}), kSuccess);
    // Emptying the root paragraph style gives the document the state of a format 2 file, so any
    // default found after reading must have been added by the reader.
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(db, WS()->RootParaStyle()), {}), kSuccess);
    std::vector<uint8_t> bytes = DocumentFile::Serialize(db);
    // Reads the same bytes as a file of the given version by changing byte 8, where the version is
    // stored. It works on a copy, so the second read starts from unchanged bytes. One byte is
    // written, which suits versions up to 255.
    auto read = [&bytes](uint32_t version) {
        std::vector<uint8_t> b = bytes;
        b[8] = static_cast<uint8_t>(version);
        std::wstring error;
        ErrorCode code = kSuccess;
        return DocumentFile::Deserialize(b, error, code);
    };
    auto old = read(2);
    ASSERT_TRUE(old);
    // UIDs are kept in the file, so the story is found in the new database under the UID it had in
    // the old one.
    Story* s = old->Get<Story>(storyUid);
    auto style = ComposeScanner(s).QueryStyleAt(1);
    EXPECT_EQ(*style->Find(kTextAttrLeadingBoss), AttrValue(30.0));
    EXPECT_EQ(*style->Find(kTextAttrColorBoss), AttrValue(UIDValue{red}));
    // Conversion moves the value: the old class must be gone, not left beside the new one.
    EXPECT_EQ(style->Find(kOldLeading), nullptr);
    EXPECT_EQ(*style->Find(kTextAttrHorzScaleBoss), AttrValue(1.0));
    EXPECT_EQ(style->FontFamilyName(), L"DejaVu Sans");
    // A file of this format keeps what it says.
    auto current = read(DocumentFile::kFormatVersion);
    ASSERT_TRUE(current);
    auto kept = ComposeScanner(current->Get<Story>(storyUid)).QueryStyleAt(1);
    EXPECT_EQ(*kept->Find(kOldLeading), AttrValue(30.0));
    // With the current version nothing is filled in, so the emptied root style stays empty and the
    // scale is absent.
    EXPECT_EQ(kept->Find(kTextAttrHorzScaleBoss), nullptr);
}

// Stories whose runs share their styles and overrides share one resolved set; overrides,
// a style edit or another database with the same style ids still resolve their own.
TEST_F(TextStyleTest, ResolvedStyleSharedOnlyByRunsOfTheSameStyles)
{
    UID otherUid = kInvalidUID, thirdUid = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &otherUid), kSuccess);
    ASSERT_EQ(TextCmds::NewStory(db, &thirdUid), kSuccess);
    const UIDRef other(db, otherUid), third(db, thirdUid);
    for (const UIDRef& s : {story, other, third})
        ASSERT_EQ(TextCmds::InsertText(s, 0, L"Text\r"), kSuccess);
    // Only the first two characters of the third story differ. Its remaining text has the same
    // styles and overrides as the other two stories.
    ASSERT_EQ(TextCmds::ApplyAttributes(third, 0, 2, {{kTextAttrPointSizeBoss, 20.0}}), kSuccess);
    // Reads the size as a plain number. The position must have a size and it must be a double: the
    // optional is dereferenced unchecked, and std::get throws on another type.
    auto size = [](const Story* s, int32_t at) {
        return std::get<double>(*s->AttributeAt(at, kTextAttrPointSizeBoss));
    };
    const Story* a = db->Get<Story>(storyUid);
    const Story* b = db->Get<Story>(otherUid);
    const Story* c = db->Get<Story>(thirdUid);
    // This is a copy of the set, so the comparison with the second story is by content and shows
    // equal attributes, not a shared object.
    const AttributeSet first = a->StyleRefAt(0);
    EXPECT_EQ(b->StyleRefAt(0), first);
    EXPECT_EQ(size(c, 0), 20.0);
    EXPECT_EQ(size(c, 3), 12.0);
    EXPECT_EQ(size(b, 0), 12.0);

    AttributeSet root = db->Get<Style>(WS()->RootParaStyle())->Attributes();
    root[kTextAttrPointSizeBoss] = 9.0;
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(db, WS()->RootParaStyle()), root), kSuccess);
    EXPECT_EQ(size(a, 0), 9.0);
    EXPECT_EQ(size(b, 0), 9.0);
    // The override wins over the edited root style, so this position stays at 20 while the text
    // without overrides goes to 9.
    EXPECT_EQ(size(c, 0), 20.0);

    // A second document: the same ids, its own root style.
    DocumentSetup setup;
    setup.pages = 1;
    Database* db2 = session->NewDocument(setup).db;
    ASSERT_NE(db2, nullptr);
    UID story2 = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db2, &story2), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db2, story2), 0, L"Text\r"), kSuccess);
    // The lookups go from the first document to the second and back. The styles have the same ids
    // in both, so a result found by style id alone would give 9 where 12 is expected, or the
    // reverse.
    EXPECT_EQ(size(a, 0), 9.0);
    EXPECT_EQ(size(db2->Get<Story>(story2), 0), 12.0);
    EXPECT_EQ(size(b, 0), 9.0);
}

} // namespace textstyletest
