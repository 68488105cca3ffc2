/*
 * Checks the attribute classes from the bottom up: number and name helpers, single attributes,
 * levels of attributes, and finally whole stories. On the writing path an attribute puts its value
 * text in place and the base class decides whether it becomes a processing instruction under a DOM
 * parent. On the reading path SetValue stores a pending value and Apply or ApplyParaStyleName
 * carries it out. AttrXmlTest gives each test a new DOM document, and AttrDocTest adds a session
 * with a host document and its workspace. Several attributes remember what they last wrote or were
 * last given, so the order of Write, SetValue and Reset calls within a test is part of what it
 * checks.
 */
#include "attributes/OvAttributes.h"
#include "attributes/OvCharStyle.h"
#include "OvEqualsNoCase.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvParaStyle.h"
#include "attributes/OvTextStyle.h"
#include "StoryMarkupWalk.h"

#include "app/Session.h"
#include "model/Story.h"
#include "model/Style.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <clocale>
#include <functional>
#include <locale.h>
#include <typeinfo>

using namespace host;
// Xerces keeps its classes in a versioned namespace; this macro opens it, so DOMDocument and
// DOMNode can be used unqualified.
XERCES_CPP_NAMESPACE_USE

namespace attrfwtest {

using kdmarkup::WideOf;

// Writes whatever value text the test sets; applies nothing.
class ScriptedAttr : public OvAttributes {
public:
    // The default prefix is empty and matches each value, so such an attribute is limited by its
    // keyword alone.
    ScriptedAttr(OvStyle* owner, const wchar_t* keyword, std::wstring prefix = L"")
        : OvAttributes(owner, keyword), mPrefix(std::move(prefix))
    {
    }
    // Stays as set until the test changes it, so repeated writes offer the same text again.
    std::wstring next;
    bool Write(int32_t index, DOMDocument* document, DOMNode* parent) override
    {
        // The text has to be in place before the base Write runs, because that call compares it
        // with what was written earlier and decides whether to emit it.
        SetValueText(next);
        return OvAttributes::Write(index, document, parent);
    }
    // Accepts only values that begin with the prefix (as the two rule attributes do).
    bool SetValue(const std::wstring& keyword, const std::wstring& value) override
    {
        // With the prefix "above", the value "below:1" is refused here and leaves the pending
        // value untouched, so a level can offer it to the next attribute with the same keyword. A
        // value shorter than the prefix is refused too.
        if (value.compare(0, mPrefix.size(), mPrefix) != 0) return false;
        return OvAttributes::SetValue(keyword, value);
    }

private:
    std::wstring mPrefix;
};

// "CFONTSIZE": the point size of the complete style, as a real.
class SizeAttr : public OvAttributes {
public:
    explicit SizeAttr(OvStyle* owner) : OvAttributes(owner, L"CFONTSIZE") {}
    bool Write(int32_t index, DOMDocument* document, DOMNode* parent) override
    {
        // Clears the text first: without a style or a point size at the index it stays empty, and
        // an empty value writes no instruction. Otherwise the size of an earlier index would be
        // offered again.
        SetValueText(L"");
        if (const CompleteTextStyle* style = QueryStyleAt(index))
            if (const double* size = style->Get<double>(kTextAttrPointSizeBoss)) SetValueText(FormatReal(*size));
        return OvAttributes::Write(index, document, parent);
    }
    bool Apply(OvAttributeListPtr list) override
    {
        // Without a pending value the list is left alone and the caller gets false.
        if (!IsPending()) return false;
        // The text is parsed before the list is called, so an unreadable value such as "12pt"
        // throws and adds nothing. The "C" locale makes "37.5" read the same under a decimal-comma
        // locale.
        list->ApplyAttribute(kTextAttrPointSizeBoss, ParseDoubleInLocale(GetLastValue().c_str(), "C"));
        // Applying does not use up the pending value; it is still there for a further Apply, until
        // Reset.
        return IsPending();
    }
};

// The name of the paragraph or character style at the index.
class StyleNameAttr : public OvAttributes {
public:
    // One flag picks both the keyword here and the style lookup in Write, so the two cannot
    // disagree.
    StyleNameAttr(OvStyle* owner, bool paragraph)
        : OvAttributes(owner, paragraph ? L"PSTYLENAME" : L"CSTYLENAME"), mParagraph(paragraph)
    {
    }
    bool Write(int32_t index, DOMDocument* document, DOMNode* parent) override
    {
        SetValueText(L"");
        // An attribute without a source, or with a source that has no story, ends up with an empty
        // name and so writes nothing.
        if (Story* story = GetAttributeSourceRef() ? GetAttributeSourceRef()->GetStory() : nullptr) {
            UID uid = mParagraph ? story->ParaStyleAt(index) : story->CharStyleAt(index);
            // The name is looked up in the database of the story itself, not in the front
            // document. A UID that yields no Style leaves the text empty.
            if (auto* style = story->GetDataBase()->Get<Style>(uid)) SetValueText(style->GetName());
        }
        return OvAttributes::Write(index, document, parent);
    }

private:
    bool mParagraph;
};

// A level whose name attribute comes from a callback and whose AddAttribute is public, so that a
// test can put together just the attributes it needs.
class TestLevel : public OvNamedStyle {
public:
    using MakeName = std::function<std::unique_ptr<OvAttributes>(OvStyle*)>;
    // The callback runs in the constructor body, when the OvNamedStyle part already exists and can
    // be handed over as the owner. An empty callback gives a level without a name attribute.
    TestLevel(Level level, const MakeName& makeName) : OvNamedStyle(nullptr, level)
    {
        if (makeName) SetNameAttribute(makeName(this));
    }
    using OvStyle::AddAttribute;
};

// The aggregate over levels of test attributes: the two style names and the point size.
class TestTextStyle : public OvTextStyle {
public:
    // The three helpers are static because they run while the base class is still being
    // constructed, when no member function of this object may be used.
    explicit TestTextStyle(TextWorkspace* context) : OvTextStyle(context, Para(), Char(), Marker()) {}

private:
    static std::unique_ptr<OvNamedStyle> Para()
    {
        return std::make_unique<TestLevel>(OvNamedStyle::Level::kParagraph,
                                           [](OvStyle* s) { return std::make_unique<StyleNameAttr>(s, true); });
    }
    static std::unique_ptr<OvNamedStyle> Char()
    {
        auto level = std::make_unique<TestLevel>(OvNamedStyle::Level::kCharacter,
                                                 [](OvStyle* s) { return std::make_unique<StyleNameAttr>(s, false); });
        // The attribute keeps a plain pointer to its level. Returning the unique_ptr moves only
        // the ownership, so the level stays at the same address and the pointer remains valid.
        level->AddAttribute(std::make_unique<SizeAttr>(level.get()));
        return level;
    }
    static std::unique_ptr<OvNamedStyle> Marker()
    {
        // The marker level gets neither a name nor attributes.
        return std::make_unique<TestLevel>(OvNamedStyle::Level::kCustomMarker, nullptr);
    }
};

// Sets up Xerces once per test suite and a separate DOM document per test, so instructions written
// by one test are not seen by the next.
class AttrXmlTest : public ::testing::Test {
protected:
    // Xerces must be initialized before the first DOM call and may be terminated only after the
    // last document is released. AttrDocTest inherits both functions.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
    void SetUp() override
    {
        // Xerces takes zero-terminated UTF-16 text, which a wide literal is not on platforms with
        // a 32-bit wchar_t.
        static const XMLCh ls[] = {u'L', u'S', 0};
        static const XMLCh story[] = {u's', u't', u'o', u'r', u'y', 0};
        DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(ls);
        // Passing a qualified name makes createDocument add the document element as well, which is
        // the root the tests write under.
        document = impl->createDocument(nullptr, story, nullptr);
        root = document->getDocumentElement();
    }
    // Releasing the document also frees the elements and instructions it created, so tests never
    // release their "p" elements themselves.
    void TearDown() override { document->release(); }
    // As a base class member it is constructed before the Session in AttrDocTest and destroyed
    // after it.
    terntest::TempHome home;
    DOMDocument* document = nullptr;
    DOMElement* root = nullptr;
};

} // namespace attrfwtest

using namespace attrfwtest;

// ---- Base library: number forms, strict integers, case-insensitive names

TEST(AttrBaseTest, NumberFormsIgnoreTheLocale)
{
    // A German numeric locale (decimal comma) on this thread and as the C++ global locale,
    // when the machine has one; C.UTF-8 otherwise.
    const char* name = "de_DE.UTF-8";
    // newlocale returns zero when the machine lacks the locale. The fallback also reassigns name,
    // so that the C++ locale made below uses the one that was found.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (!numeric) numeric = newlocale(LC_NUMERIC_MASK, name = "C.UTF-8", static_cast<locale_t>(0));
    ASSERT_TRUE(numeric);
    // uselocale affects this thread only and returns the earlier setting, which the end of the
    // test puts back.
    locale_t previous = uselocale(numeric);
    // Only the numeric category comes from the named locale; the other categories stay classic.
    std::locale previousGlobal = std::locale::global(std::locale(std::locale::classic(), name, std::locale::numeric));
    struct Case {
        double value;
        const wchar_t* text;
    };
    // The texts use up to 15 significant digits: 1/3 stops after fifteen threes and 0.1 does not
    // turn into 0.10000000000000001. A comma in place of the point would show that the locale got
    // through.
    for (const Case& c : {Case{12, L"12"}, Case{37.5, L"37.5"}, Case{-25, L"-25"}, Case{0.1, L"0.1"},
                          Case{1.0 / 3, L"0.333333333333333"}, Case{1e20, L"1e+20"}, Case{-0.0001, L"-0.0001"}})
        EXPECT_EQ(FormatReal(c.value), c.text);
    EXPECT_EQ(ParseDoubleInLocale(L"37.5", "C"), 37.5);
    EXPECT_EQ(FormatInteger(0), L"0");
    EXPECT_EQ(FormatInteger(-7), L"-7");
    // A grouping locale could turn this into "1.234.567", which ParseIntStrict would not accept on
    // reading.
    EXPECT_EQ(FormatInteger(1234567), L"1234567");
    EXPECT_EQ(ParseIntStrict(L" 1234567 ", "C"), 1234567);
    std::locale::global(previousGlobal);
    uselocale(previous);
    // The locale may be freed only after uselocale has switched the thread away from it.
    freelocale(numeric);
}

// Blanks around the number are allowed, but the rest of the text must be one decimal integer that
// fits 32 bits.
TEST(AttrBaseTest, ParseIntStrictTakesOnlyWholeIntegers)
{
    EXPECT_EQ(ParseIntStrict(L" 42 ", "C"), 42);
    EXPECT_EQ(ParseIntStrict(L"-2147483648", "C"), INT32_MIN);
    // "2147483648" is one more than INT32_MAX and must throw rather than wrap, and "3.5" must
    // throw rather than be cut to 3. "1e1" is refused as an integer, although the double parser
    // reads it as 10.
    for (const wchar_t* bad : {L" ", L"", L"42x", L"12pt", L"1,5", L"0x10", L"1e1", L"3.5", L"2147483648", L"auto"})
        EXPECT_THROW((void)ParseIntStrict(bad, "C"), std::bad_cast) << bad;
    EXPECT_EQ(ParseDoubleInLocale(L"1e1", "C"), 10.0);
}

TEST(AttrBaseTest, EqualsNoCaseUpperCasesUtf16UnitsWhateverTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    // In the "C" locale the C library's case functions leave non-ASCII letters alone. The umlaut
    // and Greek pairs below can only match if EqualsNoCase does not depend on that setting.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    struct Case {
        const wchar_t *a, *b;
        bool equal;
    };
    for (const Case& c : {Case{L"Heads/Sports/Title", L"heads/sports/title", true},
                          Case{L"\u00dcberschrift", L"\u00fcBERSCHRIFT", true},
                          Case{L"\u0393\u03b5\u03b9\u03b1", L"\u03b3\u0395\u0399\u0391", true}, Case{L"", L"", true},
                          Case{L"Title", L"Titel", false}, Case{L"Head", L"Heads", false}, Case{L"\u00e9", L"e", false},
                          // Outside the BMP: two UTF-16 units each, not upper-cased.
                          Case{L"\U00010428", L"\U00010400", false}, Case{L"\U00010428", L"\U00010428", true}})
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << std::wstring(c.a).size();
    // Classic rules upper-case ASCII letters only, so the same umlaut that matches by default
    // differs here.
    EXPECT_FALSE(EqualsNoCase(L"\u00fc", L"\u00dc", std::locale::classic())); // the given locale rules
    std::setlocale(LC_CTYPE, previous.c_str());
}

// ---- One attribute: the change rule, the keyword match, the pending value

TEST_F(AttrXmlTest, ChangeRuleWritesOnlyChangedNonEmptyValues)
{
    // A step in the script rather than a value: the loop calls Reset on meeting it and writes
    // nothing.
    const std::wstring kReset = L"<reset>";
    struct Case {
        std::vector<std::wstring> values;
        std::vector<std::wstring> written;
    };
    // In the first case the second "12" equals the last written value and is skipped, while "14"
    // differs. In the second case the empty value writes nothing but does not forget "12", so the
    // third step is skipped too. A Reset does forget it, so "12" appears twice.
    const std::vector<Case> cases = {
        {{L"12", L"12", L"14"}, {L"CFONTSIZE=12", L"CFONTSIZE=14"}},
        {{L"12", L"", L"12"}, {L"CFONTSIZE=12"}},
        {{L"12", kReset, L"12"}, {L"CFONTSIZE=12", L"CFONTSIZE=12"}},
        {{L"", L""}, {}},
        // Data an instruction cannot carry is dropped; the next value is written again.
        {{L"Body", L"a?>b", L"Body"}, {L"CFONTSIZE=Body", L"CFONTSIZE=Body"}},
        {{L"x\u0001y", L"x y"}, {L"CFONTSIZE=x y"}},
        {{L"a:b|c d"}, {L"CFONTSIZE=a:b|c d"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own parent and attribute, so neither instructions nor the remembered
        // last value carry over.
        DOMElement* parent = document->createElement(u"p");
        root->appendChild(parent);
        ScriptedAttr attr(nullptr, L"CFONTSIZE");
        for (const std::wstring& v : c.values) {
            if (v == kReset) {
                attr.Reset();
                continue;
            }
            attr.next = v;
            attr.Write(0, document, parent);
        }
        EXPECT_EQ(kdmarkup::InstructionsOf(parent), c.written) << c.values.size() << " " << c.values[0];
    }
}

// Checks which keywords an attribute takes, that a pending value is a state apart from its text,
// and that bad numbers are reported at Apply and not at SetValue.
TEST(AttrSetValueTest, KeywordMatchIsExactAndPendingLastsUntilReset)
{
    ScriptedAttr ccap(nullptr, L"CCAP");
    auto list = std::make_shared<AttributeBossList>();
    EXPECT_FALSE(ccap.Apply(list));
    // The refused keywords differ by case, a trailing blank, a missing letter, or are empty. The
    // check after the loop makes sure that a refusal leaves nothing pending.
    for (const wchar_t* other : {L"ccap", L"CCAP ", L"CCA", L""}) EXPECT_FALSE(ccap.SetValue(other, L"on")) << other;
    EXPECT_FALSE(ccap.IsPending());
    // An empty value still counts as pending, so IsPending cannot be replaced by a test for empty
    // text.
    EXPECT_TRUE(ccap.SetValue(L"CCAP", L""));
    EXPECT_TRUE(ccap.IsPending());
    EXPECT_EQ(ccap.GetLastValue(), L"");
    EXPECT_TRUE(ccap.SetValue(L"CCAP", L"small"));
    EXPECT_EQ(ccap.GetLastValue(), L"small");
    ccap.Reset();
    EXPECT_FALSE(ccap.IsPending());
    EXPECT_EQ(ccap.GetLastValue(), L"");

    SizeAttr size(nullptr);
    EXPECT_FALSE(size.Apply(list));
    ASSERT_TRUE(size.SetValue(L"CFONTSIZE", L" 37.5 "));
    // The second Apply also returns true because the value is still pending, yet the list ends
    // with one entry: the same class replaces its value instead of being added twice.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(size.Apply(list));
    EXPECT_EQ(list->CountBossAttributes(), 1);
    EXPECT_EQ(*list->QueryByClassID(kTextAttrPointSizeBoss), AttrValue(37.5));
    // SetValue does not look at the number, so "12pt" is accepted here and throws only when Apply
    // parses it.
    ASSERT_TRUE(size.SetValue(L"CFONTSIZE", L"12pt"));
    EXPECT_THROW(size.Apply(list), std::bad_cast);
}

// ---- Collections

TEST_F(AttrXmlTest, NamedLevelOrdersNameFirstAndRewritesItsListAfterANameChange)
{
    // Set by the callback while level is being constructed, so it is valid from the next statement
    // on. The level owns the attribute; this pointer only observes it.
    ScriptedAttr* name = nullptr;
    TestLevel level(OvNamedStyle::Level::kParagraph, [&](OvStyle* s) {
        auto made = std::make_unique<ScriptedAttr>(s, L"PSTYLENAME");
        name = made.get();
        return made;
    });
    // Both share the keyword PRULE and are told apart by the prefix of the value.
    auto above = std::make_unique<ScriptedAttr>(&level, L"PRULE", L"above");
    auto below = std::make_unique<ScriptedAttr>(&level, L"PRULE", L"below");
    auto align = std::make_unique<ScriptedAttr>(&level, L"PALIGN");
    ScriptedAttr *a = above.get(), *b = below.get(), *al = align.get();
    // The order of adding counts twice: FindAttribute returns the first attribute with a keyword,
    // so PRULE finds "above", and instructions are written in this order after the name. The plain
    // pointers stay valid after the moves because the objects do not change address.
    level.AddAttribute(std::move(above));
    level.AddAttribute(std::move(below));
    level.AddAttribute(std::move(align));

    // Lookup and offering.
    EXPECT_EQ(level.FindAttribute(L"PRULE"), a);
    EXPECT_EQ(level.FindAttribute(L"PSTYLENAME"), name);
    // A null keyword finds nothing and does no harm; the lower-case one fails because the match is
    // exact.
    EXPECT_EQ(level.FindAttribute(nullptr), nullptr);
    EXPECT_EQ(level.FindAttribute(L"palign"), nullptr);
    // The "above" attribute refuses this value, so the level goes on to the second PRULE
    // attribute. "middle" further down is refused by both, and the level returns false.
    EXPECT_TRUE(level.SetValue(L"PRULE", L"below:1"));
    EXPECT_TRUE(level.SetValue(L"PRULE", L"above:2"));
    EXPECT_EQ(b->GetLastValue(), L"below:1");
    EXPECT_EQ(a->GetLastValue(), L"above:2");
    EXPECT_FALSE(level.SetValue(L"PRULE", L"middle"));
    EXPECT_FALSE(level.SetValue(L"CSTYLENAME", L"Body"));
    EXPECT_TRUE(level.SetValue(L"PSTYLENAME", L"Body"));
    EXPECT_FALSE(al->IsPending());
    // Clears the name attribute as well as the listed ones, and with them the values they would
    // otherwise compare against in the writing steps.
    level.ResetAll();
    for (OvAttributes* x : std::vector<OvAttributes*>{name, a, b, al}) EXPECT_FALSE(x->IsPending());

    // Writing: three positions; the name changes at the third only.
    struct Step {
        const wchar_t *name, *align;
        bool result;
        std::vector<std::wstring> written;
    };
    // The "below" attribute keeps an empty text and so never shows up. In step two only the
    // alignment differs, which gives PALIGN=Right alone. In step three the new name "Head" makes
    // the level repeat its whole list, including PRULE=above:1 and PALIGN=Right, which had not
    // changed.
    a->next = L"above:1";
    for (const Step& s : {Step{L"Body", L"Left", true, {L"PSTYLENAME=Body", L"PRULE=above:1", L"PALIGN=Left"}},
                          Step{L"Body", L"Right", false, {L"PALIGN=Right"}},
                          Step{L"Head", L"Right", true, {L"PSTYLENAME=Head", L"PRULE=above:1", L"PALIGN=Right"}}}) {
        DOMElement* parent = document->createElement(u"p");
        root->appendChild(parent);
        name->next = s.name;
        al->next = s.align;
        // For a paragraph level the result tells whether the name was written: true, false, true
        // over the three steps.
        EXPECT_EQ(level.WriteAll(0, document, parent), s.result) << s.name;
        EXPECT_EQ(kdmarkup::InstructionsOf(parent), s.written) << s.name << " " << s.align;
    }
    // The character level reports true whether its name was written or not.
    TestLevel chars(OvNamedStyle::Level::kCharacter, nullptr);
    EXPECT_TRUE(chars.WriteAll(0, document, root));
}

TEST(AttrCollectionTest, RealLevelsRefuseOtherLevelsKeywords)
{
    // The character level is built while this list is still empty and yet finds the fonts added
    // later, so it refers to the list itself. The list must therefore outlive it.
    OvFontUsedList fonts;
    OvParaStyle para(nullptr);
    OvCharStyle chars(fonts, nullptr);
    EXPECT_FALSE(para.SetValue(L"CSTYLENAME", L"Em"));
    EXPECT_EQ(para.FindAttribute(L"CFONTSTYLE"), nullptr);
    OvTextStyle aggregate(nullptr);
    // TATTR is written by WriteTable and WriteCell but is not taken as a value, and "ccap" fails
    // on its case.
    for (const wchar_t* keyword : {L"TATTR", L"CBOLD", L"ccap"}) EXPECT_FALSE(aggregate.SetValue(keyword, L"on"));

    fonts.push_back(std::make_unique<OvFontUsed>(L"Foo", L"Bold", L"DejaVuSans-Bold"));
    // A second entry with the same family and style: the lookup below returns the first. An
    // unknown style or a different case of the family gives an empty name.
    fonts.push_back(std::make_unique<OvFontUsed>(L"Foo", L"Bold", L"Other-Bold"));
    EXPECT_EQ(chars.GetFontPSName(L"Foo", L"Bold"), L"DejaVuSans-Bold");
    EXPECT_EQ(chars.GetFontPSName(L"Foo", L"Italic"), L"");
    EXPECT_EQ(chars.GetFontPSName(L"foo", L"Bold"), L"");
}

TEST_F(AttrXmlTest, TablesAndCellsAlwaysEndWithTheirMarker)
{
    OvTextStyle aggregate(nullptr);
    // Even with null references the calls return true and write the end marker. The two equal cell
    // markers both appear, so they are not subject to the rule that skips unchanged values.
    EXPECT_TRUE(aggregate.WriteTable(UIDRef(), document, root));
    EXPECT_TRUE(aggregate.WriteCell(UIDRef(), GridAddress{}, document, root));
    EXPECT_TRUE(aggregate.WriteCell(UIDRef(), GridAddress{}, document, root));
    EXPECT_EQ(kdmarkup::InstructionsOf(root), (std::vector<std::wstring>{L"TATTR=off:table", L"TATTR=off:cell", L"TATTR=off:cell"}));
}

// ---- With a document

class AttrDocTest : public AttrXmlTest {
protected:
    void SetUp() override
    {
        // The DOM document comes first. If the ASSERT below fails, SetUp stops before db is used,
        // and the test body does not run.
        AttrXmlTest::SetUp();
        doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        ws = TextModel::GetWorkspace(db);
    }
    // Uses EXPECT because ASSERT macros return without a value and so cannot be used in a function
    // that returns a UIDRef.
    UIDRef NewStory(const std::wstring& text)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &uid), kSuccess);
        UIDRef story(db, uid);
        // An empty text skips the insertion and returns an empty story, as the reading tests need
        // for their target.
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        }
        return story;
    }
    Session session;
    UIDRef doc;
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
};

// Checks that the text source computes a style once per run and still notices later edits of the
// story or of its styles.
TEST_F(AttrDocTest, OnePositionComputesOneCompleteStyle)
{
    UIDRef story = NewStory(L"One two\r");
    // Position 4 with length 3 is the word "two", so the runs begin at 0, 4 and 7.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 4, 3, {{kTextAttrPointSizeBoss, 37.5}}), kSuccess);
    auto source = std::make_shared<OvTextSource>(story);
    TestLevel level(OvNamedStyle::Level::kCharacter, nullptr);
    // Three equal attributes ask for the style at the same index, which makes repeated computing
    // show up in the count.
    for (int i = 0; i < 3; ++i) level.AddAttribute(std::make_unique<SizeAttr>(&level));
    level.SetAttributeSource(source);
    level.WriteAll(0, document, root);
    EXPECT_EQ(source->ComputeCount(), 1);
    // Index 2 lies in the run that began at 0, so the cached style serves and the unchanged sizes
    // write nothing. Index 4 starts a new run: the count becomes 2 and three new instructions
    // follow.
    level.WriteAll(2, document, root); // same run
    EXPECT_EQ(source->ComputeCount(), 1);
    level.WriteAll(4, document, root);
    EXPECT_EQ(source->ComputeCount(), 2);
    EXPECT_EQ(kdmarkup::InstructionsOf(root), (std::vector<std::wstring>{L"CFONTSIZE=12", L"CFONTSIZE=12", L"CFONTSIZE=12",
                                                             L"CFONTSIZE=37.5", L"CFONTSIZE=37.5", L"CFONTSIZE=37.5"}));
    // An edit of the story is seen at the same index.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 4, 3, {{kTextAttrPointSizeBoss, 9.0}}), kSuccess);
    int32_t run = 0;
    const CompleteTextStyle* style = source->StyleAt(4, &run);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(*style->Find(kTextAttrPointSizeBoss), AttrValue(9.0));
    // The run length is handed back through the second argument: three characters, the word "two".
    EXPECT_EQ(run, 3);
    // So is an edit of a style the text has, with the story itself unchanged.
    UID big = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Big", {{kTextAttrPointSizeBoss, 20.0}}, kInvalidUID, kInvalidUID, &big),
              kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 3, big, false, true), kSuccess);
    ASSERT_NE(source->StyleAt(0), nullptr);
    EXPECT_EQ(*source->StyleAt(0)->Find(kTextAttrPointSizeBoss), AttrValue(20.0));
    // Index 1 shares its run with index 0, whose style was just computed with size 20. Reading 24
    // there proves that editing the style discards the cached result.
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(db, big), {{kTextAttrPointSizeBoss, 24.0}}), kSuccess);
    ASSERT_NE(source->StyleAt(1), nullptr);
    EXPECT_EQ(*source->StyleAt(1)->Find(kTextAttrPointSizeBoss), AttrValue(24.0));
    EXPECT_EQ(source->RunAttributeAt(2, kTextAttrPointSizeBoss), std::optional<AttrValue>(24.0));
    // A negative index and a source without a story both give null, so callers have to check the
    // pointer.
    EXPECT_EQ(source->StyleAt(-1), nullptr);
    EXPECT_EQ(OvTextSource(UIDRef()).StyleAt(0), nullptr);
}

// Two swatches of the same red make it visible whether the UID or the colour decided the result.
TEST_F(AttrDocTest, SwatchLookups)
{
    UID red1 = 0, red2 = 0;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red 1", Color::RGB(1, 0, 0), &red1), kSuccess);
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red 2", Color::RGB(1, 0, 0), &red2), kSuccess);
    UID black = TextModel::FindSwatchByName(db, L"Black");
    ASSERT_NE(black, kInvalidUID);
    UIDRef story = NewStory(L"x");
    TestLevel level(OvNamedStyle::Level::kCharacter, nullptr);
    level.SetContextObject(ws);
    ScriptedAttr attr(&level, L"CCOLOR");
    const std::wstring r1 = std::to_wstring(red1), r2 = std::to_wstring(red2);
    struct Case {
        std::wstring uidText, colour;
        UID expected;
    };
    // For red 2 with #FF0000 the UID picks among swatches of equal colour, although red 1 is the
    // first match by colour. A UID that is unknown or not a swatch falls back to the colour.
    // Colour text matches by exact case, so "#ff0000" finds nothing.
    for (const Case& c : {Case{L" " + r2 + L" ", L"#FF0000", red2}, Case{r1, L"#FF0000", red1},
                          Case{r2, L"#000000", black},              // the colour wins over the UID
                          Case{L"0", L"#000000", kInvalidUID},      // UID 0 renders as black
                          Case{std::to_wstring(story.uid), L"#000000", black}, // not a swatch
                          Case{L"99999", L"#000000", black}, Case{r1, L"#ff0000", kInvalidUID},
                          Case{r1, L"#123456", kInvalidUID}})
        EXPECT_EQ(attr.ResolveSwatch(c.uidText, c.colour), c.expected) << c.uidText << " " << c.colour;
    // Unreadable UID text throws even though the colour alone would have found a swatch.
    for (const wchar_t* bad : {L"12x", L"", L"0x10", L"1.5", L"2147483648"})
        EXPECT_THROW((void)attr.ResolveSwatch(bad, L"#FF0000"), std::bad_cast) << bad;
    EXPECT_EQ(attr.FindSwatchByColor(L"#FF0000"), red1);
    // An explicit null workspace finds nothing; it does not fall back to the attribute's own
    // context.
    EXPECT_EQ(attr.FindSwatchByColor(nullptr, L"#FF0000"), kInvalidUID);
    // Without a context the front document's workspace answers.
    session.SetFrontDocument(db);
    // It has neither owner nor context, so the front document has to be set before its lookups.
    ScriptedAttr loose(nullptr, L"CCOLOR");
    EXPECT_EQ(loose.GetWorkspace(), ws);
    EXPECT_EQ(loose.FindSwatchByColor(L"#FF0000"), red1);
}

// Writes three paragraphs through the test aggregate, checks the exact instructions, then reads
// them into an empty story and compares each index.
TEST_F(AttrDocTest, AggregateWritesInLevelOrderAndReadsBack)
{
    UID body = 0, head = 0, em = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body", {{kTextAttrPointSizeBoss, 12.0}}, 0, 0, &body), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Head", {{kTextAttrPointSizeBoss, 14.0}}, 0, 0, &head), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Em", {}, 0, 0, &em), kSuccess);
    // The paragraphs start at 0, 4 and 12. The range 0 to 11 thus covers the first two, 12 to 16
    // the last, and position 8 with length 3 is the word "big".
    UIDRef source = NewStory(L"One\rTwo big\rHead\r");
    ASSERT_EQ(TextCmds::ApplyStyle(source, 0, 12, body, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(source, 12, 5, head, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(source, 8, 3, em, false), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(source, 8, 3, {{kTextAttrPointSizeBoss, 37.5}}), kSuccess);

    TestTextStyle writer(ws);
    // At 8 the name Em makes the character level write its size again, 37.5; at 11 it returns to
    // [None] and 12. At 12 the new name Head also repeats CSTYLENAME=[None], although that name
    // did not change.
    kdmarkup::WriteStoryMarkup(writer, source, document, root);
    const std::vector<std::wstring> written = kdmarkup::InstructionsOf(root);
    // The second paragraph keeps its style: neither level is written again at its start.
    EXPECT_EQ(written, (std::vector<std::wstring>{L"PSTYLENAME=Body", L"CSTYLENAME=[None]", L"CFONTSIZE=12",
                                                  L"CSTYLENAME=Em", L"CFONTSIZE=37.5", L"CSTYLENAME=[None]",
                                                  L"CFONTSIZE=12", L"PSTYLENAME=Head", L"CSTYLENAME=[None]",
                                                  L"CFONTSIZE=14"}));

    UIDRef target = NewStory(L"");
    // A separate aggregate reads, so no remembered value of the writer can influence the result.
    TestTextStyle reader(ws);
    EXPECT_TRUE(kdmarkup::ReadStoryMarkup(reader, target, root).empty());
    Story* from = db->Get<Story>(source.uid);
    Story* to = db->Get<Story>(target.uid);
    // Must hold before the loop, which uses the length of one story to index both.
    ASSERT_EQ(to->WideText(), from->WideText());
    for (int32_t i = 0; i < from->TextLength(); ++i) {
        // Style UIDs can be compared directly because both stories belong to the same database.
        EXPECT_EQ(to->ParaStyleAt(i), from->ParaStyleAt(i)) << i;
        EXPECT_EQ(to->CharStyleAt(i), from->CharStyleAt(i)) << i;
        EXPECT_EQ(to->AttributeAt(i, kTextAttrPointSizeBoss), from->AttributeAt(i, kTextAttrPointSizeBoss)) << i;
    }
}

TEST_F(AttrDocTest, StyleNamesApplyOnlyFromTheStorysOwnDocument)
{
    UID body = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body", {}, 0, 0, &body), kSuccess);
    UIDRef story = NewStory(L"Text\r");
    // A second document, front, with a style of the same name.
    UIDRef other = session.NewDocument(DocumentSetup{});
    UID otherBody = 0;
    ASSERT_EQ(TextCmds::NewStyle(other.db, true, L"Body", {}, 0, 0, &otherBody), kSuccess);
    session.SetFrontDocument(other.db);

    // It has no workspace of its own, so the text source set next is its only link to the document
    // that holds the story.
    TestTextStyle reader(nullptr);
    reader.SetAttributeSource(std::make_shared<OvTextSource>(story));
    // SetValue does not check whether the style exists. The unknown name is accepted here, and
    // applying it must leave the paragraph without Body.
    ASSERT_TRUE(reader.SetValue(L"PSTYLENAME", L"Nostyle"));
    reader.ApplyParaStyleName(0, 4);
    // Kept for the last part of the test, which puts this style back.
    const UID before = db->Get<Story>(story.uid)->ParaStyleAt(0);
    EXPECT_NE(before, body);
    ASSERT_TRUE(reader.SetValue(L"PSTYLENAME", L"Body"));
    reader.ApplyParaStyleName(0, 4);
    EXPECT_EQ(db->Get<Story>(story.uid)->ParaStyleAt(0), body);
    // Nothing pending: nothing applied.
    reader.ResetAll();
    // Body is replaced first; otherwise a wrongly repeated application of it would go unnoticed.
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 4, before, true), kSuccess);
    reader.ApplyParaStyleName(0, 4);
    EXPECT_EQ(db->Get<Story>(story.uid)->ParaStyleAt(0), before);
}
