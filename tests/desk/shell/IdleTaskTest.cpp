// TernDesk's idle task, installed in the session's loop on a manual clock.
#include "DeskMailboxes.h"
#include "DeskSession.h"
#include "IntsAnswer.h"

#include "ITernLoginData.h"
#include "document/ITernModelUtils.h"
#include "document/ITernTagUtils.h"
#include "LxOrden.h"
#include "LxOrdenManager.h"
#include "document/LxPage.h"
#include "OvIdleTask.h"
#include "document/OvKdPageData.h"
#include "OvLocalLoginUtils.h"
#include "OvTranslate.h"
#include "SCCatalogue.h"
#include "TernDisplayStatusManager.h"
#include "TernIDs.h"
#include "TernTagTaskManager.h"

#include "core/InterfacePtr.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace idletasktest {

namespace fs = boost::filesystem;

constexpr uint32_t kOnFlagChange = 0xFFFFFFFE, kNextEventCycle = 0xFFFFFFFD;
constexpr uint64_t kMinute = 60 * 1000;
constexpr int kGetDocumentInfo = 286, kGetLastDocument = 69;
const std::wstring kMergeQuestion = L"The document you are editing has been modified. Do you want to merge them?";
const std::wstring kLinkError = L"You can not link elements belonging to different eis";
const std::wstring kDisconnected = L"You have been disconnected.\nSave your documents locally and close indesign.";

// An order that counts its runs and does what the test gives it.
class ScriptOrder : public LxOrden {
public:
    explicit ScriptOrder(std::function<void()> run = {}) : LxOrden(0, false), mRun(std::move(run)) {}
    void Ejecutar() override
    {
        ++runs;
        if (mRun) mRun();
    }
    int runs = 0;

private:
    std::function<void()> mRun;
};

// 286's answer: the document's id, kind and the server's version.
ternpeers::StandinAnswer DocumentInfoAnswer(int documentId, int kind, int version)
{
    return terntest::IntsAnswer({documentId, kind, version});
}

// 69's answer: the version record of `file` (document `documentId`, `version`, two pages).
ternpeers::StandinAnswer LastVersionAnswer(int documentId, int version, const std::string& file)
{
    ternpeers::StandinAnswer answer;
    answer.fillWithFiles = [=](ovs__CResponseData& d, const std::function<xsd__anyType*(const std::string&)>& makeFile) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* record = d.mData->GetOrCreateArrayAt(0);
        record->Resize(SDInfoDoc::kFields);
        record->SetIntAt(0, documentId);
        record->SetIntAt(1, version);
        record->SetStringAt(2, fs::path(file).filename().wstring());
        record->SetIntAt(3, 1);
        auto* attached = static_cast<ovs__attachedDataFile*>(makeFile(file));
        attached->SetName(fs::path(file).filename().wstring());
        record->__ptr[5] = attached;
        ovs__array* pages = record->GetOrCreateArrayAt(9);
        pages->Resize(2);
        for (int i = 0; i < 2; ++i) {
            ovs__array* page = pages->GetOrCreateArrayAt(i);
            page->Resize(SDInfoPages::kFields);
            page->SetIntAt(0, 101 + i);
            page->SetIntAt(7, i + 1);
            page->SetIntAt(8, i + 1);
            page->FillEmpty();
        }
        record->FillEmpty();
    };
    return answer;
}

class IdleTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desk = std::make_unique<terntest::DeskSession>(L"ana", &clock);
        login = host::InterfacePtr<ITernLoginData>(desk->session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetUserId(7);
        task = host::InterfacePtr<host::IIdleTask>(desk->session.GetSessionObject(), tern::IID_IOVIDLETASK);
        ASSERT_TRUE(task);
        task->InstallTask(0);
        terntest::DeskServer().ResetScript();
        (void)terntest::DeskCommandsReceived();
    }
    void TearDown() override
    {
        terntest::DeskMailboxes::Get().Reset();
        while (LxOrden* order = LxOrdenManager::Instance().Front()) LxOrdenManager::Instance().Remove(order);
        TernDisplayStatusManager::GetInstance().SetDisabled(false);
        login->SetOffline(false);
        OvLocalLoginUtils::GetInstance().CheckLogin(); // online: only clears a pending request
        terntest::DeskServer().ResetScript();
        task = {};
        login = {};
        desk.reset();
    }

    // One cycle of the session's loop.
    void Cycle() { desk->session.Loop().RunOnce(); }
    OvIdleTask& Task() { return *static_cast<OvIdleTask*>(task.get()); }
    // A saved document of two pages (page ids 101, 102) with the given record.
    LxDocument SavedDocument(const fs::path& file, int documentId, int version)
    {
        LxDocument document = desk->NewSavedDocument(file, 2);
        EXPECT_TRUE(document.IsValid());
        std::vector<LxPage> pages;
        document.GetPages(pages);
        for (size_t i = 0; i < pages.size(); ++i)
            OvKdPageData(pages[i].GetUIDRef()).SetPageId(101 + static_cast<int>(i));
        EXPECT_TRUE(document.SetDocumentId(documentId));
        document.SetKind(1);
        document.SetDocumentVersion(version);
        document.SaveData();
        EXPECT_TRUE(document.Save());
        return document;
    }

    // The login dialog a round may build is made of JUCE components: without JUCE held
    // here, the timer thread they start would never be started (no message loop to post
    // its start to) and would stall every later JUCE timer of the process.
    juce::ScopedJuceInitialiser_GUI juce;
    host::ManualClock clock;
    std::unique_ptr<terntest::DeskSession> desk;
    host::InterfacePtr<ITernLoginData> login;
    host::InterfacePtr<host::IIdleTask> task;
};

// The automatic save runs in the first cycle at least the interval's whole minutes after
// the last one (or the task's creation); interval 0 never saves.
TEST_F(IdleTaskTest, SavesChangedDocumentsEveryIntervalOfWholeMinutes)
{
    LxDocument document = desk->NewSavedDocument(fs::path(desk->home.Path().string()) / "a.indd");
    ASSERT_TRUE(document.IsValid());
    host::Database* db = document.GetUIDRef().db;
    struct Step {
        uint64_t advanceMs;
        bool saved;
    };
    const struct {
        int interval;
        std::vector<Step> steps;
    } cases[] = {
        {5, {{5 * kMinute - 1, false}, {1, true}, {4 * kMinute, false}, {kMinute - 1, false}, {1, true}}},
        {0, {{100 * kMinute, false}, {1000 * kMinute, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        login->SetRefreshMinutes(c.interval);
        Task().AutoSaveOpenDocuments(); // a save round now, when the interval allows one
        uint64_t at = 0;
        for (const Step& step : c.steps) {
            at += step.advanceMs;
            SCOPED_TRACE(at);
            db->SetModified(true);
            clock.Advance(step.advanceMs);
            Cycle();
            EXPECT_EQ(db->IsModified(), !step.saved);
        }
    }
}

// Any of the flags 0x02-0x10: nothing is done; the loop runs the task again once they clear.
TEST_F(IdleTaskTest, SuspendingFlagsDoNothing)
{
    ScriptOrder order;
    LxOrdenManager::Instance().Add(&order);
    host::InterfacePtr<ITernModelUtils> utils(desk->session.GetWorkspace());
    ASSERT_TRUE(utils);
    utils->SetLinkErrorPending(true);
    terntest::DeskMailboxes::Get().QueueCheckin(5);
    for (uint32_t flags : {0x02u, 0x04u, 0x08u, 0x10u, 0x1Eu, 0x23u}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(task->RunTask(flags), kOnFlagChange);
    }
    desk->session.Loop().SetIdleFlags(0x08);
    Cycle();
    Cycle();
    EXPECT_EQ(order.runs, 0);
    EXPECT_TRUE(utils->IsLinkErrorPending());
    EXPECT_TRUE(desk->Messages().empty());
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty()) << "the check-in message stays queued";

    desk->session.Loop().SetIdleFlags(0);
    terntest::DeskServer().Queue(kGetDocumentInfo, DocumentInfoAnswer(5, 1, 2));
    Cycle();
    EXPECT_EQ(order.runs, 1);
    EXPECT_FALSE(utils->IsLinkErrorPending());
    EXPECT_EQ(desk->Messages(), std::vector<std::wstring>{kLinkError});
    EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{kGetDocumentInfo});
}

// One order per round, oldest first.
TEST_F(IdleTaskTest, RunsOneOrderPerRoundInOrder)
{
    std::vector<int> ran;
    ScriptOrder first([&] { ran.push_back(1); }), second([&] { ran.push_back(2); }), third([&] { ran.push_back(3); });
    for (ScriptOrder* order : {&first, &second, &third}) LxOrdenManager::Instance().Add(order);
    for (size_t round = 1; round <= 3; ++round) {
        EXPECT_EQ(task->RunTask(0), kNextEventCycle);
        EXPECT_EQ(ran.size(), round);
        EXPECT_EQ(LxOrdenManager::Instance().Size(), 3 - round);
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));

    // Uninstalled, the loop no longer runs it.
    ScriptOrder later;
    LxOrdenManager::Instance().Add(&later);
    Cycle();
    EXPECT_EQ(later.runs, 1);
    task->UninstallTask();
    ScriptOrder left;
    LxOrdenManager::Instance().Add(&left);
    Cycle();
    EXPECT_EQ(left.runs, 0);
}

// A run from a modal loop of a running order returns at once: no second order, no message
// taken, nothing shown; the next round goes on.
TEST_F(IdleTaskTest, NestedRunReturnsAtOnce)
{
    host::InterfacePtr<ITernModelUtils> utils(desk->session.GetWorkspace());
    ScriptOrder second;
    uint32_t nested = 0;
    ScriptOrder first([&] {
        terntest::DeskMailboxes::Get().QueueCheckin(5);
        utils->SetLinkErrorPending(true);
        nested = task->RunTask(0);
        desk->session.Loop().RunOnce(); // a modal loop's cycle
    });
    LxOrdenManager::Instance().Add(&first);
    LxOrdenManager::Instance().Add(&second);
    Cycle();
    EXPECT_EQ(nested, kNextEventCycle);
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 0);
    EXPECT_TRUE(utils->IsLinkErrorPending());
    EXPECT_TRUE(desk->Messages().empty());
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    EXPECT_FALSE(Task().IsBusy());

    Cycle();
    EXPECT_EQ(second.runs, 1);
    EXPECT_EQ(desk->Messages(), std::vector<std::wstring>{kLinkError});
    EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{kGetDocumentInfo});
}

// A round that ends with an exception leaves the task free for the next round.
TEST_F(IdleTaskTest, BusyFlagClearedWhenARoundThrows)
{
    struct ThrowingMessages : terntest::ScriptedDialogBackend {
        void ShowMessage(int32_t, const juce::String&, const juce::String&) override
        {
            throw std::runtime_error("message box failed");
        }
    };
    host::InterfacePtr<ITernModelUtils> utils(desk->session.GetWorkspace());
    ScriptOrder order;
    LxOrdenManager::Instance().Add(&order);
    {
        ThrowingMessages throwing;
        utils->SetLinkErrorPending(true);
        EXPECT_THROW(task->RunTask(0), std::runtime_error);
        EXPECT_FALSE(Task().IsBusy());
    }
    EXPECT_EQ(order.runs, 0);
    EXPECT_EQ(task->RunTask(0), kNextEventCycle);
    EXPECT_EQ(order.runs, 1);
}

// A link error is shown once and cleared.
TEST_F(IdleTaskTest, LinkErrorShownOnceAndCleared)
{
    host::InterfacePtr<ITernModelUtils> utils(desk->session.GetWorkspace());
    utils->SetLinkErrorPending(true);
    Cycle();
    Cycle();
    EXPECT_FALSE(utils->IsLinkErrorPending());
    ASSERT_EQ(desk->dialogs.calls.size(), 1u);
    EXPECT_EQ(desk->dialogs.calls[0].function, "ShowMessage");
    EXPECT_EQ(desk->dialogs.calls[0].icon, kOvIconWarning);
    EXPECT_EQ(desk->dialogs.calls[0].title, "Tern");
    EXPECT_EQ(desk->Messages(), std::vector<std::wstring>{kLinkError});
}

// The round runs the tag tasks of the task's own manager, which the orders' refresh of a
// document reaches too.
TEST_F(IdleTaskTest, TagTasksRunInTheRoundAndTheRefreshReachesThem)
{
    LxDocument document = SavedDocument(desk->home.Path() / "tags" / "doc.indd", 5, 1);
    host::InterfacePtr<ITernTagUtils> tags(desk->session.GetWorkspace());
    ASSERT_TRUE(tags);
    document.SetEiInfo(21, 21, 0, false, false);
    document.SetEiStatus(21, 101); // protected from deletion
    tags->NotifyProtectedItemsDeleted(6, 21);
    document.RefreshTagTasks(); // as an order does after changing the check-outs
    Cycle();
    EXPECT_TRUE(desk->Messages().empty());

    tags->NotifyProtectedItemsDeleted(6, 21);
    ASSERT_NE(Task().GetStep<TernTagTaskManager>(), nullptr);
    EXPECT_EQ(Task().GetStep<TernTagTaskManager>()->PendingDeletions(), 1u);
    Cycle();
    Cycle();
    EXPECT_EQ(desk->Messages(), std::vector<std::wstring>{Translate(
                                    L"El elemento contiene etiquetas y no se puede eliminar. Elimine las etiquetas primero.")});
}

// A check-in message of document 5: the question only when document 5 is open in an older
// version than the server's; Yes merges the server's last version into it.
TEST_F(IdleTaskTest, CheckinMessageOffersTheMergeOfANewerVersion)
{
    const fs::path home(desk->home.Path().string());
    const fs::path serverFile = home / "server" / "v2.indd";
    SavedDocument(serverFile, 5, 2).Close();
    fs::create_directories(desk->Repository().GetDocumentsPath(5));
    fs::create_directories(desk->Repository().GetTempPath());
    struct Case {
        const char* what;
        bool open;
        int localVersion, serverKind;
        int answer; // -1: no question
        std::vector<int> sent;
        int versionAfter;
    };
    const Case cases[] = {
        {"older, yes", true, 1, 1, 1, {kGetDocumentInfo, kGetLastDocument}, 2},
        {"older, no", true, 1, 1, 2, {kGetDocumentInfo}, 1},
        {"same version", true, 2, 1, -1, {kGetDocumentInfo}, 2},
        {"not a page document", true, 1, 10, -1, {kGetDocumentInfo}, 1},
        {"not open", false, 1, 1, -1, {kGetDocumentInfo}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desk->dialogs.calls.clear();
        LxDocument mine;
        if (c.open) mine = SavedDocument(home / "mine" / "p5.indd", 5, c.localVersion);
        terntest::DeskServer().Queue(kGetDocumentInfo, DocumentInfoAnswer(5, c.serverKind, 2));
        terntest::DeskServer().Queue(kGetLastDocument, LastVersionAnswer(5, 2, serverFile.string()));
        if (c.answer > 0) desk->dialogs.answers.push_back(c.answer);
        terntest::DeskMailboxes::Get().QueueCheckin(5);
        Cycle();
        EXPECT_EQ(terntest::DeskCommandsReceived(), c.sent);
        EXPECT_EQ(desk->Messages(),
                  c.answer > 0 ? std::vector<std::wstring>{kMergeQuestion} : std::vector<std::wstring>{});
        LxDocument after = LxDocument::ByDocumentId(5, 1);
        EXPECT_EQ(after.IsValid() ? after.GetDocumentVersion() : 0, c.versionAfter);
        if (after.IsValid()) after.Close();
        terntest::DeskServer().ResetScript();
        EXPECT_TRUE(terntest::DeskMailboxes::Get().checkins.empty()) << "one message per round";
    }
}

// A forced logout's request: the next round offers the login dialog once, after the busy
// flag is cleared, so a round nested in the dialog runs the queued order.
TEST_F(IdleTaskTest, RequestedLoginOfferedOnceOutsideTheGuardedSteps)
{
    login->SetOffline(true);
    OvLocalLoginUtils::GetInstance().SetLoggedIn(false);
    OvLocalLoginUtils::GetInstance().RequestLogin();
    ScriptOrder queued;
    uint32_t nested = 0;
    desk->dialogs.OnDialog = [&](OvJuceDialogComponent&) {
        LxOrdenManager::Instance().Add(&queued);
        nested = task->RunTask(0);
    };
    Cycle();
    Cycle();
    desk->dialogs.OnDialog = nullptr;
    ASSERT_EQ(desk->dialogs.calls.size(), 1u);
    EXPECT_EQ(desk->dialogs.calls[0].function, "RunModalDialog");
    EXPECT_EQ(desk->dialogs.calls[0].dialogTitle, L"Login");
    EXPECT_EQ(nested, kNextEventCycle);
    EXPECT_EQ(queued.runs, 1);
    EXPECT_FALSE(OvLocalLoginUtils::GetInstance().IsLoginRequested());
    // The dialog's components started JUCE's timer thread: a timer still fires.
    auto fired = std::make_shared<bool>(false);
    juce::Timer::callAfterDelay(1, [fired] { *fired = true; });
    for (int i = 0; i < 250 && !*fired; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(*fired) << "JUCE's timer thread never started";
}

// The server disconnected this user: panel states are off and the user is told; a notice
// that names another user (the login changed since) does nothing.
TEST_F(IdleTaskTest, KillUserMessageForUsOnly)
{
    terntest::DeskMailboxes::Get().EndByKill(7);
    login->SetUserId(8);
    Cycle();
    EXPECT_FALSE(TernDisplayStatusManager::GetInstance().IsDisabled());
    EXPECT_TRUE(desk->Messages().empty());

    login->SetUserId(7);
    terntest::DeskMailboxes::Get().EndByKill(7);
    Cycle();
    Cycle();
    EXPECT_TRUE(TernDisplayStatusManager::GetInstance().IsDisabled());
    EXPECT_EQ(desk->Messages(), std::vector<std::wstring>{kDisconnected});
}

} // namespace idletasktest
