/*
 * Runs the periodic work of the main thread in a fixed order, one round per call of RunTask. The
 * first part, from the automatic save to one queued order, runs under mBusy, so a modal box it
 * opens cannot start a second round inside it. The login check and the disconnect notice follow
 * with the flag cleared. The message handlers fetch what is pending from the current workspace and
 * return early when there is nothing for them.
 */
#include "TernProtocol.h"
#include "OvIdleTask.h"

#include "ITernMessages.h"
#include "document/ITernModelUtils.h"
#include "document/KdDocument.h"
#include "document/LxDocument.h"
#include "LxOrdenManager.h"
#include "OvLocalLoginUtils.h"
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "SCCheckOutCommands.h"
#include "TernDisplayStatusManager.h"
#include "TernErrorManager.h"
#include "TernIDs.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernMergeDoc.h"
#include "TernServerCall.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "OvImplementationFactory.h"

#include <vector>

namespace {

constexpr uint32_t kSuspendingFlags = 0x1E;
constexpr uint64_t kMsPerMinute = 60 * 1000;
constexpr int32_t kAnswerYes = 1;

// Milliseconds on the session loop's clock; 0 without a session, which AutoSaveOpenDocuments takes
// as no time passed.
uint64_t LoopNowMs()
{
    host::Session* session = host::Session::Get();
    return session ? session->Loop().NowMs() : 0;
}

// Clears the busy flag however the round ends.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : mBusy(busy) { mBusy = true; }
    ~BusyScope() { mBusy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& mBusy;
};

} // namespace

OvIdleTask::OvIdleTask(host::HostObject* boss)
    : CPMUnknown(boss), mLastSaveMs(LoopNowMs()), mSteps(TernMakeIdleSteps())
{
}

OvIdleTask::~OvIdleTask() = default;

uint32_t OvIdleTask::RunTask(uint32_t flags)
{
    // 0x1E covers the bits 0x02, 0x04, 0x08 and 0x10; 0x01 alone lets the round run.
    if (flags & kSuspendingFlags) return kOnFlagChange;
    if (mBusy) return kNextEventCycle; // nested in a modal loop of a running round
    {
        BusyScope busy(mBusy);
        AutoSaveOpenDocuments();
        ReportLinkError();
        for (const std::unique_ptr<TernIdleStep>& step : mSteps)
            step->Run();
        HandleCheckinMessage();
        static_cast<void>(LxOrdenManager::Instance().RunNext());
    }
    // Not busy any more: a run nested in the login dialog or the notice does a whole round.
    OvLocalLoginUtils::GetInstance().CheckLogin();
    HandleKillUserMessage();
    return kNextEventCycle;
}

void OvIdleTask::AutoSaveOpenDocuments()
{
    const int interval = TernLoginData::Instance().GetRefreshMinutes();
    if (interval <= 0) return;
    const uint64_t now = LoopNowMs();
    // A clock that reads earlier than the last save counts as no time passed; the unsigned
    // subtraction would otherwise wrap to a huge value and save at once.
    const uint64_t elapsed = now >= mLastSaveMs ? now - mLastSaveMs : 0;
    // Whole minutes, rounded down: with an interval of 5, 299999 ms give 4 and return, 300000 ms
    // give 5 and save.
    if (elapsed / kMsPerMinute < static_cast<uint64_t>(interval)) return;
    // Set before saving, so a document that fails is tried again after a full interval and not on
    // the next idle run.
    mLastSaveMs = now;
    std::vector<KdDocument> documents;
    KdDocument::GetOpenDocuments(documents);
    for (KdDocument& document : documents)
        if (!document.Save())
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Automatic save of a document failed";
}

void OvIdleTask::ReportLinkError()
{
    host::InterfacePtr<ITernModelUtils> utils(host::Session::CurrentWorkspace());
    if (!utils || !utils->IsLinkErrorPending()) return;
    // Lowered before the box opens: an error raised while the box is up stays pending for a later
    // round.
    utils->SetLinkErrorPending(false);
    TernErrorManager::Instance().ShowWarning(L"Tern",
                                             Translate(L"You can not link elements belonging to different eis"));
}

void OvIdleTask::HandleCheckinMessage()
{
    host::InterfacePtr<ITernCheckinMessage> messages(host::Session::CurrentWorkspace());
    TernCheckinMessageData message;
    if (!messages || !messages->PopMessage(message)) return;
    SCGetDocumentInfo info;
    info.SetDocumentId(message.documentId);
    TernServerCall call;
    if (!call.Execute(info, nullptr, ShowErrors::No)) return;
    if (info.GetDocumentKind() != tern::doc::kPages) return;
    LxDocument document = LxDocument::ByDocumentId(message.documentId, tern::doc::kPages);
    // Only a local copy older than the server's version leads to the question: local 3 and server
    // 4 ask, 4 and 4 do not.
    if (!document.IsValid() || document.GetDocumentVersion() >= info.GetVersion()) return;
    if (AskYesNo(kOvIconQuestion, "Tern",
                 "The document you are editing has been modified. Do you want to merge them?") != kAnswerYes)
        return;
    if (!TernMergeDoc().MergeLastVersion(message.documentId))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Merge of the server's version of document " << message.documentId << L" failed";
}

void OvIdleTask::HandleKillUserMessage()
{
    host::InterfacePtr<ITernKillUserMessage> messages(host::Session::CurrentWorkspace());
    TernKillUserMessageData message;
    if (!messages || !messages->TakeMessage(message)) return;
    // A message that names another user ends here without a notice.
    if (message.userId != TernLoginData::Instance().GetUserId()) return;
    TernDisplayStatusManager::GetInstance().SetDisabled(true);
    TernErrorManager::Instance().ShowWarning(
        L"Tern", Translate(L"You have been disconnected.\nSave your documents locally and close indesign."));
}

OV_REGISTER_IMPLEMENTATION(OvIdleTask, host::IIdleTask, tern::kOvIdleTaskImpl);
