/*
 * Gives each test a live document, a story with one tag and the markup that tag points to, so tag
 * edits can be followed from text to content. SetUp works in dependency order: utilities,
 * document, tag utilities with a listener, the tagged story, then the content. Tests edit through
 * storyRef, hand a Record to the update manager or call utils directly, then read the outcome with
 * StoryText, NodeText or heard. TearDown empties the shared update manager and the session's
 * content manager, so a test starts without leftovers.
 */
#pragma once
// A server document (id 301) on a manual main-loop clock with one text frame whose story
// holds "Hello", tagged for node 3 of EI 21, and that EI's content in the session's
// content manager. Shared by the tagged-text tests of TernCore.
#include "CoreUtilityFixture.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "OvLxTextUpdateManager.h"
#include "TempHome.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

namespace taggedtexttest {

// Tag events by slot, with the ids of slot 0.
struct Heard : ITernTagUtils::Listener {
    std::vector<int> slots;
    // Grows only with slot 0 events, and clearing slots does not clear it.
    std::vector<int32_t> changedIds;
    void OnTagChanged(int32_t, int32_t id, int32_t) override
    {
        slots.push_back(0);
        changedIds.push_back(id);
    }
    void OnNodeChanged(int32_t, int32_t, int32_t) override { slots.push_back(2); }
    void OnAnchoredEIDeleted() override { slots.push_back(6); }
};

class TaggedTextFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        // The manager is a single instance for the process, so records left by an earlier test
        // would otherwise be flushed in this one.
        OvLxTextUpdateManager::Instance().Reset();
        clock.Advance(10'000);
        doc = session.NewDocument(host::DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        utils = host::InterfacePtr<ITernTagUtils>(session.GetWorkspace());
        ASSERT_TRUE(utils);
        utils->AddListener(&heard);
        ASSERT_TRUE(LxDocument(doc).SetDocumentId(301));
        storyRef = NewStory(L"Hello", &frame);
        Tag(storyRef, 0, 5, 3);
        content = coreutiltest::PutContent(*coreutiltest::SessionContents(session), 6, 21,
                                           "<ei lastid='9'><p nodeid='3' nodeType='text'>Hello</p>"
                                           "<img nodeid='4' nodeType='image'><caption nodeid='5'/></img></ei>");
        ASSERT_NE(content, nullptr);
        // Drops events raised while tagging and loading, so a test sees only its own.
        heard.slots.clear();
    }
    void TearDown() override
    {
        OvLxTextUpdateManager::Instance().Reset();
        // The listener is registered by address and heard is destroyed before utils and session,
        // so it has to be taken off here. utils is null when SetUp stopped early.
        if (utils)
            utils->RemoveListener(&heard);
        if (auto* contents = coreutiltest::SessionContents(session))
            contents->Clear();
    }

    // Uses EXPECT because ASSERT needs a void function; after a failure it still returns a
    // reference, possibly to an invalid UID.
    host::UIDRef NewStory(const std::wstring& text, host::UIDRef* frameOut = nullptr)
    {
        host::UID item = host::kInvalidUID, story = host::kInvalidUID;
        EXPECT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(doc.db, host::GetDocument(doc.db)->Spreads()[0]),
                                                host::kTextFrameBoss, {10, 10, 300, 200},
                                                host::ItemShape::kRectangle, &item),
                  host::kSuccess);
        EXPECT_EQ(host::TextCmds::NewStory(doc.db, &story, item), host::kSuccess);
        const host::UIDRef ref(doc.db, story);
        EXPECT_EQ(host::TextCmds::InsertText(ref, 0, text), host::kSuccess);
        if (frameOut)
            *frameOut = host::UIDRef(doc.db, item);
        return ref;
    }
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    void Tag(const host::UIDRef& story, int32_t start, int32_t length, int32_t node, int32_t id = 21)
    {
        int32_t at = start;
        ASSERT_EQ(utils->ApplyTagAttr(story, at, length, utils->CreateDataTagAttr(L"Tag", node, 6, id)),
                  host::kSuccess);
    }
    PendingTagUpdate Record(const host::UIDRef& story, int32_t node, int32_t id = 21) const
    {
        return {6, id, node, doc.db->GetRootUID(), story.uid, story};
    }
    // A story that no longer exists gives the same empty string as one without text.
    std::wstring StoryText(const host::UIDRef& story) const
    {
        host::Story* s = doc.db->Get<host::Story>(story.uid);
        return s ? s->WideText() : std::wstring();
    }
    // The text of the node's own markup (text nodes only).
    std::u16string NodeText(int32_t node) const
    {
        std::u16string text;
        if (xercesc::DOMElement* e = content->FindNode(node))
            for (xercesc::DOMNode* c = e->getFirstChild(); c; c = c->getNextSibling())
                if (c->getNodeType() == xercesc::DOMNode::TEXT_NODE)
                    text += c->getNodeValue();
        return text;
    }

    // Order matters: members are destroyed in reverse, so the interfaces go before the session,
    // and the session before the clock it points to and the home folder.
    terntest::TempHome home;
    host::ManualClock clock;
    host::Session session{&clock};
    host::UIDRef doc, frame, storyRef;
    host::InterfacePtr<ITernTagUtils> utils;
    LxXMLContent* content = nullptr;
    Heard heard;
};

} // namespace taggedtexttest
