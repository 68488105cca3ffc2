/*
 * Checks the XML that LxExportStylesUtil makes from the paragraph and character styles of a
 * document or of the session workspace. The fixture fills a new document with styles that each
 * exercise some attribute groups; a test then lets the writer build its DOM tree and, for most
 * tests, the bytes of the file. Trees are read through small lookup helpers, while bytes go
 * through external tools and are compared in canonical form with stored files. Creation order in
 * the fixture matters, since names, type sequences and stored files all follow it. The last tests
 * call the marker, numbering-code and number-text functions directly, without a session.
 */
#include "attributes/LxExportStylesUtil.h"
#include "OvNumberFormat.h"
#include "attributes/TernListStyleCodes.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/Compose.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "FakeTernCore.h"
#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOMLSException.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

namespace stylesxmltest {

using namespace host;
using Bytes = std::vector<uint8_t>;
namespace fs = boost::filesystem;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Xerces returns a null pointer for some absent strings; that becomes an empty string here.
std::wstring Wide(const XMLCh* s) { return s ? FromUTF16(s) : std::wstring(); }

// The element children of `e`, in order.
std::vector<const xercesc::DOMElement*> Children(const xercesc::DOMElement* e)
{
    // A null element gives an empty list, so a caller can loop over the result without a check of
    // its own.
    std::vector<const xercesc::DOMElement*> out;
    for (const xercesc::DOMElement* c = e ? e->getFirstElementChild() : nullptr; c; c = c->getNextElementSibling())
        out.push_back(c);
    return out;
}

std::wstring Name(const xercesc::DOMElement* e) { return Wide(e->getTagName()); }

std::wstring Attr(const xercesc::DOMElement* e, const char16_t* name)
{
    return e && e->hasAttribute(name) ? Wide(e->getAttribute(name)) : L"<none>";
}

// The STYLE of that name, then the child at each step of `path` ("CHARACTERCOLOR/TINT");
// null when missing.
const xercesc::DOMElement* Find(const xercesc::DOMDocument* doc, const std::wstring& style, const std::wstring& path)
{
    // The search does not stop at a match, so of two STYLE elements with the same name, say a
    // paragraph and a character style, the later one counts.
    const xercesc::DOMElement* at = nullptr;
    for (const auto* s : Children(doc->getDocumentElement()))
        if (Attr(s, u"Name") == style) at = s;
    // The path is cut at each slash and followed one level per step: "CHARACTERCOLOR/TINT" first
    // finds CHARACTERCOLOR under the style, then TINT under that. A step without a match sets the
    // position to null, which ends the loop and becomes the result.
    std::wstringstream steps(path);
    for (std::wstring step; at && std::getline(steps, step, L'/');) {
        const xercesc::DOMElement* next = nullptr;
        for (const auto* c : Children(at))
            if (Name(c) == step) {
                next = c;
                break;
            }
        at = next;
    }
    return at;
}

// "<missing>" keeps an absent element apart from an empty one. GroupForms needs both: an empty
// KERNING is expected, but no KEEPTOGETHER at all.
std::wstring TextOf(const xercesc::DOMElement* e) { return e ? Wide(e->getTextContent()) : L"<missing>"; }

// Single quotes make the shell take the path as one word, even with spaces in it.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Holds a session with a document whose styles are the input of the tests, plus the helpers that
// compare a written file with a stored one. A style added in SetUp shows up in the name lists, in
// the type sequence and in the stored files.
class StylesXmlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    // Xerces objects must be gone before Terminate. The writers that own the trees are local to
    // the test bodies, so they have been destroyed by then.
    static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

    void SetUp() override
    {
        // The fakes are registered before the session is created, and Prefs then fetches the login
        // fake from that session. This is why the calls below stand in this order.
        terntest::RegisterFakeTernCore();
        session = std::make_unique<Session>();
        TernLoginData::Instance().Open();
        // The first value is lower case although the style is called "Numbered list": the match
        // ignores case and looks only at the beginning of the name.
        Prefs(L"numbered", L"Bulleted");
        doc = session->NewDocument();
        db = doc.db;
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
        ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Sans", &dejavu), kSuccess);
        // The lambda returns the new UID, so it reports a failure with EXPECT and returns 0. Base
        // style and group default to 0, meaning that none is given.
        auto para = [this](const std::wstring& name, const AttributeSet& attrs, UID basedOn = 0, UID group = 0) {
            UID made = 0;
            EXPECT_EQ(TextCmds::NewStyle(db, true, name, attrs, basedOn, group, &made), kSuccess) << name;
            return made;
        };
        auto chr = [this](const std::wstring& name, const AttributeSet& attrs) {
            EXPECT_EQ(TextCmds::NewStyle(db, false, name, attrs), kSuccess) << name;
        };
        auto C = [](uint32_t cls) { return ClassID(cls); };
        // From here on the order counts. The writer lists styles in the order in which they are
        // made, after the root style: 12 paragraph styles with the root, and later 6 character
        // styles.
        UID body = para(L"Body", {});
        UID heads = 0;
        ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", 0, &heads), kSuccess);
        // Head is based on Body and sits in a group. The expected list still names it plain
        // "Head", in its place right after Body, so the group changes neither name nor order.
        para(L"Head", {{C(0x1A401), int32_t(0)}}, body, heads);
        // Format class 0x1A473 is the one that TernNumberingFormatCode turns into "DZ". The number
        // 3 is the start value that a later test looks for in BNSTARTAT.
        para(L"Numbered list", {{C(0x1A401), int32_t(2)},
                                {C(0x1A40B), C(0x1A473)},
                                {C(0x1A423), std::wstring(L"^#.^t")},
                                {C(0x1A407), int32_t(3)}});
        // The bullet is given as a character code, 8226, which is U+2022. GroupForms covers the
        // other form, where the same bullet is given as a glyph of a font.
        para(L"Bulleted", {{C(0x1A401), int32_t(1)}, {C(0x1A406), BulletChar{1, 8226, 0, L""}}, {C(0x1A413), UIDValue{dejavu}}});
        UID plain = para(L"Plain", {{C(0x1A401), int32_t(0)}});
        {
            // The style is changed directly instead of through a command, so the change is wrapped
            // in a transaction of its own that ends with this block.
            DatabaseTransaction txn(db);
            Style* s = db->Get<Style>(plain);
            // The current name and attributes are passed back in, so only the middle value
            // changes, to kInvalidUID.
            s->Set(s->GetName(), kInvalidUID, s->Attributes());
        }
        para(L"Rules", {{C(0x1B5C), true},
                        {C(0x1B4C), UIDValue{0}},
                        {C(0x1B50), 4.0},
                        {C(0x1B51), 5.5},
                        {C(0x1B5D), true},
                        {C(0x1B53), UIDValue{red}},
                        {C(0x1B57), 6.0},
                        {C(0x1B58), 7.25}});
        para(L"Tabs", {{C(0x1B29), TabStopTable{{36, 0, L"", L""}, {72, 3, L".", L""}}}});
        para(L"Keep", {{C(0x1B40), true}});
        para(L"Grid", {{C(0x4266), int32_t(2)}});
        // Fractions such as these do not all have an exact binary form; NumberText checks the same
        // two, times 100, as "80" and "133".
        para(L"Spacing", {{C(0x1B2F), 0.8}, {C(0x1B2E), 1.33}});
        // A raw tab in an attribute is read back as a space by an XML parser, so this name
        // survives only if the writer turns the tab into a character reference.
        para(L"Tab\tName", {});
        chr(L"Em", {{C(0x1B01), UIDValue{red}}});
        chr(L"Under", {{C(0x1B94), -9999.0}, {C(0x1B8D), UIDValue{0}}, {C(0x1B93), -1.0}});
        chr(L"Sized", {{C(0x1B03), 14.0}});
        chr(L"FamilyOnly", {{C(0x1B2B), UIDValue{dejavu}}});
        chr(L"Tinted", {{C(0x1B42), 250.0}});
    }

    void TearDown() override
    {
        // The reverse of SetUp: the login data is closed while the session it was opened under
        // still exists.
        TernLoginData::Instance().Close();
        session.reset();
    }

    // SetUp calls this first, and a test may call it again to replace both values before it runs a
    // writer.
    void Prefs(const std::wstring& numbered, const std::wstring& bulleted)
    {
        auto* login = terntest::WorkspaceFake<terntest::FakeLoginData, ITernLoginData>(*session);
        login->SetPref25(numbered); // numbered-list style
        login->SetPref24(bulleted); // bulleted-list style
    }

    // The file as `xmllint --c14n` gives it (blank text between elements dropped first);
    // `@RED@` and `@DEJAVU@` become the fixture's UIDs.
    std::string Canonical(const std::string& xml)
    {
        std::string text = xml;
        // UIDs are assigned at run time, so a stored file carries tokens in their place. The
        // replacement is all digits and cannot contain a token, so the inner loop ends. Written
        // output has no tokens and passes through unchanged.
        for (auto [token, uid] : {std::pair<std::string, UID>{"@RED@", red}, {"@DEJAVU@", dejavu}})
            for (size_t at; (at = text.find(token)) != std::string::npos;)
                text.replace(at, token.size(), std::to_string(uid));
        fs::path file = home.Path() / "in.xml";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the tool opens the file.
        std::ofstream(file.string(), std::ios::binary) << text;
        int status = -1;
        // Canonical form sorts attributes and writes empty elements as a start and an end tag, so
        // the comparison does not depend on such details, and --noblanks lets the stored file be
        // indented. The shell reports the status of the last command in the pipe; when the first
        // one fails, the second gets no document and fails too.
        std::string out = terntest::RunCapture(
            "timeout 60 xmllint --noblanks " + Quote(file) + " | timeout 60 xmllint --c14n -", &status);
        EXPECT_EQ(status, 0) << xml;
        return out;
    }

    // Checks what every styles file must be, then compares the fixture's own STYLE
    // elements (all but the root style's) with the expected file.
    void CheckFile(const Bytes& bytes, const std::string& expected, const std::wstring& rootStyle)
    {
        std::string text = Str(bytes);
        // Searching backwards from position 0 can match only there, so this tests how the text
        // begins: declaration and document element with nothing in between.
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><DOCUMENTSTYLES>", 0), 0u)
            << text.substr(0, 120);
        // No raw tab or line break may occur anywhere, neither as layout nor inside a value.
        EXPECT_EQ(text.find_first_of("\t\n\r"), std::string::npos);
        fs::path file = home.Path() / "out.xml";
        std::ofstream(file.string(), std::ios::binary) << text;
        int status = -1;
        // Converting from UTF-8 to UTF-8 changes nothing but fails on a malformed byte sequence,
        // which makes it a check of the encoding.
        terntest::RunCapture("timeout 60 iconv -f UTF-8 -t UTF-8 " + Quote(file) + " >/dev/null", &status);
        EXPECT_EQ(status, 0);
        terntest::RunCapture("timeout 60 xmllint --noout " + Quote(file), &status);
        EXPECT_EQ(status, 0);

        std::string actual = Canonical(text);
        // The first STYLE is the root style, whose values come from the host and not from the
        // fixture. It is checked only for its name and base and then cut out. The 8 is the length
        // of its end tag, so the cut includes that tag.
        size_t from = actual.find("<STYLE"), to = actual.find("</STYLE>");
        ASSERT_NE(to, std::string::npos);
        std::string root = actual.substr(from, to + 8 - from);
        // Copying wide characters one by one into a narrow string works here because both root
        // style names are plain ASCII.
        std::string rootName(rootStyle.begin(), rootStyle.end());
        // BasedOn stands before Name because canonical form sorts attributes by name; in the file
        // as written the order may differ.
        EXPECT_NE(root.find("BasedOn=\"[Root]\" Name=\"" + rootName + "\""), std::string::npos) << root;
        actual.erase(from, to + 8 - from);
        // If the stored file cannot be opened, the text stays empty, and Canonical reports the
        // failed parse as well as the difference.
        std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/kd/styles/" + expected, std::ios::binary);
        std::stringstream want;
        want << in.rdbuf();
        EXPECT_EQ(actual, Canonical(want.str())) << expected;
    }

    terntest::TempHome home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    // Assigned in SetUp and used twice: as attribute values of the styles, and by Canonical in
    // place of the tokens.
    UID red = 0, dejavu = 0;
};

// The two entries of the check-in package from one writer: each its own document.
TEST_F(StylesXmlTest, CharacterAndParagraphFiles)
{
    LxExportStylesUtil writer;
    Bytes character, paragraph;
    // The tree stays available after the bytes are written, so the same call can be checked by
    // structure first and by content later.
    ASSERT_TRUE(writer.WriteDocumentStyles(StylesFilter::CharacterOnly, character));
    // Every style in host order with its groups: 6 for a character style.
    std::vector<std::wstring> names;
    for (const auto* s : Children(writer.GetDocument()->getDocumentElement())) {
        names.push_back(Attr(s, u"Name"));
        EXPECT_EQ(Attr(s, u"StyleType"), L"2");
        // The names of the groups are joined with a space after each one, hence the space at the
        // end of the expected string. One comparison then covers presence, order and absence of
        // extra groups.
        std::wstring order;
        for (const auto* c : Children(s)) order += Name(c) + L" ";
        EXPECT_EQ(order, L"BASICHARFORMATS ADVANCEDCHARFORMATS CHARACTERCOLOR OPENTYPEFEATURES UNDERLINEOPTIONS "
                         L"STRIKETHROUGHOPTIONS ");
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"[None]", L"Em", L"Under", L"Sized", L"FamilyOnly", L"Tinted"}));

    // The second call replaces the tree of the first. The character bytes are already in their own
    // buffer, so they can still be compared below.
    ASSERT_TRUE(writer.WriteDocumentStyles(StylesFilter::ParagraphOnly, paragraph));
    names.clear();
    for (const auto* s : Children(writer.GetDocument()->getDocumentElement())) {
        names.push_back(Attr(s, u"Name"));
        EXPECT_EQ(Attr(s, u"StyleType"), L"1");
        std::wstring order;
        for (const auto* c : Children(s)) order += Name(c) + L" ";
        EXPECT_EQ(order, L"BASICHARFORMATS ADVANCEDCHARFORMATS CHARACTERCOLOR OPENTYPEFEATURES UNDERLINEOPTIONS "
                         L"STRIKETHROUGHOPTIONS INDENTSANDSPACING PARAGRAPHRULES KEEPOPTIONS TABS HYPHENATION "
                         L"JUSTIFICATION DROPCAPS BULLETS NUMBERING SPANCOLUMN ");
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"[No Paragraph Style]", L"Body", L"Head", L"Numbered list", L"Bulleted",
                                                L"Plain", L"Rules", L"Tabs", L"Keep", L"Grid", L"Spacing", L"Tab\tName"}));

    // The tab of a name as a character reference, in the attribute where it stands.
    EXPECT_NE(Str(paragraph).find(" Name=\"Tab&#x9;Name\" "), std::string::npos);
    // A failed ASSERT inside CheckFile leaves only CheckFile, so the second file is still checked
    // and both outputs are kept for inspection.
    CheckFile(character, "character.xml", L"[None]");
    CheckFile(paragraph, "paragraph.xml", L"[No Paragraph Style]");
    terntest::KeepOutput("kd", "character.xml", Str(character));
    terntest::KeepOutput("kd", "paragraph.xml", Str(paragraph));
}

// Filter 505 (and any other value) writes paragraph then character styles; with both
// list preferences empty no style is marked; without a front document nothing is written.
TEST_F(StylesXmlTest, AllStylesNoMarkerAndNoFrontDocument)
{
    Prefs(L"", L"");
    LxExportStylesUtil writer;
    // The value 0 stands for the filters that are not known. The writer is used again for the
    // second round, so a tree left over from the first would show as extra styles.
    for (int32_t filter : {StylesFilter::All, 0}) {
        Bytes all;
        ASSERT_TRUE(writer.WriteDocumentStyles(filter, all));
        std::wstring types;
        for (const auto* s : Children(writer.GetDocument()->getDocumentElement())) types += Attr(s, u"StyleType");
        // One digit per style: twelve paragraph styles of type 1, then six character styles of
        // type 2, each group beginning with its root style.
        EXPECT_EQ(types, L"111111111111222222");
        EXPECT_EQ(Str(all).find("BNSTYLEINFOLISTTYPE"), std::string::npos);
        // Numbering itself is still written in full; only the marker depends on the preferences.
        EXPECT_NE(Str(all).find("<BNSTARTAT>3</BNSTARTAT>"), std::string::npos);
    }
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    // The buffer is filled beforehand, so the next check can tell an untouched buffer from one
    // that was emptied.
    Bytes untouched{'x'};
    EXPECT_FALSE(writer.WriteDocumentStyles(StylesFilter::CharacterOnly, untouched));
    EXPECT_EQ(untouched, Bytes{'x'});
    EXPECT_FALSE(writer.Build(502));
    // The writer still held a tree from the loop above. A failed Build must drop it, so that a
    // caller does not take old styles for new ones.
    EXPECT_EQ(writer.GetDocument(), nullptr);
}

// The session workspace's styles, and swatch colours from the database the styles live in.
TEST_F(StylesXmlTest, SessionWorkspaceStyles)
{
    // The swatch and the style are both created in the session database. A UID has meaning only
    // within its own database, so looking up the colour in the front document could find nothing
    // or a different object.
    Database* sdb = session->GetSessionDatabase();
    UID blue = 0;
    ASSERT_EQ(TextCmds::NewColorSwatch(sdb, L"Blue", Color::RGB(0, 0, 1), &blue), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(sdb, false, L"Link", {{ClassID(0x1B01), UIDValue{blue}}}), kSuccess);
    LxExportStylesUtil writer;
    // Build makes the tree without turning it into bytes, which is enough here because only the
    // structure is read.
    ASSERT_TRUE(writer.Build(StylesScope::Workspace));
    EXPECT_EQ(Wide(writer.GetDocument()->getDocumentElement()->getTagName()), L"WORKSPACESTYLES");
    const auto* color = Find(writer.GetDocument(), L"Link", L"CHARACTERCOLOR/COLOR");
    EXPECT_EQ(TextOf(color), L"Blue");
    // The blue share of 1 becomes FF and the two zero shares become 00.
    EXPECT_EQ(Attr(color, u"color"), L"#0000FF");
    EXPECT_EQ(Attr(color, u"uid"), std::to_wstring(blue));
}

// The value forms of the groups, the glyph of a bullet and the numbering's character style.
TEST_F(StylesXmlTest, GroupForms)
{
    auto C = [](uint32_t cls) { return ClassID(cls); };
    // A glyph number is valid for one particular font face, so the face is looked up first. The
    // style below names the same family and the same "Book" face, which lets the writer turn the
    // glyph back into a character.
    const FontFace* face = FontManager::Get().Find(L"DejaVu Sans", L"Book");
    ASSERT_NE(face, nullptr);
    UID em = TextModel::FindStyleByName(db, L"Em", false);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Forms",
                                 {{C(0x1B42), 40.0},
                                  {C(0x1B1A), 1.2},
                                  {C(0x1B1B), 14.0},
                                  {C(0x1B07), C(0x999)},
                                  {C(0x1B1D), UIDValue{9999}},
                                  {C(0x1B94), -9998.0},
                                  {C(0x1B2A), int32_t(1)},
                                  {C(0x1B3D), true},
                                  {C(0x1B97), UIDValue{red}},
                                  {C(0x1B11), int32_t(2)}}),
              kSuccess);
    // The bullet is stored as the glyph for 0x2022, and the expected BNCHARACTER is 8226, the same
    // number in decimal. So the writer must go from glyph to character and not write the glyph
    // number itself.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Numbered glyph",
                                 {{C(0x1A401), int32_t(0)},
                                  {C(0x1A406), BulletChar{2, FontManager::Get().GlyphOfChar(face, 0x2022), 0, L""}},
                                  {C(0x1A413), UIDValue{dejavu}},
                                  {C(0x1A414), std::wstring(L"Book")},
                                  {C(0x1A420), UIDValue{em}},
                                  {C(0x1A41E), true},
                                  {C(0x1A40B), C(0x12345)},
                                  {C(0x1B39), int16_t(2)},
                                  {C(0x1B40), true},
                                  {C(0x1B38), false},
                                  {C(0x4266), int32_t(1)},
                                  {C(0x4265), true}}),
              kSuccess);
    {
        DatabaseTransaction txn(db);
        // The style was created without asking for its UID, so it is looked up by name; the last
        // argument selects paragraph styles.
        UID uid = TextModel::FindStyleByName(db, L"Numbered glyph", true);
        Style* s = db->Get<Style>(uid);
        s->Set(s->GetName(), kInvalidUID, s->Attributes());
    }
    LxExportStylesUtil writer;
    Bytes bytes;
    // One run with both kinds of style, so a single tree serves all the lookups below.
    ASSERT_TRUE(writer.WriteDocumentStyles(StylesFilter::All, bytes));
    const xercesc::DOMDocument* d = writer.GetDocument();
    // An empty text means that the element is there but has no value, while "<missing>" means that
    // it is not written at all. The two must not be exchanged.
    const struct {
        const wchar_t* style;
        const wchar_t* path;
        std::wstring text;
    } cases[] = {
        {L"Forms", L"CHARACTERCOLOR/TINT", L"40"},
        {L"Forms", L"BASICHARFORMATS/LEADING", L"auto"},
        {L"Forms", L"BASICHARFORMATS/KERNING", L""},
        {L"Forms", L"BASICHARFORMATS/CASE", L"2"},
        {L"Forms", L"ADVANCEDCHARFORMATS/LANGUAGE", L""},
        {L"Forms", L"UNDERLINEOPTIONS/WEIGHT", L"-9998"},
        {L"Forms", L"STRIKETHROUGHOPTIONS/GAPCOLOR", L"Red"},
        {L"Numbered glyph", L"BULLETS/BNCHARACTER", L"8226"},
        {L"Numbered glyph", L"BULLETS/BNFONTSTYLE", L"Book"},
        {L"Numbered glyph", L"NUMBERING/BNCHARSTYLE", L"Em"},
        {L"Numbered glyph", L"NUMBERING/BNNUMBERINGSTYLE", L""},
        {L"Numbered glyph", L"NUMBERING/BNRESTARTPOLICY", L""},
        {L"Numbered glyph", L"NUMBERING/BNSTYLEINFOLISTTYPE", L""}, // its name begins "Numbered"
        {L"Numbered glyph", L"KEEPOPTIONS/ALLLINES", L"0"},
        {L"Numbered glyph", L"KEEPOPTIONS/KEEPTOGETHER", L"<missing>"},
        {L"Numbered glyph", L"INDENTSANDSPACING/ALIGNTOGRID", L"First Line Only"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextOf(Find(d, c.style, c.path)), c.text) << c.style << " " << c.path;
    EXPECT_EQ(Attr(Find(d, L"Forms", L"UNDERLINEOPTIONS"), u"enable"), L"1");
    EXPECT_EQ(Attr(Find(d, L"Forms", L"STRIKETHROUGHOPTIONS"), u"enable"), L"1");
    EXPECT_EQ(Attr(Find(d, L"Numbered glyph", L"BULLETS/BNCHARACTER"), u"type"), L"GLYPHWITHFONT");
    // The style has a bullet character and still the group is switched off, so having a bullet
    // does not decide the flag.
    EXPECT_EQ(Attr(Find(d, L"Numbered glyph", L"BULLETS"), u"enable"), L"0");
    EXPECT_EQ(Attr(Find(d, L"Numbered glyph", L"NUMBERING/BNCHARSTYLE"), u"uid"), std::to_wstring(em));
    // 0x12345 is 74565 in decimal. The class is not one with a known code, so the element's text
    // is empty, but its number is kept in the attribute.
    EXPECT_EQ(Attr(Find(d, L"Numbered glyph", L"NUMBERING/BNNUMBERINGSTYLE"), u"uid"), L"74565");
    EXPECT_EQ(Attr(Find(d, L"Numbered glyph", L"KEEPOPTIONS/KEEPWITHNEXT"), u"NumOfLines"), L"2");
}

// A style name the XML cannot carry (a control character): the XML library's exception
// reaches the caller, the buffer stays as it was and the writer can write again.
TEST_F(StylesXmlTest, UnwritableNameThrows)
{
    // The escape \x01 ends before N, which is no hex digit. XML 1.0 does not allow U+0001 even as
    // a character reference, so unlike the tab it cannot be written in another form.
    ASSERT_EQ(TextCmds::NewStyle(db, false, std::wstring(L"Bad\x01Name"), {}), kSuccess);
    LxExportStylesUtil writer;
    Bytes bytes;
    EXPECT_THROW((void)writer.WriteDocumentStyles(StylesFilter::CharacterOnly, bytes), xercesc::DOMLSException);
    EXPECT_TRUE(bytes.empty());
    // The bad name belongs to a character style. The paragraph filter leaves it out, so this call
    // succeeds with the same writer after the exception.
    EXPECT_TRUE(writer.WriteDocumentStyles(StylesFilter::ParagraphOnly, bytes));
    EXPECT_FALSE(bytes.empty());
}

// The marker is chosen by comparing the start of a style name with the two preferences, ignoring
// case. "bulleted2" starts with "Bulleted" and gives B; "Numbered and bulleted" starts with both
// values, and the numbered one is tested first.
TEST(StylesXmlParts, ListStyleMarker)
{
    const struct {
        const wchar_t *name, *numbered, *bulleted, *want;
    } cases[] = {
        {L"numbered list", L"Numbered", L"Bulleted", L"N"},
        {L"NUMBERED", L"numbered", L"", L"N"},
        {L"Numbered and bulleted", L"Numbered", L"Numbered and", L"N"}, // numbered wins
        {L"bulleted2", L"Numbered", L"Bulleted", L"B"},
        {L"Num", L"Numbered", L"Bulleted", L""},                         // shorter than both
        {L"Body", L"", L"", L""},                                        // empty matches nothing
        {L"\u00e9tape 1", L"\u00c9TAPE", L"", L"N"},                     // case beyond ASCII
        {L"\U0001D400x", L"\U0001D400", L"", L"N"},                      // outside the BMP
    };
    for (const auto& c : cases)
        EXPECT_EQ(TernListStyleMarker(c.name, c.numbered, c.bulleted), c.want) << c.name << " / " << c.numbered;
    EXPECT_EQ(TernNumberingFormatCode(0x1A473), L"DZ");
    EXPECT_EQ(TernNumberingFormatCode(0x1A497), L"SZ");
    // A class without a code gives an empty string and no error.
    EXPECT_EQ(TernNumberingFormatCode(0x1A471), L"");
}

TEST(StylesXmlParts, NumberText)
{
    // The rows fix the number of digits: -2147483648 must keep all ten, yet 0.1 + 0.2, which is
    // 0.30000000000000004 as a double, must come out as 0.3. Whole numbers get no decimal point,
    // and 1e20 switches to an exponent.
    const struct {
        double value;
        const wchar_t* want;
    } cases[] = {
        {0.8 * 100, L"80"}, {1.33 * 100, L"133"}, {12.5, L"12.5"}, {-9998, L"-9998"},
        {double(INT32_MIN), L"-2147483648"}, {1e20, L"1e+20"}, {0.1 + 0.2, L"0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.want) << c.value;
}

} // namespace stylesxmltest
