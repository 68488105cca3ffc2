/*
 * Passes news pushed by the server from the connection to the code that polls for it. A check-in
 * request is queued until PopMessage takes it. A kill request for the logged-in user aborts the
 * connection; Stopped then leaves the message that TakeMessage hands out. Each mailbox is one
 * shared object with its own mutex, because both sides touch it.
 */
#include "TernPushService.h"

#include "TernImplementationFactory.h"
#include "TernLoginData.h"

TernCheckinMessage& TernCheckinMessage::Instance()
{
    static TernCheckinMessage mailbox;
    return mailbox;
}

void TernCheckinMessage::Enqueue(const TernCheckinMessageData& message)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mQueue.push_back(message);
}

bool TernCheckinMessage::Dequeue(TernCheckinMessageData& out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mQueue.empty()) return false;
    out = mQueue.front();
    mQueue.pop_front();
    return true;
}

TernKillUserMessage& TernKillUserMessage::Instance()
{
    // The static's initialiser runs once even when threads race for the first call, so the
    // listener is added once.
    static TernKillUserMessage* mailbox = [] {
        auto* m = new TernKillUserMessage(); // lives as long as the connection that calls it
        LxServerClient::Instance().AddListener(m);
        return m;
    }();
    return *mailbox;
}

bool TernKillUserMessage::HandleKill(int userId)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A kill for another user changes nothing here, and notifyKillUser answers it with a fault.
    if (userId != TernLoginData::Instance().GetUserId()) return false;
    LxServerClient::Instance().Abort();
    return true;
}

bool TernKillUserMessage::TakeMessage(TernKillUserMessageData& out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mPending) return false;
    out = *mPending;
    mPending.reset();
    return true;
}

void TernKillUserMessage::Stopped()
{
    // A connection that ended without an abort leaves no message.
    if (!LxServerClient::Instance().IsAborted()) return;
    auto message = std::make_unique<TernKillUserMessageData>();
    message->userId = TernLoginData::Instance().GetUserId();
    std::lock_guard<std::mutex> lock(mMutex);
    // Replaces a message not yet taken: at most one is waiting.
    mPending = std::move(message);
}

int TernPushService::testConnection(struct nslx__testConnectionResponse& r)
{
    r.value = 1;
    return SOAP_OK;
}

int TernPushService::messageCheckin(int servDocId, struct nslx__messageCheckinResponse*)
{
    TernCheckinMessage::Instance().Enqueue({servDocId});
    return SOAP_OK;
}

int TernPushService::notifyKillUser(int userId, struct nslx__notifyKillUserResponse*)
{
    return TernKillUserMessage::Instance().HandleKill(userId) ? SOAP_OK : SOAP_FAULT;
}

bool TernCheckinMessageImpl::PopMessage(TernCheckinMessageData& out)
{
    // Pausing leaves the notices in the queue; after SetPaused(0) they are popped in their old
    // order.
    if (mPaused != 0) return false;
    return TernCheckinMessage::Instance().Dequeue(out);
}

TERN_REGISTER_IMPLEMENTATION(TernCheckinMessageImpl, ITernCheckinMessage, tern::kTernCheckinMessageImpl);
TERN_REGISTER_IMPLEMENTATION(TernKillUserMessageImpl, ITernKillUserMessage, tern::kTernKillUserMessageImpl);
