// The tag task manager against TernCore's tag utilities: refused edits reported once and
// undone on the next round, queued text updates written back once per node, and the
// orders' refresh of a document.
#include "ContentAnswer.h"
#include "DeskSession.h"
#include "PrivilegesAnswer.h"

#include "ContentManager/LxXMLContent.h"
#include "ITernContentManager.h"
#include "document/ITernTagUtils.h"
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "TernPrivileges.h"
#include "TernTagTaskManager.h"

#include "model/Story.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMElement.hpp>

#include <string>
#include <vector>

namespace tagtaskstest {

const std::wstring kDeleteRefused =
    L"El elemento contiene etiquetas y no se puede eliminar. Elimine las etiquetas primero.";
const std::wstring kAnchored = L"You can not delete an anchored EI if you have not been checkout.";
const std::wstring kAddRefused = L"You do not have permission to add items.";

// Counts the tag-changed notices (slot 0) the write-back raises.
struct ChangedNodes : ITernTagUtils::Listener {
    void OnTagChanged(int32_t, int32_t objectId, int32_t nodeId) override { changed.emplace_back(objectId, nodeId); }
    std::vector<std::pair<int32_t, int32_t>> changed;
};

class TagTasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = desk.NewSavedDocument(desk.home.Path() / "doc" / "doc.indd", 1);
        ASSERT_TRUE(document.IsValid());
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(kDocId));
        tags = host::InterfacePtr<ITernTagUtils>(desk.session.GetWorkspace());
        ASSERT_TRUE(tags);
        manager = std::make_unique<TernTagTaskManager>();
        story = terntest::AddTaggedTextFrame(document.GetUIDRef().db, &frame);
        ASSERT_FALSE(story.IsNull());
        for (const auto& [ei, status] : {std::pair{kProtectedEi, 101}, std::pair{kOpenEi, 100}}) {
            document.SetEiInfo(ei, ei, 0, false, false);
            document.SetEiStatus(ei, status);
        }
    }
    void TearDown() override { manager.reset(); }

    // What the session grants; each load replaces the last.
    void Grant(const std::vector<int>& privileges)
    {
        std::vector<std::pair<int, int>> grants{{0, 0}};
        for (int privilege : privileges)
            grants.emplace_back(privilege, 0);
        terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer(grants));
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
    }
    // One undo step: text appended to the story.
    void Edit(const wchar_t* text)
    {
        const host::Story* s = document.GetUIDRef().db->Get<host::Story>(story.uid);
        ASSERT_EQ(host::TextCmds::InsertText(story, s->TextLength(), text), host::kSuccess);
    }
    std::wstring Text() const { return document.GetUIDRef().db->Get<host::Story>(story.uid)->WideText(); }
    std::vector<std::wstring> Warnings() const
    {
        std::vector<std::wstring> out;
        for (const auto& call : desk.dialogs.calls)
            if (call.function == "ShowMessage" && call.icon == kOvIconWarning && call.title == "Tern")
                out.push_back(call.message.toWideCharPointer());
        return out;
    }

    static constexpr int32_t kDocId = 301;
    static constexpr int32_t kProtectedEi = 21; // EI table value above 100
    static constexpr int32_t kOpenEi = 22;      // EI table value 100
    terntest::DeskSession desk;
    LxDocument document;
    host::InterfacePtr<ITernTagUtils> tags;
    std::unique_ptr<TernTagTaskManager> manager;
    host::UID frame = host::kInvalidUID;
    host::UIDRef story;
};

// Two refused deletions before a round: one message, and the document goes back to the
// level of the second report (the first one's edit stays).
TEST_F(TagTasksTest, RefusedDeletionsGiveOneMessageAndUndoToTheLastReport)
{
    Grant({});
    Edit(L" A");
    tags->NotifyProtectedItemsDeleted(6, kProtectedEi);
    Edit(L" B");
    tags->NotifyProtectedItemsDeleted(6, kProtectedEi);
    Edit(L" C");
    Edit(L" D");
    EXPECT_EQ(manager->PendingDeletions(), 1u);

    manager->Run();
    EXPECT_EQ(Warnings(), std::vector<std::wstring>{Translate(kDeleteRefused.c_str())});
    EXPECT_EQ(Text(), L"Hello world A B");

    // Nothing is left for the next round; a report whose edit added no step undoes nothing.
    manager->Run();
    EXPECT_EQ(Warnings().size(), 1u);
    tags->NotifyProtectedItemsDeleted(6, kProtectedEi);
    manager->Run();
    EXPECT_EQ(Warnings().size(), 2u);
    EXPECT_EQ(Text(), L"Hello world A B");
}

// What is queued, by the user's privileges, the deleted object and the document's state.
TEST_F(TagTasksTest, ReportsAreQueuedOnlyWhenTheUserMayNotDoIt)
{
    struct Case {
        const char* name;
        std::vector<int> privileges;
        bool readOnly;
        int32_t documentId;
        int32_t objectType, objectId;
        size_t deletions, adds;
    } cases[] = {
        {"no privilege", {}, false, kDocId, 6, kProtectedEi, 1, 0},
        {"no privilege, EI at 100", {}, false, kDocId, 6, kOpenEi, 0, 0},
        {"no privilege, EI without entry", {}, false, kDocId, 6, 99, 0, 0},
        {"no privilege, not an EI", {}, false, kDocId, 5, kOpenEi, 1, 0},
        {"no server document", {}, false, 0, 6, kProtectedEi, 0, 0},
        {"may delete, adding refused",
         {TernTagTaskManager::kDeletePrivilege, TernTagTaskManager::kAddRefusedPrivilege}, false, kDocId, 6,
         kProtectedEi, 0, 1},
        {"adding refused, read-only document", {TernTagTaskManager::kAddRefusedPrivilege}, true, kDocId, 6,
         kOpenEi, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TernTagTaskManager fresh;
        Grant(c.privileges);
        document.SetReadOnly(c.readOnly);
        static_cast<void>(document.SetDocumentId(c.documentId)); // 0: no server document
        ASSERT_EQ(document.GetDocumentId(), c.documentId);
        tags->NotifyProtectedItemsDeleted(c.objectType, c.objectId);
        tags->NotifyFramesCreated();
        tags->NotifyFramesCreated(); // the document's first report stays
        EXPECT_EQ(fresh.PendingDeletions(), c.deletions);
        EXPECT_EQ(fresh.PendingAdds(), c.adds);
    }
}

// A library placement reports added items and the system's own placement in one round:
// no message, nothing undone. An anchored-EI deletion and an add in one round: only the
// anchored message; the add follows on the next round.
TEST_F(TagTasksTest, SystemPlacementIsSilentAndAnchoredDeletionComesBeforeAdds)
{
    Grant({TernTagTaskManager::kAddRefusedPrivilege, TernTagTaskManager::kDeletePrivilege});
    tags->NotifyFramesCreated();
    Edit(L" placed");
    tags->NotifyLibraryEiPlaced();
    manager->Run();
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(Text(), L"Hello world placed");
    EXPECT_EQ(manager->PendingAdds(), 0u);

    tags->NotifyFramesCreated();
    Edit(L" added");
    tags->NotifyAnchoredEiDelete();
    Edit(L" anchored");
    manager->Run();
    EXPECT_EQ(Warnings(), std::vector<std::wstring>{Translate(kAnchored.c_str())});
    EXPECT_EQ(Text(), L"Hello world placed added");
    EXPECT_EQ(manager->PendingAdds(), 1u);

    manager->Run();
    EXPECT_EQ(Warnings().back(), Translate(kAddRefused.c_str()));
    EXPECT_EQ(Text(), L"Hello world placed");
}

// The orders refresh a document after changing its check-outs: its reports are forgotten,
// another document's stay. A document closed before the round is skipped.
TEST_F(TagTasksTest, RefreshForgetsTheDocumentsReportsAndClosedDocumentsAreSkipped)
{
    Grant({TernTagTaskManager::kAddRefusedPrivilege});
    Edit(L" A");
    tags->NotifyProtectedItemsDeleted(6, kProtectedEi);
    tags->NotifyFramesCreated();
    document.RefreshTagTasks();
    EXPECT_EQ(manager->PendingDeletions() + manager->PendingAdds() + manager->PendingAnchored(), 0u);
    Edit(L" B");

    LxDocument other = desk.NewSavedDocument(desk.home.Path() / "doc" / "other.indd", 1);
    ASSERT_TRUE(other.SetDocumentId(kDocId + 1));
    other.SetEiInfo(kProtectedEi, kProtectedEi, 0, false, false);
    other.SetEiStatus(kProtectedEi, 101);
    tags->NotifyProtectedItemsDeleted(6, kProtectedEi);
    document.RefreshTagTasks();
    EXPECT_EQ(manager->PendingDeletions(), 1u);
    other.Close();
    manager->Run();
    EXPECT_EQ(Warnings(), std::vector<std::wstring>{Translate(kDeleteRefused.c_str())});
    EXPECT_EQ(Text(), L"Hello world A B");
}

// Repeated updates of one node before a flush are written back once, with the first range.
TEST_F(TagTasksTest, TextUpdatesOfOneNodeAreWrittenOnceWithTheFirstRange)
{
    terntest::DeskServer().Queue(
        112, terntest::ContentAnswer("<ei lastid='9'><p nodeid='3' nodeType='text'>old</p>"
                                     "<p nodeid='4' nodeType='text'>old</p></ei>",
                                     21));
    ChangedNodes heard;
    tags->AddListener(&heard);
    tags->QueueTaggedTextUpdate(6, 21, 3, story, {0, 5, false});
    tags->QueueTaggedTextUpdate(6, 21, 3, story, {0, 11, false});
    tags->QueueTaggedTextUpdate(6, 21, 4, story, {6, 11, false});
    tags->QueueTaggedTextUpdate(6, 21, 3, story, {6, 11, false});
    EXPECT_EQ(manager->PendingTextUpdates(), 2u);
    tags->FlushTaggedTextUpdates();
    tags->RemoveListener(&heard);
    EXPECT_EQ(manager->PendingTextUpdates(), 0u);
    EXPECT_EQ(heard.changed, (std::vector<std::pair<int32_t, int32_t>>{{21, 3}, {21, 4}}));

    host::InterfacePtr<ITernContentManager> contents(desk.session.GetWorkspace());
    ASSERT_TRUE(contents);
    LxXMLContent* content = contents->GetContent(6, 21, true, false);
    ASSERT_NE(content, nullptr);
    auto text = [&](int32_t node) {
        const xercesc::DOMElement* e = content->FindNode(node);
        return e ? std::u16string(e->getTextContent()) : std::u16string();
    };
    EXPECT_EQ(text(3), u"Hello");
    EXPECT_EQ(text(4), u"world");
    content->Release();
}

} // namespace tagtaskstest
