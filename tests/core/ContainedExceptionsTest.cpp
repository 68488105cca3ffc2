// Exceptions thrown inside TernCore's document observer, database observer, document-watch
// responder and item suite stay there: the host's operation goes on with the neutral result.
#include "EiDocumentFixture.h"

#include "document/ILxItemSuite.h"
#include "document/ITernModelUtils.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"

#include "app/LayoutSelection.h"
#include "core/IDatabaseObserver.h"
#include "model/Change.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace containedtest {

using namespace host;

// Counts every report and throws from it.
struct ThrowingListener : ITernTagUtils::Listener {
    void OnTagChanged(int32_t, int32_t, int32_t) override { Throw(); }
    void OnTagRemoving() override { Throw(); }
    void OnNodeChanged(int32_t, int32_t, int32_t) override { Throw(); }
    void OnItemsAdded() override { Throw(); }
    void OnProtectedItemsDeleted(int32_t, int32_t) override { Throw(); }
    void QueueTextUpdate(int32_t, int32_t, int32_t, const UIDRef&, const RangeData&) override { Throw(); }
    void FlushTextUpdates() override { Throw(); }
    // The call is counted before the throw, so a test can tell that the listener was reached even
    // when the exception is swallowed on the way back.
    void Throw()
    {
        ++calls;
        throw std::runtime_error("listener failed");
    }
    int calls = 0;
};

class ContainedExceptionsTest : public eifixture::EiDocumentTest {
protected:
    void SetUp() override
    {
        eifixture::EiDocumentTest::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so it is checked here before
        // env, db and tags are used.
        if (HasFatalFailure())
            return;
        env->session.RegisterServices(PluginID(tern::kTernCorePrefix));
        // The document made before the services came in is watched as an opened one would be.
        InterfacePtr<IObserver>(env->doc, tern::IID_ITERNDOCFLAGS)->AutoAttach();
        // Kept as a member because TearDown has to hand the same pointer to RemoveObserver.
        dbObserver = InterfacePtr<IDatabaseObserver>(env->doc, tern::IID_ILXDATABASEOBSERVER);
        ASSERT_TRUE(dbObserver);
        db->AddObserver(dbObserver.get());
        utils = InterfacePtr<ITernModelUtils>(env->session.GetWorkspace());
        ASSERT_TRUE(utils);
        utils->SetObserversLocked(false);
    }
    void TearDown() override
    {
        // The thrower is a member of the fixture and is registered by plain address, so it must be
        // off the list before the fixture is destroyed. The null checks here and below cover a
        // SetUp that stopped early.
        if (tags)
            tags->RemoveListener(&thrower);
        if (LayoutSelection* selection = LayoutSelection::Get())
            selection->Deselect();
        if (dbObserver && env && env->db)
            env->db->RemoveObserver(dbObserver.get());
        // Both references are dropped before the base TearDown takes down the environment they
        // came from.
        dbObserver = {};
        utils = {};
        eifixture::EiDocumentTest::TearDown();
    }

    InterfacePtr<IDatabaseObserver> dbObserver;
    InterfacePtr<ITernModelUtils> utils;
    ThrowingListener thrower;
};

TEST_F(ContainedExceptionsTest, ThrowingListenerLeavesTheHostOperationsWithTheirNeutralResults)
{
    struct Case {
        const char* name;
        std::function<bool()> run; // true: the operation ended with its neutral result
    };
    // The cases run in this order on one shared document, each entered with the thrower attached.
    // Those that first need a tagged frame detach it while they build the frame and attach it
    // again just before the operation under test, so the calls counted come from that operation.
    const Case cases[] = {
        {"document observer: a new frame",
         [&] {
             UID uid = kInvalidUID;
             return LayoutCmds::NewPageItem(Spread(), kSplineItemBoss, {10, 10, 60, 60}, ItemShape::kRectangle,
                                            &uid) == kSuccess &&
                    db->IsValidUID(uid);
         }},
        {"database observer: a tagged frame moved",
         [&] {
             tags->RemoveListener(&thrower);
             const UIDRef frame = Frame(false, {100, 10, 160, 60}, 60, 4);
             tags->AddListener(&thrower);
             return LayoutCmds::MoveItems(UIDList(frame), {5, 5}) == kSuccess;
         }},
        {"item suite: untagging the selection",
         [&] {
             tags->RemoveListener(&thrower);
             // The frame made below carries content id 61 and node 4, matching this cached content
             // and its image node.
             Cache(61, "<ei lastid='9'><img nodeid='4' nodeType='image'/></ei>");
             const UIDRef frame = Frame(false, {10, 100, 60, 160}, 61, 4);
             LayoutSelection* selection = LayoutSelection::Get();
             if (!selection || !selection->Select(UIDList(frame)))
                 return false;
             InterfacePtr<ILxItemSuite> suite = selection->QuerySuite<ILxItemSuite>();
             tags->AddListener(&thrower);
             return suite && suite->UntagSelection() == 0; // the untagging's own answer
         }},
        {"document-watch responder: a document closed with a tagged frame pending",
         [&] {
             // A second document is used because the case closes it; the fixture's own document is
             // still needed afterwards.
             const UIDRef other = env->session.NewDocument({});
             UID uid = kInvalidUID;
             tags->RemoveListener(&thrower);
             Cache(62, "<ei lastid='9'><img nodeid='4' nodeType='image'/></ei>");
             if (LayoutCmds::NewPageItem(UIDRef(other.db, GetDocument(other.db)->Spreads()[0]), kSplineItemBoss,
                                         {10, 10, 60, 60}, ItemShape::kRectangle, &uid) != kSuccess)
                 return false;
             LxPageItem item(UIDRef(other.db, uid));
             // Type 6, id 62 and index 4 lead to the image node of the content cached above.
             item.SetTagObjectType(6);
             item.SetTagObjectId(62);
             item.SetTagIndex(4);
             TernDPlaceProcessor::Instance().AddNewItem(UIDRef(other.db, uid));
             tags->AddListener(&thrower);
             return env->session.CloseDocument(other.db) == kSuccess;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tags->AddListener(&thrower);
        thrower.calls = 0;
        bool neutral = false;
        // An escaping exception would also leave neutral false, so both this check and the next
        // would fail.
        EXPECT_NO_THROW(neutral = c.run());
        EXPECT_TRUE(neutral);
        // Without this a case would pass even if its operation never called the listener.
        EXPECT_GT(thrower.calls, 0) << "the listener was reached";
        tags->RemoveListener(&thrower);
        // Delivered with the thrower detached, so notifications left over from this case are not
        // counted in the next one.
        ChangeManager::DeliverLazyNotifications();
        for (const auto& [eiId, xml] : cached) { // the content manager holds the only reference
            LxXMLContent* content = coreutiltest::SessionContents(env->session)->GetContent(6, eiId, true, false);
            ASSERT_NE(content, nullptr) << eiId;
            // One reference of the content manager plus the one GetContent just took makes 2. A 3
            // would mean the exception skipped a Release on its way out. The Release below
            // restores the count for the next case, which checks the earlier contents again.
            EXPECT_EQ(content->GetReferenceCount(), 2) << eiId << " (with the one just taken)";
            content->Release();
        }
    }
}

} // namespace containedtest
