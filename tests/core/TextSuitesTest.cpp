// TernCore's text suites on the story "Hello" tagged for node 3 of EI 21: the working suite
// on the text selection and the forwarding one on the abstract selection, reached as
// TernDesk reaches them (the selection manager's suite).
#include "document/IOvLxTextSuite.h"
#include "content/LxTextRunState.h"
#include "TaggedTextFixture.h"

#include "app/LayoutSelection.h"
#include "model/ItemLocks.h"
#include "model/TextModel.h"
#include "model/TextSelection.h"

#include <xercesc/dom/DOM.hpp>

using namespace taggedtexttest;

namespace textsuitestest {

// A second concrete text suite, on the layout target: answers what the test sets and counts
// the calls that reach it.
class LayoutTextSuite : public host::CPMUnknown<IOvLxTextSuite> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF60;
    static inline int32_t answer = 0;
    static inline int calls = 0;
    int32_t Count() const { return ++calls, answer; }
    int32_t HasTag() const override { return Count(); }
    int32_t ApplyTag(IOvLxDataTagTextAttr*) override { return Count(); }
    int32_t GetTagInfo(LxTagInfo&) override { return Count(); }
    int32_t RemoveTags() override { return Count(); }
    int32_t WriteSelectionText(xercesc::DOMDocument*, xercesc::DOMElement*, LxXMLContent*) override { return Count(); }
    int32_t UpdateTextFromNode(xercesc::DOMDocument*, xercesc::DOMElement*, LxXMLContent*) override { return Count(); }
    int32_t IsCaret() const override { return Count(); }
    int32_t GetSelectionFrame(host::UIDRef&) override { return Count(); }
    bool HasTextTarget() const override { return Count() != 0; }
    int32_t InsertText(const std::wstring&, LxTextRunState&, bool) override { return Count(); }
    bool CanInsertAtCaret() const override { return Count() != 0; }
    int32_t InsertInsPoint(int32_t) override { return Count(); }
};

void RegisterLayoutTextSuite()
{
    static bool done = [] {
        auto& om = host::GetObjectModel();
        EXPECT_EQ(om.RegisterImplementation(coreutiltest::Entry<LayoutTextSuite, IOvLxTextSuite>(
                      host::ImplementationID(LayoutTextSuite::kImplementation), nullptr)),
                  "");
        // A concrete suite for the layout target is one add-in.
        EXPECT_EQ(om.RegisterAddIn({host::kLayoutTargetSelectionBoss,
                                    {{tern::IID_IOVLXTEXTSUITE, host::ImplementationID(LayoutTextSuite::kImplementation)}}}),
                  "");
        return true;
    }();
    (void)done;
}

class TextSuitesTest : public TaggedTextFixture {
protected:
    void SetUp() override
    {
        TaggedTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterLayoutTextSuite();
        LayoutTextSuite::answer = 0;
        LayoutTextSuite::calls = 0;
        selection = host::LayoutSelection::Get();
        ASSERT_NE(selection, nullptr);
        suite = selection->QuerySuite<IOvLxTextSuite>();
        ASSERT_TRUE(suite) << "the forwarding suite on the abstract selection";
    }
    void TearDown() override
    {
        host::TextSelection::Get().Deselect();
        if (selection)
            selection->Deselect();
        suite = {};
        TaggedTextFixture::TearDown();
    }
    void Select(const host::UIDRef& story, int32_t start, int32_t end)
    {
        ASSERT_TRUE(host::TextSelection::Get().Select(story, start, end));
    }
    int32_t NodeAt(const host::UIDRef& story, int32_t index)
    {
        host::RangeData r;
        host::InterfacePtr<IOvLxDataTagTextAttr> tag = utils->FindTagRange(story, index, &r);
        return tag ? tag->GetNodeId() : 0;
    }

    host::LayoutSelection* selection = nullptr;
    host::InterfacePtr<IOvLxTextSuite> suite;
};

TEST_F(TextSuitesTest, TagInfoOfCaretsAndRanges)
{
    const host::UIDRef story = NewStory(L"ab cd ef");
    Tag(story, 0, 2, 4);
    Tag(story, 3, 2, 5);
    struct Case {
        int32_t start, end;
        bool hasTag, multiple;
        const wchar_t* name;
        int32_t node;
    } cases[] = {
        {2, 2, true, false, L"Tag", 4},  // caret right after "ab": the character before it
        {0, 0, false, false, L"", 0},    // caret at the start: no character before it
        {1, 4, true, true, L"", 4},      // over two tags
        {6, 8, false, false, L"", 0},    // untagged text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        Select(story, c.start, c.end);
        LxTagInfo info;
        info.hasMultipleTags = true; // cleared by the call
        EXPECT_EQ(suite->GetTagInfo(info), 0);
        EXPECT_EQ(info.hasTag, c.hasTag);
        EXPECT_EQ(info.hasMultipleTags, c.multiple);
        if (c.hasTag) {
            EXPECT_EQ(info.name, c.name);
        }
        EXPECT_EQ(info.index, c.node);
        EXPECT_EQ(info.objectType, c.hasTag ? 6 : 0);
        EXPECT_EQ(info.objectId, c.hasTag ? 21 : 0);
    }
}

TEST_F(TextSuitesTest, RemoveTagsWithACaretOnlyStrictlyInsideATag)
{
    struct Case {
        int32_t start, end;
        bool removed;
    } cases[] = {
        {0, 0, false}, // before the tag's first character
        {5, 5, false}, // at its end
        {2, 2, true},  // inside
        {1, 4, true},  // a range: its tags go whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        const host::UIDRef story = NewStory(L"Hello!");
        Tag(story, 0, 5, 7);
        heard.slots.clear();
        Select(story, c.start, c.end);
        EXPECT_EQ(suite->RemoveTags(), 0);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(NodeAt(story, i), c.removed ? 0 : 7) << i;
        EXPECT_EQ(std::count(heard.slots.begin(), heard.slots.end(), 2), c.removed ? 1 : 0) << "node reported";
    }
}

TEST_F(TextSuitesTest, ApplyTagNeedsARangeAndAnAttribute)
{
    const host::UIDRef story = NewStory(L"plain text");
    host::PlugInAttr attr = utils->CreateDataTagAttr(L"Title", 8, 6, 21);
    host::InterfacePtr<IOvLxDataTagTextAttr> tag(attr.boss.get(), tern::IID_IOVLXDATATAGTEXTATTR);
    ASSERT_TRUE(tag);

    Select(story, 2, 2);
    EXPECT_EQ(suite->ApplyTag(tag.get()), 1);
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), 1);
    EXPECT_EQ(NodeAt(story, 2), 0);
    EXPECT_EQ(suite->HasTag(), 1) << "an empty range counts as tagged";

    Select(story, 0, 5);
    EXPECT_EQ(suite->HasTag(), 0);
    EXPECT_EQ(suite->ApplyTag(nullptr), 1);
    EXPECT_EQ(suite->ApplyTag(tag.get()), 0);
    EXPECT_EQ(NodeAt(story, 0), 8);
    EXPECT_EQ(NodeAt(story, 4), 8);
    EXPECT_EQ(NodeAt(story, 5), 0);
    EXPECT_EQ(suite->HasTag(), 1);
}

TEST_F(TextSuitesTest, CaretQueriesAndInsertions)
{
    const host::UIDRef story = NewStory(L"abcd");
    Select(story, 1, 3);
    EXPECT_EQ(suite->IsCaret(), 0);
    EXPECT_FALSE(suite->CanInsertAtCaret());
    EXPECT_TRUE(suite->HasTextTarget());
    host::UIDRef shown;
    EXPECT_EQ(suite->GetSelectionFrame(shown), 0);
    EXPECT_FALSE(shown.IsNull());

    Select(story, 2, 2);
    EXPECT_EQ(suite->IsCaret(), 1);
    EXPECT_TRUE(suite->CanInsertAtCaret());
    EXPECT_EQ(suite->InsertInsPoint(9), 0);
    host::InterfacePtr<ITernInsPointDataAttr> point = utils->QueryInsPointAttrAt(story, 2);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetInsPoint(), 9);
    LxTextRunState format(host::TextModel::GetWorkspace(doc.db));
    EXPECT_EQ(suite->InsertText(L"XY", format, true), 0);
    // The caret moved past the marker.
    EXPECT_EQ(StoryText(story).substr(0, 5), std::wstring(L"ab") + wchar_t(0xFEFF) + L"XY");

    ASSERT_EQ(host::ItemLocks::SetLockData(host::UIDList(story), true), host::kSuccess);
    EXPECT_FALSE(suite->CanInsertAtCaret()) << "the attribute lock";

    // Without a text target: the values of the table, nothing touched.
    host::TextSelection::Get().Deselect();
    EXPECT_FALSE(suite->HasTextTarget());
    EXPECT_EQ(suite->IsCaret(), 0) << "no concrete selection answers";
    host::InterfacePtr<IOvLxTextSuite> concrete(selection->GetConcreteSelection(host::kTextSelectionBoss),
                                                tern::IID_IOVLXTEXTSUITE);
    ASSERT_TRUE(concrete);
    EXPECT_EQ(concrete->IsCaret(), 1);
    EXPECT_EQ(concrete->HasTag(), 1);
    EXPECT_EQ(concrete->InsertInsPoint(1), 1);
    EXPECT_EQ(concrete->InsertText(L"Z", format, true), 1);
    EXPECT_EQ(concrete->RemoveTags(), 0);
    host::UIDRef untouched;
    EXPECT_EQ(concrete->GetSelectionFrame(untouched), 0);
    EXPECT_TRUE(untouched.IsNull());
}

TEST_F(TextSuitesTest, WriteSelectionTextWritesTheRangeAsMarkup)
{
    Select(storyRef, 1, 4); // "ell" of "Hello"
    xercesc::DOMElement* node = content->FindNode(5);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(suite->WriteSelectionText(content->GetDocument(), node, nullptr), 1);
    ASSERT_EQ(suite->WriteSelectionText(content->GetDocument(), node, content), 0);
    std::u16string text;
    for (xercesc::DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling())
        if (c->getNodeType() == xercesc::DOMNode::TEXT_NODE)
            text += c->getNodeValue();
    EXPECT_EQ(text, u"ell");
}

TEST_F(TextSuitesTest, ForwardingWalksTheConcreteSuitesLastFirst)
{
    Select(storyRef, 1, 3);                      // the text suite: a range, last in the list
    ASSERT_TRUE(selection->Select(host::UIDList(frame))); // the layout target's suite first
    ASSERT_EQ(selection->QueryConcreteSuites<IOvLxTextSuite>().size(), 2u);

    // Queries: the text suite answers 0 for IsCaret, so the layout one is asked.
    LayoutTextSuite::answer = 4;
    EXPECT_EQ(suite->IsCaret(), 4);
    EXPECT_EQ(LayoutTextSuite::calls, 1);
    EXPECT_EQ(suite->HasTag(), 1) << "the text suite's non-zero answer stops the walk";
    EXPECT_EQ(LayoutTextSuite::calls, 1);

    // Actions: a success goes on to the next suite, whose result is the global error code.
    EXPECT_EQ(suite->RemoveTags(), 4);
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), 4);
    EXPECT_EQ(LayoutTextSuite::calls, 2);
    // The text suite's failure (a caret cannot be tagged) ends the walk.
    Select(storyRef, 2, 2);
    EXPECT_EQ(suite->ApplyTag(nullptr), 1);
    EXPECT_EQ(LayoutTextSuite::calls, 2);

    // No concrete selection: 0 throughout.
    host::TextSelection::Get().Deselect();
    selection->Deselect();
    LayoutTextSuite::calls = 0;
    EXPECT_EQ(suite->HasTag(), 0);
    EXPECT_EQ(suite->RemoveTags(), 0);
    EXPECT_EQ(LayoutTextSuite::calls, 0);
}

} // namespace textsuitestest

namespace textsuitestest {

// The selected text becomes the node's in one undo step, and the selection covers it; a
// locked story or a caret changes nothing.
TEST_F(TextSuitesTest, UpdateTextFromNodeReplacesTheRangeInOneStep)
{
    const host::UIDRef story = NewStory(L"Intro body end");
    xercesc::DOMElement* node = content->FindNode(3); // "Hello"
    ASSERT_NE(node, nullptr);

    Select(story, 6, 6);
    EXPECT_EQ(suite->UpdateTextFromNode(content->GetDocument(), node, content), 1) << "a caret";
    ASSERT_EQ(host::ItemLocks::SetLockData(host::UIDList(story), true), host::kSuccess);
    Select(story, 6, 10);
    EXPECT_EQ(suite->UpdateTextFromNode(content->GetDocument(), node, content), 1) << "a locked story";
    EXPECT_EQ(StoryText(story), L"Intro body end");
    ASSERT_EQ(host::ItemLocks::SetLockData(host::UIDList(story), false), host::kSuccess);

    Select(story, 6, 10); // "body"
    EXPECT_EQ(suite->UpdateTextFromNode(content->GetDocument(), node, nullptr), 1);
    ASSERT_EQ(suite->UpdateTextFromNode(content->GetDocument(), node, content), 0);
    EXPECT_EQ(StoryText(story), L"Intro Hello end");
    EXPECT_EQ(host::TextSelection::Get().Start(), 6);
    EXPECT_EQ(host::TextSelection::Get().End(), 11);
    EXPECT_EQ(NodeText(3), u"Hello") << "the node is not written";

    ASSERT_EQ(doc.db->Undo(), host::kSuccess);
    EXPECT_EQ(StoryText(story), L"Intro body end");
}

} // namespace textsuitestest
