// TernCore's document observer on the host's own commands: new, pasted and duplicated
// boxes, deletions.
#include "CoreServer.h"
#include "ContentAnswer.h"
#include "CoreUtilityFixture.h"
#include "IntsAnswer.h"
#include "PrivilegesAnswer.h"
#include "SessionWithDocument.h"
#include "SoapData.h"

#include "ITernContentManager.h"
#include "document/ITernModelUtils.h"
#include "annotations/ITernPageAutotagData.h"
#include "NewEiFromLibraryCmd.h"
#include "annotations/TernAutotagPage.h"
#include "TernDPlaceProcessor.h"
#include "TernGlobalData.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "TernIDs.h"

#include "core/HostConstants.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "output/DuplicateItems.h"
#include "output/Scrap.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace docobstest {

// Runs host commands on a document whose observer is attached, then looks at what the observer did
// to the boxes, pages and flags. SetUp gives the document the id 41, and utils reaches the
// workspace-wide switches, such as duplicating and observers locked, which tests set and put back
// themselves.
class DocumentObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        env = std::make_unique<terntest::SessionWithDocument>();
        env->session.RegisterServices(host::PluginID(tern::kTernCorePrefix));
        // The document made before the services came in is watched as a new one would be.
        host::InterfacePtr<host::IObserver>(env->doc, tern::IID_ITERNDOCFLAGS)->AutoAttach();
        LxDocument document(env->doc);
        document.SetKind(1);
        // The tests expect 41 on boxes that belong to this document and use 99 for a box from
        // elsewhere.
        ASSERT_TRUE(document.SetDocumentId(41));
        utils = host::InterfacePtr<ITernModelUtils>(env->session.GetWorkspace());
        ASSERT_TRUE(utils);
    }
    void TearDown() override
    {
        // The interface comes from the session's workspace, so it is let go before env takes the
        // session down.
        utils = {};
        env.reset();
    }
    // Gives the first spread's layer that matches the document's first layer, the target for
    // pasting and duplicating.
    host::UIDRef Layer(host::Database* db)
    {
        const host::Spread* spread = db->Get<host::Spread>(host::GetDocument(db)->Spreads()[0]);
        return host::UIDRef(db, spread->LayerFor(host::GetDocument(db)->Layers().front()));
    }
    // Makes a 50 by 50 rectangle on the first spread of the given database, which need not be the
    // fixture's own document.
    host::UIDRef Box(host::Database* db)
    {
        host::UID uid = host::kInvalidUID;
        EXPECT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]),
                                                host::kSplineItemBoss, {10, 10, 60, 60}, host::ItemShape::kRectangle,
                                                &uid),
                  host::kSuccess);
        // Runs the notifications that are still waiting, so observer work on the new box is
        // finished before the caller reads or overwrites its data.
        host::ChangeManager::DeliverLazyNotifications();
        return host::UIDRef(db, uid);
    }
    // Fills in a box's record with the fixed EI id 5, type 2 and tag index 3, by which a copy can
    // later be recognised. Document and box id are the parts that vary between cases.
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
    // Zero stands for no box id, so a non-zero value shows that one was given; comparing two boxes
    // shows that the ids are distinct.
    EXPECT_NE(LxPageItem(a).GetBoxId(), 0);
    EXPECT_NE(LxPageItem(a).GetBoxId(), LxPageItem(b).GetBoxId());
    EXPECT_EQ(OvKdItemData(a).GetDocumentId(), 41);
}

// Pasted and duplicated boxes, by where they come from and the duplicating flag.
TEST_F(DocumentObserverTest, PastedAndDuplicatedBoxes)
{
    struct Case {
        const char* name;
        // Chooses the source database and with it the document id put into the record, 99 for the
        // other document and 41 for this one.
        bool otherDocument;
        bool duplicating;
        int32_t boxId;     // the source's box id
        bool recordKept;   // EI id and tag kept
        bool newBoxId;     // the copy's box id differs from the source's
    };
    // The record survives in two rows: when the duplicating flag is on, and when a box of the same
    // document has no box id yet. In the latter case the copy keeps box id 0 as well.
    const Case cases[] = {
        {"from another document", true, false, 7, false, true},
        {"from another document, duplicating", true, true, 7, true, true},
        {"same document, same box id", false, false, 7, false, true},
        {"same document, box id 0", false, false, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened in every case, even when the source is the fixture's own document, and closed at
        // the end of the round.
        host::UIDRef other = env->session.NewDocument({});
        host::Database* source = c.otherDocument ? other.db : env->db;
        const host::UIDRef box = Box(source);
        // Comes after Box has delivered its notifications; set any earlier, these values could be
        // replaced by the ids the observer gives a new box.
        GiveRecord(box, c.otherDocument ? 99 : 41, c.boxId);
        utils->SetDuplicating(c.duplicating);
        host::UIDList pasted;
        ASSERT_EQ(host::ItemCopy::Paste(source, {box.uid}, Layer(env->db), {5, 5}, false, &pasted), host::kSuccess);
        // Has to run while the duplicating flag still has the case's value, because observer work
        // that was put off until now depends on it.
        host::ChangeManager::DeliverLazyNotifications();
        utils->SetDuplicating(false);
        ASSERT_EQ(pasted.size(), 1u);
        const LxPageItem copy(host::UIDRef(env->db, pasted[0]));
        // Both the EI id and the tag index must match for the record to count as kept.
        EXPECT_EQ(copy.GetStoredEiId() == 5 && copy.GetTagIndex() == 3, c.recordKept);
        EXPECT_EQ(copy.GetBoxId() != c.boxId, c.newBoxId);
        // Whatever the source, the copy ends up with this document's id, even when its record came
        // in with 99.
        EXPECT_EQ(OvKdItemData(copy.GetUIDRef()).GetDocumentId(), 41);
        ASSERT_EQ(env->session.CloseDocument(other.db), host::kSuccess);
    }
}

TEST_F(DocumentObserverTest, DeletionLocksObserversOnceAndRestores)
{
    const host::UIDRef a = Box(env->db), b = Box(env->db);
    // Both boxes go in one command, so the lock is taken and given back around a deletion of
    // several items.
    host::UIDList both(env->db);
    both.push_back(a.uid);
    both.push_back(b.uid);
    utils->SetObserversLocked(false);
    ASSERT_EQ(host::LayoutCmds::DeleteItems(both), host::kSuccess);
    EXPECT_FALSE(utils->AreObserversLocked());
    // The second half starts with the lock already on. A deletion that simply unlocked at its end
    // would pass the first check and fail this one, which requires the earlier value to be
    // restored.
    utils->SetObserversLocked(true);
    const host::UIDRef c = Box(env->db);
    ASSERT_EQ(host::LayoutCmds::DeleteItems(host::UIDList(c)), host::kSuccess);
    EXPECT_TRUE(utils->AreObserversLocked());
    utils->SetObserversLocked(false);
}

TEST_F(DocumentObserverTest, DuplicatingSuppressesTextProcessingOnlyWhileItRuns)
{
    const host::UIDRef a = Box(env->db);
    // Listens to the document's commands and notes whether text processing is suppressed at the
    // moment the duplicate command is announced but not yet done.
    struct Probe : host::CObserver {
        using host::CObserver::CObserver;
        void Update(host::ClassID c, host::Subject*, host::InterfaceID p, void* by) override
        {
            auto* cmd = static_cast<host::ICommand*>(by);
            // Lets through only the duplicate command on the command protocol, and tests the
            // pointer before asking for the command's state, so other notifications leave the
            // result alone.
            if (c == host::kDuplicateCmdBoss && p == host::IID_IDOCUMENT_COMMANDS && cmd &&
                cmd->GetCommandState() == host::ICommand::kNotDone)
                suppressedBefore = utils->IsTextProcessingSuppressed();
        }
        // A local class has no access to the fixture object, so the pointer is handed over before
        // the probe is attached.
        ITernModelUtils* utils = nullptr;
        bool suppressedBefore = false;
    };
    // The probe is attached after the observer, so it hears the command after it.
    auto probe = std::make_unique<Probe>(nullptr);
    probe->utils = utils.get();
    host::Subject* subject = host::GetDocument(env->db)->GetSubject();
    // The id 0x77 keeps this attachment apart from the observer's own; the same id is needed to
    // detach it.
    subject->AttachObserver(probe.get(), host::IID_IDOCUMENT_COMMANDS, host::InterfaceID(0x77));
    ASSERT_EQ(host::DuplicateItems::Run(host::UIDList(a), Layer(env->db), {5, 5}), host::kSuccess);
    // Detached while the probe is still alive, so the subject is not left with a pointer to a
    // destroyed observer.
    subject->DetachObserver(probe.get(), host::IID_IDOCUMENT_COMMANDS, host::InterfaceID(0x77));
    EXPECT_TRUE(probe->suppressedBefore);
    // Suppression was on before the command ran and must be off again once it has finished.
    EXPECT_FALSE(utils->IsTextProcessingSuppressed());
}

// The user's threading hands the EI of the thread's first EI frame on to the frames after
// it; frames before it stay as they are.
TEST_F(DocumentObserverTest, ThreadingHandsTheEiOn)
{
    const host::UIDRef spread(env->db, host::GetDocument(env->db)->Spreads()[0]);
    host::UID a = host::kInvalidUID, b = host::kInvalidUID, c = host::kInvalidUID, story = host::kInvalidUID;
    // Places three frames 100 high at tops 0, 200 and 400, so they don't overlap, and writes their
    // UIDs through the pointers.
    for (auto [out, top] : {std::pair{&a, 0.0}, std::pair{&b, 200.0}, std::pair{&c, 400.0}})
        ASSERT_EQ(host::LayoutCmds::NewPageItem(spread, host::kTextFrameBoss, {0, top, 100, top + 100},
                                                host::ItemShape::kRectangle, out),
                  host::kSuccess);
    ASSERT_EQ(host::TextCmds::NewStory(env->db, &story, a), host::kSuccess);
    // The thread is now a, then b. The EI is given to b afterwards, which leaves a as the frame
    // before the first EI frame.
    ASSERT_EQ(host::TextCmds::ThreadFrame(host::UIDRef(env->db, story), b, -1), host::kSuccess);
    LxPageItem second(host::UIDRef(env->db, b));
    second.SetEiId(30);
    second.SetEiType(2);
    // Linking c behind b is the step under test: c takes over EI 30 and type 2, while a keeps 0.
    ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(env->db, b), c), host::kSuccess);
    // Checked before the pending placements run, which hand a threaded frame's EI on too.
    const LxPageItem first(host::UIDRef(env->db, a)), third(host::UIDRef(env->db, c));
    EXPECT_EQ(third.GetStoredEiId(), 30);
    EXPECT_EQ(third.GetEiType(), 2);
    EXPECT_EQ(first.GetStoredEiId(), 0);
    // The processor is one shared instance, so the frame it remembers is cleared here and does not
    // carry over into a later test.
    TernDPlaceProcessor::Instance().SetThreadedFrame(host::UIDRef());
}

TEST_F(DocumentObserverTest, ClearingPagesEmptiesTheirAutotagRecords)
{
    const host::Spread* spread = env->db->Get<host::Spread>(host::GetDocument(env->db)->Spreads()[0]);
    const host::UIDRef page(env->db, spread->Pages()[0]);
    {
        host::InterfacePtr<ITernPageAutotagData> data(page, tern::IID_ITERNPAGEAUTOTAGDATA);
        ASSERT_TRUE(data && data->GetPage());
        // Two region ids are saved first, so that an empty list after the clearing really is a
        // change.
        data->GetPage()->AddRegionId(4);
        data->GetPage()->AddRegionId(9);
        ASSERT_TRUE(data->GetPage()->Save());
    }
    // Saving the region ids may have marked the document, so the flag is lowered to let the last
    // check speak for the clearing alone.
    env->db->SetModified(false);
    ASSERT_EQ(host::LayoutCmds::ClearPages(host::UIDList(page)), host::kSuccess);
    // The interface is fetched again after the command instead of reusing the pointer from the
    // block above, which is gone.
    host::InterfacePtr<ITernPageAutotagData> data(page, tern::IID_ITERNPAGEAUTOTAGDATA);
    EXPECT_TRUE(data->GetPage()->GetRegionIds().empty());
    EXPECT_TRUE(env->db->IsModified());
}

// Duplicated boxes make a new EI only for EI types above 100.
TEST_F(DocumentObserverTest, DuplicatedBoxesOfEiTypesUpTo100MakeNoEi)
{
    TernLoginData::Instance().Open();
    // 100 and 101 lie on either side of the limit: 100 must not lead to a new EI, 101 must.
    for (const int32_t type : {1, 100, 101}) {
        SCOPED_TRACE(type);
        const host::UIDRef box = Box(env->db);
        LxPageItem(box).SetEiId(60);
        LxPageItem(box).SetEiType(type);
        (void)terntest::CoreServer().Requests();
        ASSERT_EQ(host::DuplicateItems::Run(host::UIDList(box), Layer(env->db), {5, 5}), host::kSuccess);
        // Counts the create-EI requests sent since the requests were last fetched, just before the
        // duplication.
        int created = 0;
        for (const auto& r : terntest::CoreServer().Requests())
            created += r.request->mCommandType == 75;
        EXPECT_EQ(created, type > 100 ? 1 : 0);
    }
    TernLoginData::Instance().Close();
}

// Answer of the EI types request: 7 an additional type, 8 a type neither creating nor
// additional, 9 a creating type.
ternpeers::StandinAnswer EiTypesAnswer()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& r) {
        struct Type {
            int id;
            bool creating, additional;
        };
        const Type types[] = {{7, false, true}, {8, false, false}, {9, true, false}};
        // Allocated through the response's soap context, which owns the arrays and frees them;
        // nothing here deletes them.
        r.mData = soap_new_ovs__array(r.soap, -1);
        r.mData->Resize(std::size(types));
        for (size_t i = 0; i < std::size(types); ++i) {
            ovs__array* record = soap_new_ovs__array(r.soap, -1);
            // A record has five fields in fixed positions: id, name, a number, the creating flag
            // and the additional flag.
            record->Resize(5);
            record->SetIntAt(0, types[i].id);
            record->SetStringAt(1, L"T");
            record->SetIntAt(2, 0);
            record->SetBoolAt(3, types[i].creating);
            record->SetBoolAt(4, types[i].additional);
            r.mData->SetArrayAt(i, record);
        }
    };
    return answer;
}

// Grants privilege `id` for CE `ce` through the stand-in's privileges answer.
void GrantPrivilege(int id, int ce)
{
    // The answer has to be queued before Load, which sends the request that picks it up.
    terntest::CoreServer().Queue(44, terntest::PrivilegesAnswer({{id, ce}}));
    TernPrivileges::Instance().Load();
}

// Counts what the content manager tells its listeners.
struct ContentListener : ITernContentManager::Listener {
    bool ContentCopied(LxXMLContent*) override { return true; }
    bool ContentsChanged() override
    {
        ++changed;
        return true;
    }
    bool NodeChanged(int32_t value) override
    {
        nodes.push_back(value);
        return true;
    }
    int changed = 0;
    std::vector<int32_t> nodes;
};

TEST_F(DocumentObserverTest, LibraryEiPlacementMessages)
{
    TernLoginData::Instance().Open();
    // Queued ahead of GetEITypes, whose argument true makes it ask the server, so the three types
    // are known before a box is placed.
    terntest::CoreServer().Queue(77, EiTypesAnswer());
    ASSERT_EQ(TernGlobalData::Instance().GetEITypes(true).size(), 3u);
    host::InterfacePtr<ITernContentManager> contents(env->session.GetWorkspace());
    ASSERT_TRUE(contents);
    ContentListener listener;
    contents->AddListener(&listener);
    struct Case {
        const char* name;
        int32_t eiType;
        int32_t selectedEi;
        const wchar_t* message;
    };
    // Type 7 is additional and needs a target EI: -1 stands for boxes of several EIs and 0 for
    // none, and each has its own message. Type 8 fails for its configuration even though EI 12 is
    // selected.
    const Case cases[] = {
        {"boxes of two EIs selected", 7, -1, L"You have selected boxes of more than one ei. Select boxes of one ei only."},
        {"nothing selected", 7, 0, L"This element is additional to another. Select a target element's box before."},
        {"type not configured", 8, 12, L"This element is not properly configured."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::UIDRef box = Box(env->db);
        LxPageItem(box).SetEiId(30);
        LxPageItem(box).SetEiType(c.eiType);
        // Registers the box as waiting to be placed for library EI 30; the command only starts the
        // work on it.
        ASSERT_TRUE(TernDPlaceProcessor::Instance().AddPending(box, 30));
        utils->SetSelectedEi(c.selectedEi);
        host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kNewEiFromLibraryCmdBoss);
        ASSERT_TRUE(cmd);
        cmd->SetItemList(host::UIDList(box));
        // The command itself succeeds even though the placement is refused. The refusal appears in
        // the global error code after the waiting notifications have run.
        ASSERT_EQ(host::CmdUtils::ProcessCommand(cmd.get()), host::kSuccess);
        host::ChangeManager::DeliverLazyNotifications();
        EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kFailure);
        EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorString(), c.message);
        // A refused placement must not stay in the list, or the next case, which also uses EI 30,
        // would find the old box there.
        EXPECT_TRUE(TernDPlaceProcessor::Instance().GetPending(30).empty());
    }
    // Removed before the listener goes out of scope, as the content manager was given its address.
    contents->RemoveListener(&listener);
    EXPECT_EQ(listener.changed, 0) << "a refused placement tells nobody";
    EXPECT_TRUE(listener.nodes.empty());
    // The selected EI is kept outside the loop's cases, so it is set back to none before the test
    // ends.
    utils->SetSelectedEi(0);
    TernLoginData::Instance().Close();
}

// Answer of the EI type request.
ternpeers::StandinAnswer EiTypeAnswer(int type) { return terntest::IntsAnswer({type, 0}); }

// Answer of the create-EI request: EI `id`.
ternpeers::StandinAnswer NewEiAnswer(int id) { return terntest::IntsAnswer({id, 9, 3, id}); }

// A placement that makes a new EI tells the content manager's listeners that EIs were made;
// one that joins the selected EI tells them that EI changed.
TEST_F(DocumentObserverTest, LibraryEiPlacementTellsContentListeners)
{
    TernLoginData::Instance().Open();
    TernPrivileges::Instance().Open();
    terntest::CoreServer().Queue(77, EiTypesAnswer());
    ASSERT_EQ(TernGlobalData::Instance().GetEITypes(true).size(), 3u);
    LxDocument document(env->doc);
    document.SetCeId(5);
    document.SetStageId(7);
    // The privilege is granted for CE 5, the same CE the document was given above; the check that
    // follows also uses the document's stage 7.
    GrantPrivilege(52, 5);
    ASSERT_TRUE(TernPrivileges::Instance().HasPrivilege(52, 5, 7));
    host::InterfacePtr<ITernContentManager> contents(env->session.GetWorkspace());
    ASSERT_TRUE(contents);
    struct Case {
        const char* name;
        int32_t eiType;
        int created;                 // create-EI requests
        int changed;                 // "EIs made or removed"
        std::vector<int32_t> nodes;  // "this EI changed"
    };
    // Type 9 makes a new EI, which gives one request and one general change. Type 7 is joined to
    // the selected EI 12, so nothing is created and the listeners hear of 12 alone.
    const Case cases[] = {
        {"creating type", 9, 1, 1, {}},
        {"additional type joining EI 12", 7, 0, 0, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new listener for each case starts from zero, so counts don't add up across cases.
        ContentListener listener;
        contents->AddListener(&listener);
        const host::UIDRef box = Box(env->db);
        LxPageItem(box).SetEiId(30);
        LxPageItem(box).SetEiType(c.eiType);
        ASSERT_TRUE(TernDPlaceProcessor::Instance().AddPending(box, 30));
        utils->SetSelectedEi(12);
        (void)terntest::CoreServer().Requests();
        terntest::CoreServer().Queue(280, EiTypeAnswer(3));
        terntest::CoreServer().Queue(280, EiTypeAnswer(3));
        if (c.created) {
            // The placement and its redo each make EI 40.
            terntest::CoreServer().Queue(75, NewEiAnswer(40));
            terntest::CoreServer().Queue(75, NewEiAnswer(40));
        } else {
            // The library EI's content, then the selected EI's (kept for undo and redo).
            terntest::CoreServer().Queue(112, terntest::ContentAnswer("<EI lastid='1'><b nodeid='1'>y</b></EI>", 30));
            terntest::CoreServer().Queue(112, terntest::ContentAnswer("<EI lastid='1'><a nodeid='1'>x</a></EI>", 12));
        }
        host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kNewEiFromLibraryCmdBoss);
        ASSERT_TRUE(cmd);
        cmd->SetItemList(host::UIDList(box));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(cmd.get()), host::kSuccess);
        // Delivered while the listener is still registered; removing it earlier would lose the
        // messages that come with the waiting notifications.
        host::ChangeManager::DeliverLazyNotifications();
        contents->RemoveListener(&listener);
        EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess)
            << host::ErrorUtils::PMGetGlobalErrorString();
        int created = 0;
        // The first case's redo sends another create-EI request. The earlier call to Requests
        // clears it away, otherwise the second case would count 1 instead of 0.
        for (const auto& r : terntest::CoreServer().Requests())
            created += r.request->mCommandType == 75;
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(listener.changed, c.changed);
        EXPECT_EQ(listener.nodes, c.nodes);

        // Undo and redo of the placement tell the listeners again.
        for (const char* step : {"undo", "redo"}) {
            SCOPED_TRACE(step);
            // Undo and redo each get their own listener, so both must bring the full set of
            // messages: one change for type 9, EI 12 once for type 7.
            ContentListener again;
            contents->AddListener(&again);
            // The first letter of the step's name selects the call, 'u' for undo and otherwise
            // redo; the redo relies on the undo having run just before.
            ASSERT_EQ(step[0] == 'u' ? env->db->Undo() : env->db->Redo(), host::kSuccess);
            host::ChangeManager::DeliverLazyNotifications();
            contents->RemoveListener(&again);
            EXPECT_EQ(again.changed, c.changed);
            EXPECT_EQ(again.nodes, c.nodes);
        }
    }
    // Clears the selection, then closes the privileges before the login data, the reverse of the
    // order in which they were opened.
    utils->SetSelectedEi(0);
    TernPrivileges::Instance().Close();
    TernLoginData::Instance().Close();
}

} // namespace docobstest
