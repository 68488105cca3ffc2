#include "TernCheckinMessageScopedPause.h"

#include "ITernMessages.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"

namespace {
// Without a session or without TernCore's mailbox there is nothing to pause.
void SetCheckinMessagesPaused(bool paused)
{
    host::Session* session = host::Session::Get();
    if (!session) return;
    host::InterfacePtr<ITernCheckinMessage> messages(session->GetWorkspace());
    if (messages) messages->SetPaused(paused ? 1 : 0);
}
} // namespace

TernCheckinMessageScopedPause::TernCheckinMessageScopedPause() { SetCheckinMessagesPaused(true); }

TernCheckinMessageScopedPause::~TernCheckinMessageScopedPause() { SetCheckinMessagesPaused(false); }
