// The requests the server pushes over TernCore's connection, and the mailboxes that
// hand their news to the main thread.
#pragma once
#include "ITernMessages.h"
#include "LxServerClient.h"
#include "soapLxSSvrService.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Check-in notices, oldest first; filled on the connection thread.
class TernCheckinMessage {
public:
    static TernCheckinMessage& Instance();
    void Enqueue(const TernCheckinMessageData& message);
    [[nodiscard]] bool Dequeue(TernCheckinMessageData& out);

private:
    std::mutex mMutex;
    std::deque<TernCheckinMessageData> mQueue;
};

// The kill notice of this user: checked on the connection thread, left for TernDesk
// when the connection ends because of it.
class TernKillUserMessage : public LxServerClientListener {
public:
    static TernKillUserMessage& Instance();
    // True (the connection is aborted) when `userId` is the logged-in user.
    bool HandleKill(int userId);
    [[nodiscard]] bool TakeMessage(TernKillUserMessageData& out);
    void Stopped() override;

private:
    std::mutex mMutex;
    std::unique_ptr<TernKillUserMessageData> mPending;
};

// The service that answers the pushed requests on the connection's socket.
class TernPushService : public LxSSvrService {
public:
    explicit TernPushService(const struct soap& connection) : LxSSvrService(connection) {}
    // Closes the socket through `hook` instead of the runtime.
    void SetCloseHook(std::function<void(SOAP_SOCKET)> hook)
    {
        mCloseHook = std::move(hook);
        fclosesocket = [](struct soap* s, SOAP_SOCKET fd) {
            static_cast<TernPushService*>(s)->mCloseHook(fd);
            return SOAP_OK;
        };
    }
    int testConnection(struct nslx__testConnectionResponse& r) override;
    int messageCheckin(int servDocId, struct nslx__messageCheckinResponse* r) override;
    int notifyKillUser(int userId, struct nslx__notifyKillUserResponse* r) override;
    // Every other operation is answered with a fault.
    int ExecCommand(ovs__CRequest*, struct nslx__ExecCommandResponse&) override { return SOAP_FAULT; }
    int SendCommand(ovs__CRequest*, struct nslx__SendCommandResponse&) override { return SOAP_FAULT; }
    int BeginCommand(ovs__CRequest*, struct nslx__BeginCommandResponse&) override { return SOAP_FAULT; }
    int GetCommandStatus(ovs__CStatusRequest*, struct nslx__GetCommandStatusResponse&) override { return SOAP_FAULT; }
    int GetCommandResponse(ovs__CResponseRequest*, struct nslx__ExecCommandResponse&) override { return SOAP_FAULT; }
    int Command(nslx__Command_Request*, struct nslx__Response&) override { return SOAP_FAULT; }
    int Control(int, int, int&) override { return SOAP_FAULT; }
    int DownloadUpdate(int, nslx__DownloadUpdateRes&) override { return SOAP_FAULT; }
    int DownloadTernUpdate(int, nslx__DownloadUpdateRes&) override { return SOAP_FAULT; }
    int clientConnect(int, struct nslx__clientConnectResponse&) override { return SOAP_FAULT; }
    int messageReady(struct nslx__messageReadyResponse*) override { return SOAP_FAULT; }
    int notifyPublicity(int, bool, struct nslx__notifyPublicityResponse*) override { return SOAP_FAULT; }

private:
    std::function<void(SOAP_SOCKET)> mCloseHook;
};

class TernCheckinMessageImpl : public host::CPMUnknown<ITernCheckinMessage> {
public:
    using CPMUnknown::CPMUnknown;
    [[nodiscard]] bool PopMessage(TernCheckinMessageData& out) override;
    void SetPaused(int paused) override { mPaused = paused; }

private:
    int mPaused = 0; // main thread only
};

class TernKillUserMessageImpl : public host::CPMUnknown<ITernKillUserMessage> {
public:
    using CPMUnknown::CPMUnknown;
    [[nodiscard]] bool TakeMessage(TernKillUserMessageData& out) override { return TernKillUserMessage::Instance().TakeMessage(out); }
    bool IsKilled() const override { return LxServerClient::Instance().IsAborted(); }
};
