// The server's pushed requests and the mailboxes they fill.
#include "ITernLoginData.h"
#include "ITernMessages.h"
#include "LxServerClient.h"
#include "OvModelPlugin.h"
#include "OwnProcess.h"
#include "TernLoginData.h"
#include "TernPushService.h"

#include <gtest/gtest.h>

namespace {

void RegisterOnce()
{
    static bool done = [] {
        if (host::GetObjectModel().FindImplementation(tern::kTernCheckinMessageImpl)) return true;
        OvModelPlugin plugin;
        plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
        host::PlugInRegistrar registrar(plugin.GetPluginID());
        plugin.RegisterImplementations(registrar);
        return true;
    }();
    (void)done;
}

} // namespace

TEST(PushService, AnswersTestsQueuesCheckinsAndHandlesKills)
{
    if (!terntest::InOwnProcess()) return; // the kill ends the process's connection for good
    RegisterOnce();
    host::Session session;
    host::InterfacePtr<ITernLoginData> login(session.GetWorkspace());
    host::InterfacePtr<ITernCheckinMessage> checkins(session.GetWorkspace());
    host::InterfacePtr<ITernKillUserMessage> kills(session.GetWorkspace());
    ASSERT_TRUE(login && checkins && kills);
    login->SetUserId(77);
    // Released before the session goes, also when the test stops early.
    struct BoundLoginData {
        BoundLoginData() { TernLoginData::Instance().Open(); }
        ~BoundLoginData() { TernLoginData::Instance().Close(); }
    } bound;

    struct soap ctx;
    soap_init(&ctx);
    TernPushService service(ctx);

    nslx__testConnectionResponse test{};
    EXPECT_EQ(service.testConnection(test), SOAP_OK);
    EXPECT_EQ(test.value, 1);
    nslx__ExecCommandResponse exec{};
    EXPECT_EQ(service.ExecCommand(nullptr, exec), SOAP_FAULT); // not answered by TernCore

    // Check-in notices in order; nothing while paused.
    EXPECT_EQ(service.messageCheckin(7, nullptr), SOAP_OK);
    EXPECT_EQ(service.messageCheckin(9, nullptr), SOAP_OK);
    TernCheckinMessageData message;
    checkins->SetPaused(1);
    EXPECT_FALSE(checkins->PopMessage(message));
    checkins->SetPaused(0);
    ASSERT_TRUE(checkins->PopMessage(message));
    EXPECT_EQ(message.documentId, 7);
    ASSERT_TRUE(checkins->PopMessage(message));
    EXPECT_EQ(message.documentId, 9);
    EXPECT_FALSE(checkins->PopMessage(message));

    // A kill notice for another user is refused and changes nothing.
    EXPECT_EQ(service.notifyKillUser(78, nullptr), SOAP_FAULT);
    EXPECT_FALSE(kills->IsKilled());
    TernKillUserMessageData kill;
    EXPECT_FALSE(kills->TakeMessage(kill));

    // Ours ends the connection; when it stops, the message waits for TernDesk once.
    EXPECT_EQ(service.notifyKillUser(77, nullptr), SOAP_OK);
    EXPECT_TRUE(kills->IsKilled());
    TernKillUserMessage::Instance().Stopped();
    ASSERT_TRUE(kills->TakeMessage(kill));
    EXPECT_EQ(kill.userId, 77);
    EXPECT_FALSE(kills->TakeMessage(kill));
    LxServerClient::Instance().ForgetAbortForTest();

    service.destroy();
    soap_done(&ctx);
}
