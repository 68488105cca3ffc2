#include "LxExportStylesUtil.h"
#include "LxStylesNumbers.h"
#include "TernListStyleCodes.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/Compose.h"
#include "model/GlyphUtils.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "FakeTernCore.h"
#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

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

std::wstring Wide(const XMLCh* s) { return s ? FromUTF16(s) : std::wstring(); }

// The element children of `e`, in order.
std::vector<const xercesc::DOMElement*> Children(const xercesc::DOMElement* e)
{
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
    const xercesc::DOMElement* at = nullptr;
    for (const auto* s : Children(doc->getDocumentElement()))
        if (Attr(s, u"Name") == style) at = s;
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

std::wstring TextOf(const xercesc::DOMElement* e) { return e ? Wide(e->getTextContent()) : L"<missing>"; }

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

class StylesXmlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

    void SetUp() override
    {
        terntest::RegisterFakeTernCore();
        session = std::make_unique<Session>();
        TernLoginData::Instance().Open();
        Prefs(L"numbered", L"Bulleted");
        doc = session->NewDocument();
        db = doc.db;
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
        ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Sans", &dejavu), kSuccess);
        auto para = [this](const std::wstring& name, const AttributeSet& attrs, UID basedOn = 0, UID group = 0) {
            UID made = 0;
            EXPECT_EQ(TextCmds::NewStyle(db, true, name, attrs, basedOn, group, &made), kSuccess) << name;
            return made;
        };
        auto chr = [this](const std::wstring& name, const AttributeSet& attrs) {
            EXPECT_EQ(TextCmds::NewStyle(db, false, name, attrs), kSuccess) << name;
        };
        auto C = [](uint32_t cls) { return ClassID(cls); };
        UID body = para(L"Body", {});
        UID heads = 0;
        ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", 0, &heads), kSuccess);
        para(L"Head", {{C(0x1A401), int32_t(0)}}, body, heads);
        para(L"Numbered list", {{C(0x1A401), int32_t(2)},
                                {C(0x1A40B), C(0x1A473)},
                                {C(0x1A423), std::wstring(L"^#.^t")},
                                {C(0x1A407), int32_t(3)}});
        para(L"Bulleted", {{C(0x1A401), int32_t(1)}, {C(0x1A406), BulletChar{1, 8226, 0, L""}}, {C(0x1A413), UIDValue{dejavu}}});
        UID plain = para(L"Plain", {{C(0x1A401), int32_t(0)}});
        {
            DatabaseTransaction txn(db);
            Style* s = db->Get<Style>(plain);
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
        para(L"Spacing", {{C(0x1B2F), 0.8}, {C(0x1B2E), 1.33}});
        para(L"Tab\tName", {});
        chr(L"Em", {{C(0x1B01), UIDValue{red}}});
        chr(L"Under", {{C(0x1B94), -9999.0}, {C(0x1B8D), UIDValue{0}}, {C(0x1B93), -1.0}});
        chr(L"Sized", {{C(0x1B03), 14.0}});
        chr(L"FamilyOnly", {{C(0x1B2B), UIDValue{dejavu}}});
        chr(L"Tinted", {{C(0x1B42), 250.0}});
    }

    void TearDown() override
    {
        TernLoginData::Instance().Close();
        session.reset();
    }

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
        for (auto [token, uid] : {std::pair<std::string, UID>{"@RED@", red}, {"@DEJAVU@", dejavu}})
            for (size_t at; (at = text.find(token)) != std::string::npos;)
                text.replace(at, token.size(), std::to_string(uid));
        fs::path file = home.Path() / "in.xml";
        std::ofstream(file.string(), std::ios::binary) << text;
        int status = -1;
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
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><DOCUMENTSTYLES>", 0), 0u)
            << text.substr(0, 120);
        EXPECT_EQ(text.find_first_of("\t\n\r"), std::string::npos);
        fs::path file = home.Path() / "out.xml";
        std::ofstream(file.string(), std::ios::binary) << text;
        int status = -1;
        terntest::RunCapture("timeout 60 iconv -f UTF-8 -t UTF-8 " + Quote(file) + " >/dev/null", &status);
        EXPECT_EQ(status, 0);
        terntest::RunCapture("timeout 60 xmllint --noout " + Quote(file), &status);
        EXPECT_EQ(status, 0);

        std::string actual = Canonical(text);
        size_t from = actual.find("<STYLE"), to = actual.find("</STYLE>");
        ASSERT_NE(to, std::string::npos);
        std::string root = actual.substr(from, to + 8 - from);
        std::string rootName(rootStyle.begin(), rootStyle.end());
        EXPECT_NE(root.find("BasedOn=\"[Root]\" Name=\"" + rootName + "\""), std::string::npos) << root;
        actual.erase(from, to + 8 - from);
        std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/kd/styles/" + expected, std::ios::binary);
        std::stringstream want;
        want << in.rdbuf();
        EXPECT_EQ(actual, Canonical(want.str())) << expected;
    }

    terntest::TempHome home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    UID red = 0, dejavu = 0;
};

// The two entries of the check-in package from one writer: each its own document.
TEST_F(StylesXmlTest, CharacterAndParagraphFiles)
{
    LxExportStylesUtil writer;
    Bytes character, paragraph;
    ASSERT_TRUE(writer.WriteDocumentStyles(StylesFilter::CharacterOnly, character));
    // Every style in host order with its groups: 6 for a character style.
    std::vector<std::wstring> names;
    for (const auto* s : Children(writer.GetDocument()->getDocumentElement())) {
        names.push_back(Attr(s, u"Name"));
        EXPECT_EQ(Attr(s, u"StyleType"), L"2");
        std::wstring order;
        for (const auto* c : Children(s)) order += Name(c) + L" ";
        EXPECT_EQ(order, L"BASICHARFORMATS ADVANCEDCHARFORMATS CHARACTERCOLOR OPENTYPEFEATURES UNDERLINEOPTIONS "
                         L"STRIKETHROUGHOPTIONS ");
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"[None]", L"Em", L"Under", L"Sized", L"FamilyOnly", L"Tinted"}));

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
    CheckFile(character, "character.xml", L"[None]");
    CheckFile(paragraph, "paragraph.xml", L"[No Paragraph Style]");
    terntest::KeepOutput("kd", "character.xml", Str(character));
    terntest::KeepOutput("kd", "paragraph.xml", Str(paragraph));
}

} // namespace stylesxmltest
