// The scope that pauses TernCore's check-in messages while an order runs.
#include "ITernMessages.h"
#include "TernCheckinMessageScopedPause.h"
#include "TernIDs.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <gtest/gtest.h>

namespace {

// TernCore's mailbox as TernDesk sees it: one message, held back while paused.
class DeskFakeCheckins : public host::CPMUnknown<ITernCheckinMessage> {
public:
    using CPMUnknown::CPMUnknown;
    bool PopMessage(TernCheckinMessageData& out) override
    {
        if (mPaused || mQueued == 0) return false;
        --mQueued;
        out.documentId = 7;
        return true;
    }
    void SetPaused(int paused) override { mPaused = paused; }
    int mPaused = 0;
    int mQueued = 1;
};

constexpr uint32_t kDeskFakePlugIn = 0xFE000;

} // namespace

TEST(DeskCheckinPause, HoldsMessagesBackForItsScopeAndDoesNotNest)
{
    // The fake mailbox takes the workspace's mailbox slot, which TernCore's own holds once
    // another test of this process has registered TernCore.
    if (host::GetObjectModel().FindImplementation(tern::kTernCheckinMessageImpl))
        GTEST_SKIP() << "TernCore's mailbox is registered in this process";
    host::PlugInRegistrar registrar{host::PluginID(kDeskFakePlugIn)};
    registrar.RegisterImplementation(
        {host::ImplementationID(kDeskFakePlugIn + 1),
         [](host::HostObject* boss) -> host::IPMUnknown* { return static_cast<ITernCheckinMessage*>(new DeskFakeCheckins(boss)); },
         [](host::IPMUnknown* p) { delete static_cast<DeskFakeCheckins*>(static_cast<ITernCheckinMessage*>(p)); },
         []() -> int32_t { return sizeof(DeskFakeCheckins); }, nullptr, host::PluginID()});
    registrar.RegisterAddIn(
        {host::kWorkspaceBoss, {{tern::IID_ITERNCHECKINMESSAGE, host::ImplementationID(kDeskFakePlugIn + 1)}}});
    ASSERT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
    {
        host::Session session;
        host::InterfacePtr<ITernCheckinMessage> mailbox(session.GetWorkspace());
        ASSERT_TRUE(mailbox);
        TernCheckinMessageData message;
        {
            TernCheckinMessageScopedPause outer;
            EXPECT_FALSE(mailbox->PopMessage(message));
            {
                TernCheckinMessageScopedPause inner;
            }
            // The inner scope's end resumed delivery.
            EXPECT_TRUE(mailbox->PopMessage(message));
            EXPECT_EQ(message.documentId, 7);
        }
        EXPECT_EQ(static_cast<DeskFakeCheckins*>(mailbox.get())->mPaused, 0);
    }
    host::GetObjectModel().UnregisterPlugin(host::PluginID(kDeskFakePlugIn));
    // Without a session the scope does nothing.
    TernCheckinMessageScopedPause alone;
}
