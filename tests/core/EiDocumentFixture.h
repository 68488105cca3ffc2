#pragma once
// A server document (kind 1, document id 77) in a fresh session with TernCore's
// registrations: frames tagged to an EI, stories with data-tagged nodes and the EI's
// cached content, for the tests of the EI content manager.
#include "ContentAnswer.h"
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "SessionWithDocument.h"

#include "document/ITernEIContentManager.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "TernLoginData.h"
#include "document/TernStoryLookup.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eifixture {

constexpr int32_t kDocumentId = 77;

class EiDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        env = std::make_unique<terntest::SessionWithDocument>();
        db = env->db;
        LxDocument document(env->doc);
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(kDocumentId));
        manager = host::InterfacePtr<ITernEIContentManager>(env->session.GetWorkspace());
        ASSERT_TRUE(manager);
        tags = host::InterfacePtr<ITernTagUtils>(env->session.GetWorkspace());
        ASSERT_TRUE(tags);
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"ana");
    }
    // The server's next answer to a content request of the EI.
    void Serve(int32_t eiId, const std::string& xml)
    {
        terntest::CoreServer().Queue(112, terntest::ContentAnswer(xml, eiId));
    }
    void TearDown() override
    {
        if (auto* contents = coreutiltest::SessionContents(env->session))
            contents->Clear();
        manager = {};
        tags = {};
        env.reset();
        TernLoginData::Instance().Close();
    }

    host::UIDRef Spread() { return host::UIDRef(db, host::GetDocument(db)->Spreads()[0]); }
    // A frame of the EI (type 2); a text frame gets a new story.
    host::UIDRef Frame(bool text, host::PMRect bounds, int32_t eiId, int32_t tagIndex = 0)
    {
        host::UID uid = host::kInvalidUID;
        EXPECT_EQ(host::LayoutCmds::NewPageItem(Spread(), text ? host::kTextFrameBoss : host::kSplineItemBoss,
                                                bounds,
                                                text ? host::ItemShape::kRectangle : host::ItemShape::kGraphicFrame,
                                                &uid),
                  host::kSuccess);
        const host::UIDRef ref(db, uid);
        if (text) {
            EXPECT_EQ(host::TextCmds::NewStory(db, nullptr, uid), host::kSuccess);
        }
        LxPageItem item(ref);
        item.SetEiId(eiId);
        item.SetEiType(2);
        if (tagIndex != 0) {
            item.SetTagObjectType(6);
            item.SetTagObjectId(eiId);
            item.SetTagIndex(tagIndex);
        }
        return ref;
    }
    host::UIDRef StoryOf(const host::UIDRef& frame)
    {
        return TernGetStoryOfFrame(frame);
    }
    host::Story* TextOf(const host::UIDRef& story) { return db->Get<host::Story>(story.uid); }
    // Appends `text` before the story's end and tags it as node `nodeId` of the EI.
    void AppendTagged(const host::UIDRef& story, const std::wstring& text, const std::wstring& name, int32_t nodeId,
                      int32_t eiId)
    {
        int32_t start = TextOf(story)->TextLength();
        ASSERT_EQ(host::TextCmds::InsertText(story, start, text), host::kSuccess);
        ASSERT_EQ(tags->ApplyTagAttr(story, start, static_cast<int32_t>(text.size()),
                                     tags->CreateDataTagAttr(name, nodeId, 6, eiId)),
                  0);
    }
    // Puts the content into the manager's cache beside those cached before by this test
    // (reading a cache record replaces the whole cache).
    void Cache(int32_t eiId, const std::string& xml)
    {
        cached[eiId] = xml;
        OvMemSerializer record(nullptr, 0, true);
        ASSERT_TRUE(record.WriteInt32(1) && record.WriteInt32(static_cast<int32_t>(cached.size())));
        for (const auto& [id, text] : cached) {
            auto* content = new LxXMLContent(6, id);
            EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
            EXPECT_TRUE(content->Write(record));
            content->Release();
        }
        ASSERT_TRUE(record.WriteInt32(0));
        record.Rewind();
        ASSERT_TRUE(coreutiltest::SessionContents(env->session)->ReadCache(record));
    }
    // A DOM the caller hands over.
    xercesc::DOMDocument* Dom(const std::string& xml)
    {
        auto* parser = new LxXMLContent(6, 0);
        xercesc::DOMDocument* dom = parser->Parse(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        parser->Release();
        return dom;
    }
    std::string CachedXml(int32_t eiId)
    {
        LxXMLContent* content = manager->GetEiContent(eiId);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(content && content->Serialize(bytes));
        if (content)
            content->Release();
        return std::string(bytes.begin(), bytes.end());
    }

    std::map<int32_t, std::string> cached;
    std::unique_ptr<terntest::SessionWithDocument> env;
    host::Database* db = nullptr;
    host::InterfacePtr<ITernEIContentManager> manager;
    host::InterfacePtr<ITernTagUtils> tags;
};

} // namespace eifixture
