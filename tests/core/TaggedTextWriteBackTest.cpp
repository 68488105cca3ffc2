// Writing tagged text and tagged images back into the EI content.
#include "TaggedTextFixture.h"

#include "TestOutput.h"

#include <xercesc/dom/DOMLSSerializer.hpp>

using namespace taggedtexttest;

namespace writebacktest {

class TaggedTextWriteBackTest : public TaggedTextFixture {
protected:
    int CountChildren(int32_t node, const char16_t* name) const
    {
        int n = 0;
        for (xercesc::DOMNode* c = content->FindNode(node)->getFirstChild(); c; c = c->getNextSibling())
            if (c->getNodeType() == xercesc::DOMNode::ELEMENT_NODE && std::u16string(c->getNodeName()) == name)
                ++n;
        return n;
    }
};

TEST_F(TaggedTextWriteBackTest, TextReplacesTheNodesOwnMarkupKeepingChildNodes)
{
    // A child node of its own inside the text node stays; stale text and PIs go.
    xercesc::DOMElement* p = content->FindNode(3);
    xercesc::DOMElement* child = content->GetDocument()->createElement(u"span");
    child->setAttribute(u"nodeid", u"9");
    p->appendChild(child);
    p->appendChild(content->GetDocument()->createProcessingInstruction(u"EMSPACE", u""));

    // Typing " world" after "Hello" with continue-tag on, then a flush.
    ASSERT_EQ(utils->SetContinueTag(true), host::kSuccess);
    ASSERT_EQ(host::TextCmds::InsertText(storyRef, 5, L" world"), host::kSuccess);
    Tag(storyRef, 0, 11, 3);
    for (int i = 0; i < 2; ++i) { // two flushes leave the text once
        OvLxTextUpdateManager::Instance().AddPending(Record(storyRef, 3));
        OvLxTextUpdateManager::Instance().FlushNow();
    }
    EXPECT_EQ(NodeText(3), u"Hello world");
    EXPECT_EQ(CountChildren(3, u"span"), 1);
    EXPECT_EQ(content->FindNode(3)->getLastChild()->getNodeType(), xercesc::DOMNode::TEXT_NODE);
    EXPECT_TRUE(content->HasDocumentId(301));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(content->Serialize(bytes));
    terntest::KeepOutput("core", "ei-content-after-flush.xml", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST_F(TaggedTextWriteBackTest, ListenerGetsTheMappedIdAndNonImageFramesWriteNothing)
{
    // The document's EI table maps the tag's original id 21 to the current EI 21 here;
    // an unknown original id maps to itself, so the mapped id is what the content has.
    const int32_t mapped = LxDocument(doc).GetEiIdFromOriginalId(21);
    utils->UpdateTaggedText(6, 21, 3, storyRef, {0, 5, false});
    EXPECT_EQ(heard.changedIds, (std::vector<int32_t>{mapped}));

    heard.slots.clear();
    content->SetModified(false);
    const std::u16string before = NodeText(3);
    utils->UpdateTaggedText(6, 21, 3, frame, {0, 0, false}); // a frame; node 3 is text
    EXPECT_TRUE(content->IsModified());
    EXPECT_EQ(heard.slots, (std::vector<int>{0}));
    EXPECT_EQ(NodeText(3), before);

    heard.slots.clear();
    content->SetModified(false);
    utils->UpdateTaggedText(6, 21, 42, storyRef, {0, 5, false}); // no such node
    utils->UpdateTaggedText(6, 77, 3, storyRef, {0, 5, false});  // no such content
    EXPECT_FALSE(content->IsModified());
    EXPECT_TRUE(heard.slots.empty());
}

TEST_F(TaggedTextWriteBackTest, ImageNodeGetsOneGraphicFirst)
{
    host::UID item = host::kInvalidUID;
    ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(doc.db, host::GetDocument(doc.db)->Spreads()[0]),
                                            host::kSplineItemBoss, {10, 220, 110, 320}, host::ItemShape::kRectangle,
                                            &item),
              host::kSuccess);
    for (int i = 0; i < 2; ++i)
        utils->UpdateTaggedText(6, 21, 4, host::UIDRef(doc.db, item), {0, 0, false});
    EXPECT_EQ(CountChildren(4, u"GRAPHIC"), 1);
    EXPECT_EQ(std::u16string(content->FindNode(4)->getFirstChild()->getNodeName()), u"GRAPHIC");
    EXPECT_EQ(CountChildren(4, u"caption"), 1);
}

} // namespace writebacktest
