// TernCore's document observer on the host's own commands: new, pasted and duplicated
// boxes, deletions.
#include "CoreUtilityFixture.h"
#include "SessionWithDocument.h"

#include "ITernModelUtils.h"
#include "LxDocument.h"
#include "LxPageItem.h"
#include "OvKdItemData.h"
#include "TernIDs.h"

#include "core/HostConstants.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/DuplicateItems.h"
#include "output/Scrap.h"

#include <gtest/gtest.h>

#include <memory>

namespace docobstest {

class DocumentObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        env = std::make_unique<terntest::SessionWithDocument>();
        LxDocument document(env->doc);
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(41));
        utils = host::InterfacePtr<ITernModelUtils>(env->session.GetWorkspace());
        ASSERT_TRUE(utils);
    }
    void TearDown() override
    {
        utils = {};
        env.reset();
    }
    host::UIDRef Layer(host::Database* db)
    {
        const host::Spread* spread = db->Get<host::Spread>(host::GetDocument(db)->Spreads()[0]);
        return host::UIDRef(db, spread->LayerFor(host::GetDocument(db)->Layers().front()));
    }
    host::UIDRef Box(host::Database* db)
    {
        host::UID uid = host::kInvalidUID;
        EXPECT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]),
                                                host::kSplineItemBoss, {10, 10, 60, 60}, host::ItemShape::kRectangle,
                                                &uid),
                  host::kSuccess);
        host::ChangeManager::DeliverLazyNotifications();
        return host::UIDRef(db, uid);
    }
    static void GiveRecord(const host::UIDRef& ref, int32_t documentId, int32_t boxId)
    {
        LxPageItem item(ref);
        item.SetEiId(5);
        item.SetEiType(2);
        item.SetTagIndex(3);
        item.SetBoxId(boxId);
        item.SetDocumentId(documentId);
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    host::InterfacePtr<ITernModelUtils> utils;
};

TEST_F(DocumentObserverTest, NewBoxGetsBoxIdAndDocumentId)
{
    const host::UIDRef a = Box(env->db), b = Box(env->db);
    EXPECT_NE(LxPageItem(a).GetBoxId(), 0);
    EXPECT_NE(LxPageItem(a).GetBoxId(), LxPageItem(b).GetBoxId());
    EXPECT_EQ(OvKdItemData(a).GetDocumentId(), 41);
}

// Pasted and duplicated boxes, by where they come from and the duplicating flag.
TEST_F(DocumentObserverTest, PastedAndDuplicatedBoxes)
{
    struct Case {
        const char* name;
        bool otherDocument;
        bool duplicating;
        int32_t boxId;     // the source's box id
        bool recordKept;   // EI id and tag kept
        bool newBoxId;     // the copy's box id differs from the source's
    };
    const Case cases[] = {
        {"from another document", true, false, 7, false, true},
        {"from another document, duplicating", true, true, 7, true, true},
        {"same document, same box id", false, false, 7, false, true},
        {"same document, box id 0", false, false, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::UIDRef other = env->session.NewDocument({});
        host::Database* source = c.otherDocument ? other.db : env->db;
        const host::UIDRef box = Box(source);
        GiveRecord(box, c.otherDocument ? 99 : 41, c.boxId);
        utils->SetDuplicating(c.duplicating);
        host::UIDList pasted;
        ASSERT_EQ(host::Scrap::Paste(source, {box.uid}, Layer(env->db), {5, 5}, false, &pasted), host::kSuccess);
        host::ChangeManager::DeliverLazyNotifications();
        utils->SetDuplicating(false);
        ASSERT_EQ(pasted.size(), 1u);
        const LxPageItem copy(host::UIDRef(env->db, pasted[0]));
        EXPECT_EQ(copy.GetStoredEiId() == 5 && copy.GetTagIndex() == 3, c.recordKept);
        EXPECT_EQ(copy.GetBoxId() != c.boxId, c.newBoxId);
        EXPECT_EQ(OvKdItemData(copy.GetUIDRef()).GetDocumentId(), 41);
        ASSERT_EQ(env->session.CloseDocument(other.db), host::kSuccess);
    }
}

TEST_F(DocumentObserverTest, DeletionLocksObserversOnceAndRestores)
{
    const host::UIDRef a = Box(env->db), b = Box(env->db);
    host::UIDList both(env->db);
    both.push_back(a.uid);
    both.push_back(b.uid);
    utils->SetObserversLocked(false);
    ASSERT_EQ(host::LayoutCmds::DeleteItems(both), host::kSuccess);
    EXPECT_FALSE(utils->AreObserversLocked());
    utils->SetObserversLocked(true);
    const host::UIDRef c = Box(env->db);
    ASSERT_EQ(host::LayoutCmds::DeleteItems(host::UIDList(c)), host::kSuccess);
    EXPECT_TRUE(utils->AreObserversLocked());
    utils->SetObserversLocked(false);
}

TEST_F(DocumentObserverTest, DuplicatingSuppressesTextProcessingOnlyWhileItRuns)
{
    const host::UIDRef a = Box(env->db);
    struct Probe : host::CObserver {
        using host::CObserver::CObserver;
        void Update(host::ClassID c, host::Subject*, host::InterfaceID p, void* by) override
        {
            auto* cmd = static_cast<host::ICommand*>(by);
            if (c == host::kDuplicateCmdBoss && p == host::IID_IDOCUMENT_COMMANDS && cmd &&
                cmd->GetCommandState() == host::ICommand::kNotDone)
                suppressedBefore = utils->IsTextProcessingSuppressed();
        }
        ITernModelUtils* utils = nullptr;
        bool suppressedBefore = false;
    };
    // The probe is attached after the observer, so it hears the command after it.
    auto probe = std::make_unique<Probe>(nullptr);
    probe->utils = utils.get();
    host::Subject* subject = host::GetDocument(env->db)->GetSubject();
    subject->AttachObserver(probe.get(), host::IID_IDOCUMENT_COMMANDS, host::InterfaceID(0x77));
    ASSERT_EQ(host::DuplicateItems::Run(host::UIDList(a), Layer(env->db), {5, 5}), host::kSuccess);
    subject->DetachObserver(probe.get(), host::IID_IDOCUMENT_COMMANDS, host::InterfaceID(0x77));
    EXPECT_TRUE(probe->suppressedBefore);
    EXPECT_FALSE(utils->IsTextProcessingSuppressed());
}

} // namespace docobstest
