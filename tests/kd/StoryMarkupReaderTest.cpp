// The story markup reader: instructions and text nodes read into a story through
// LxContentUpdater::ProcessStoryNode, and a story written by the exporter read back.
#include "content/COvLxXMLGenerator.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "content/LxContentUpdater.h"
#include "content/LxTextRunState.h"
#include "attributes/OvAttrClassIDs.h"
#include "document/OvKdDocData.h"
#include "StoryMarkupWalk.h"
#include "document/TernHostHelpers.h"
#include "attributes/TernLanguages.h"

#include "model/ComposeScanner.h"
#include "model/CompleteTextStyle.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "SessionWithDocument.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace host;
using namespace xercesc;

namespace storyreadertest {

// One child of a story element: text, or an instruction "?TARGET" / "?TARGET=data", or an
// element "<NAME>".
using Markup = std::vector<std::wstring>;

// Fixture that turns short markup lists into Xerces elements and feeds them to the reader, then
// checks the result in a real host story. Each test gets a new one-page document and a new DOM.
// NewStory supplies the target, Element the source, and TextOf and SizeAt read back the text and
// formatting the reader left there.
class StoryMarkupReaderTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeTagUtils();
        DocumentSetup setup;
        setup.pages = 1;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        // The document is created with a root element because Element appends to
        // getDocumentElement(), which would be null in an empty document.
        dom = DOMImplementationRegistry::getDOMImplementation(u"LS")->createDocument(nullptr, u"CONTENT", nullptr);
    }
    void TearDown() override
    {
        // Releasing the DOM document frees every element the test built, so Element's results are
        // never released one by one and must not be used after this.
        dom->release();
        env.reset();
    }
    // Empty text runs no insert command, so the story stays as the host creates it. Command
    // failures are reported with EXPECT, so the caller still gets a reference back.
    UIDRef NewStory(const std::wstring& text = {}, UID frame = kInvalidUID)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(env->db, &uid, frame), kSuccess);
        UIDRef story(env->db, uid);
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        }
        return story;
    }
    // Builds one Body element with a child per item, chosen by the item's first character. An
    // empty item fails both prefix checks and so becomes an empty text node, which one of the
    // cases relies on.
    DOMElement* Element(const Markup& markup)
    {
        DOMElement* e = dom->createElement(u"Body");
        for (const std::wstring& item : markup) {
            // Copied unit by unit, so an item may hold only characters that fit one UTF-16 unit.
            const std::u16string u(item.begin(), item.end());
            if (!item.empty() && item[0] == L'?') {
                const size_t eq = u.find(u'=');
                // The split is at the first equals sign, and the count leaves out the question
                // mark. "?CFONTSIZE=20" has it at index 10, so nine characters from index 1 give
                // CFONTSIZE and the data is "20". Without an equals sign the whole rest is the
                // target and the data is empty.
                const std::u16string target = u.substr(1, eq == std::u16string::npos ? std::u16string::npos : eq - 1);
                const std::u16string data = eq == std::u16string::npos ? u"" : u.substr(eq + 1);
                e->appendChild(dom->createProcessingInstruction(target.c_str(), data.c_str()));
            } else if (!item.empty() && item[0] == L'<') {
                e->appendChild(dom->createElement(u.substr(1, u.size() - 2).c_str()));
            } else {
                e->appendChild(dom->createTextNode(u.c_str()));
            }
        }
        // Bodies of earlier cases stay under the root. That does no harm, as the reader is handed
        // only the element returned here.
        dom->getDocumentElement()->appendChild(e);
        return e;
    }
    std::wstring TextOf(const UIDRef& story) { return TextModel::GetStory(env->db, story.uid)->WideText(); }
    double SizeAt(const UIDRef& story, int32_t pos)
    {
        ComposeScanner scanner(TextModel::GetStory(env->db, story.uid));
        return scanner.QueryStyleAt(pos)->PointSize();
    }
    HostObject* Workspace() { return TextModel::GetWorkspace(env->db); }

    std::unique_ptr<terntest::SessionWithDocument> env;
    DOMDocument* dom = nullptr;
};

TEST_F(StoryMarkupReaderTest, InstructionsAndTextNodes)
{
    struct Case {
        const char* name;
        Markup markup;
        std::wstring text; // the story's text afterwards
        int32_t result;
    };
    // Result 1 means the reader stopped at an instruction whose number it could not read: text
    // inserted before it stays, and nothing after it is read. With result 0 the whole element was
    // walked, including items that add no text.
    const std::vector<Case> cases = {
        {"special character travels with the next text", {L"a", L"?EMSPACE", L"b"}, L"a\u2003b", 0},
        {"an empty text node keeps it pending", {L"a", L"?ENSPACE", L"", L"b"}, L"a\u2002b", 0},
        {"a special character after the last text", {L"a", L"?FOOTNOTEMARKER=x"}, L"a\u0004", 0},
        {"line feed read as return", {L"A\nB"}, L"A\rB", 0},
        {"breaks change nothing", {L"a", L"?BREAKCOLUMN", L"?BREAKFRAME", L"?BREAKPAGE", L"b"}, L"ab", 0},
        {"written but unknown here", {L"a", L"?THIRDSPACE", L"?NEWLINE", L"?HYPHEN", L"b"}, L"ab", 0},
        {"elements skipped", {L"a", L"<GRAPHIC>", L"?TABLE", L"b"}, L"ab", 0},
        {"TEXTINBOX number", {L"?TEXTINBOX=123", L"a", L"b"}, L"ab", 0},
        {"TEXTINBOX not a number", {L"a", L"?TEXTINBOX=12a", L"b"}, L"a", 1},
        {"LABELFINISH", {L"a", L"?LABELFINISH=44:0: 3 :6:Body", L"b"}, L"ab", 0},
        {"LABELFINISH with a letter", {L"a", L"?LABELFINISH=x4:0:3:6:Body", L"b"}, L"a", 1},
        {"TernINSPOINT", {L"a", L"?TernINSPOINT=1:7", L"b"}, L"ab", 0},
        {"TernINSPOINT kind 1 with a bad value", {L"a", L"?TernINSPOINT=1:x", L"b"}, L"a", 1},
        {"TernINSPOINT kind 2 value not read", {L"a", L"?TernINSPOINT=2:x", L"b"}, L"ab", 0},
        {"a bad number drops what is pending", {L"a", L"?EMSPACE", L"?TEXTINBOX=", L"b"}, L"a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef story = NewStory();
        LxContentUpdater updater(Workspace());
        // No text has length -1, so a call that leaves the count unset fails the check below.
        int32_t inserted = -1;
        EXPECT_EQ(updater.ProcessStoryNode(Element(c.markup), story, 0, &inserted), c.result);
        EXPECT_EQ(TextOf(story), c.text);
        EXPECT_EQ(inserted, static_cast<int32_t>(c.text.size()));
    }
}

TEST_F(StoryMarkupReaderTest, AttributeInstructionsApplyToTheNextTextOnly)
{
    // "a" keeps the formatting of its place; the size set before the space applies to the
    // space and to "b" only.
    const UIDRef story = NewStory(L"xy");
    LxContentUpdater updater(Workspace());
    int32_t inserted = 0;
    ASSERT_EQ(updater.ProcessStoryNode(Element({L"a", L"?CFONTSIZE=20", L"?EMSPACE", L"b"}), story, 1, &inserted),
              0);
    EXPECT_EQ(TextOf(story), L"xa\u2003by");
    EXPECT_EQ(inserted, 3);
    // One size per character of the result: x and a keep 12, the em space and b take 20, and y,
    // which stood after the insertion place, is still 12.
    const std::vector<double> sizes = {12, 12, 20, 20, 12};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(SizeAt(story, i), sizes[i]) << i;

    // The state alone: a keyword is taken by the style, never by the character table.
    LxTextRunState state(Workspace());
    auto* pi = dom->createProcessingInstruction(u"CFONTSIZE", u"30");
    LxTextRunState::HandleInstruction(state, pi);
    EXPECT_TRUE(state.PendingText().empty());
    // InsertText returns true on failure: false here, where z goes in at size 30, and true below
    // for a story with an invalid UID.
    EXPECT_FALSE(LxTextRunState::InsertText(story, 0, L"z", state, false, 0));
    EXPECT_EQ(SizeAt(story, 0), 30);
    EXPECT_TRUE(LxTextRunState::InsertText(UIDRef(env->db, kInvalidUID), 0, L"z", state, false, 0));
}

TEST_F(StoryMarkupReaderTest, StoryWrittenByTheExporterReadsBackAsTheSameText)
{
    OvKdDocData* record = OvKdDocData::Acquire(env->doc);
    ASSERT_NE(record, nullptr);
    record->SetDocumentId(12);
    record->Save();
    record->Release();
    UID frame = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(env->db, GetDocument(env->db)->Spreads()[0]), kTextFrameBoss,
                                      PMRect{10, 10, 310, 410}, ItemShape::kRectangle, &frame),
              kSuccess);
    const std::wstring text = L"Title\rFirst\u2003line\nsecond\tline\u00AD with\u2002spaces\u2009and\u0007indent.\r"
                              L"Last paragraph \u2005\u2006\u2007\u2008\u200A\u2001end";
    const UIDRef story = NewStory(text, frame);
    // "Title" and its return fill positions 0 to 5, so five characters from 6 are exactly "First".
    // The size checks at the end probe both sides of each edge: 5 and 6, then 10 and 11.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 6, 5, {{ovattr::kPointSize, 18.0}}), kSuccess);

    COvLxXMLGenerator generator;
    DOMElement* written = generator.WriteStory(story, static_cast<int32_t>(story.uid));
    ASSERT_NE(written, nullptr);
    terntest::KeepOutput("kd", "roundtrip-story.xml", kdmarkup::SerialiseMarkup(written));

    const UIDRef target = NewStory();
    LxContentUpdater updater(Workspace());
    std::set<UID> inlines;
    updater.InsertContent(written, target, kInvalidUID, 0, 0, 0, inlines);
    std::wstring expected = text;
    // Line feeds are the one expected difference, since the reader turns them into returns; tabs,
    // special spaces and the other special characters must come back unchanged.
    std::replace(expected.begin(), expected.end(), L'\n', L'\r');
    EXPECT_EQ(TextOf(target), expected);
    EXPECT_EQ(SizeAt(target, 5), 12);
    EXPECT_EQ(SizeAt(target, 6), 18);
    EXPECT_EQ(SizeAt(target, 10), 18);
    EXPECT_EQ(SizeAt(target, 11), 12);
}

TEST_F(StoryMarkupReaderTest, LanguagesFoundWithoutACommandOrAddedFromTheApplication)
{
    const UIDRef doc = env->doc;
    const UID english = TextModel::FindLanguage(env->db, 0x010D);
    ASSERT_NE(english, kInvalidUID);
    // The undo level serves as a command counter: unchanged means the lookup ran no command, one
    // higher means a language was added.
    const int32_t level = TernGetUndoLevel(doc);
    EXPECT_EQ(FindOrAddLanguageById(doc, 0x010D), english);
    EXPECT_EQ(TernGetUndoLevel(doc), level);

    // Only the application knows them: each added with one command.
    ASSERT_EQ(TextModel::FindLanguage(env->db, 0x0312), kInvalidUID);
    const UID added = FindOrAddLanguageById(doc, 0x0312);
    EXPECT_NE(added, kInvalidUID);
    EXPECT_EQ(TextModel::FindLanguage(env->db, 0x0312), added);
    EXPECT_EQ(TernGetUndoLevel(doc), level + 1);
    for (const auto& [id, name] : TextModel::ApplicationLanguages()) {
        // Skips id 0 and languages the document already has, since finding those would not
        // exercise adding by name.
        if (id == 0 || TextModel::FindLanguage(env->db, id) != kInvalidUID)
            continue;
        const UID byName = FindOrAddLanguageByName(doc, name);
        EXPECT_NE(byName, kInvalidUID);
        EXPECT_EQ(byName, TextModel::FindLanguage(env->db, id));
        // Two above the start: one command for the language added by id, one for this one.
        EXPECT_EQ(TernGetUndoLevel(doc), level + 2);
        // One language added by name is enough, so the failure below is reached only when the loop
        // finds none left to add.
        return;
    }
    ADD_FAILURE() << "every application language is in the document";
}

} // namespace storyreadertest
