/*
 * Puts test-filled mailboxes in the place of TernCore's check-in and kill messages. Tests write to
 * the one DeskMailboxes object, and the mailbox classes, created by the object model, read from
 * it, so it does not matter which instance TernDesk asks. Register has to run before TernCore's
 * own registration, as RegisterTernCorePlugIn does, because the first holder of an implementation
 * ID keeps it.
 */
#include "DeskMailboxes.h"

#include "TernIDs.h"
#include "app/PlugIn.h"

#include <gtest/gtest.h>

namespace {

class CheckinMailbox : public host::CPMUnknown<ITernCheckinMessage> {
public:
    using CPMUnknown::CPMUnknown;
    bool PopMessage(TernCheckinMessageData& out) override
    {
        auto& queue = terntest::DeskMailboxes::Get().checkins;
        // A paused mailbox leaves the notices queued, so they can still be taken, oldest first,
        // after SetPaused(0).
        if (mPaused != 0 || queue.empty()) return false;
        out = queue.front();
        queue.pop_front();
        return true;
    }
    void SetPaused(int paused) override { mPaused = paused; }

private:
    int mPaused = 0;
};

class KillMailbox : public host::CPMUnknown<ITernKillUserMessage> {
public:
    using CPMUnknown::CPMUnknown;
    bool TakeMessage(TernKillUserMessageData& out) override
    {
        auto& kill = terntest::DeskMailboxes::Get().kill;
        if (!kill) return false;
        // The message is handed out once; IsKilled stays true until Reset.
        out = *kill;
        kill.reset();
        return true;
    }
    bool IsKilled() const override { return terntest::DeskMailboxes::Get().killed; }
};

constexpr uint32_t kDeskMailboxesPlugIn = 0xFE100;

} // namespace

terntest::DeskMailboxes& terntest::DeskMailboxes::Get()
{
    static DeskMailboxes mailboxes;
    return mailboxes;
}

void terntest::DeskMailboxes::Register()
{
    static const bool done = [] {
        host::PlugInRegistrar registrar{host::PluginID(kDeskMailboxesPlugIn)};
        registrar.RegisterImplementation(
            {tern::kTernCheckinMessageImpl,
             [](host::HostObject* boss) -> host::IPMUnknown* { return static_cast<ITernCheckinMessage*>(new CheckinMailbox(boss)); },
             [](host::IPMUnknown* p) { delete static_cast<CheckinMailbox*>(static_cast<ITernCheckinMessage*>(p)); },
             []() -> int32_t { return sizeof(CheckinMailbox); }, nullptr, host::PluginID()});
        registrar.RegisterImplementation(
            {tern::kTernKillUserMessageImpl,
             [](host::HostObject* boss) -> host::IPMUnknown* { return static_cast<ITernKillUserMessage*>(new KillMailbox(boss)); },
             [](host::IPMUnknown* p) { delete static_cast<KillMailbox*>(static_cast<ITernKillUserMessage*>(p)); },
             []() -> int32_t { return sizeof(KillMailbox); }, nullptr, host::PluginID()});
        // The error text is read only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
        return true;
    }();
    (void)done;
}
