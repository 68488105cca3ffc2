// The mailboxes through which the server's pushed news reaches TernDesk, implemented
// by TernCore on the session's workspace.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

struct TernCheckinMessageData {
    int documentId = 0; // the server id of the checked-in document
};

struct TernKillUserMessageData {
    int userId = 0;
};

class ITernCheckinMessage : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNCHECKINMESSAGE;
    // The oldest message; false when none is queued or delivery is paused.
    [[nodiscard]] virtual bool PopMessage(TernCheckinMessageData& out) = 0;
    // Not 0: delivery paused.
    virtual void SetPaused(int paused) = 0;
};

class ITernKillUserMessage : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNKILLUSERMESSAGE;
    // The pending message, once; false when none is pending.
    [[nodiscard]] virtual bool TakeMessage(TernKillUserMessageData& out) = 0;
    // Whether the server ended this user's connection.
    virtual bool IsKilled() const = 0;
};
