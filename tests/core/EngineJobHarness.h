#pragma once
// Engine jobs over loopback against the editorial-server stand-in in demo mode: a listening
// engine with the real job factory on 127.0.0.1, a request sent from another thread, and
// the queued job run on the test's (main) thread as the idle task runs it.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "FetchScenario.h"
#include "TempHome.h"
#include "TernEngine.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "WaitUntil.h"
#include "soapLxEngineProxy.h"

#include "app/Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace terntest {
// A wide text for a failure message.
inline std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}
} // namespace terntest

namespace enginejobs {

// What the engine answered.
struct JobAnswer {
    int status = -1; // the SOAP call's
    int commandType = 0, runStatus = 0, errorCode = 0;
    bool hasError = false;
    std::wstring errorText;
    std::vector<std::wstring> info;
    bool hasData = false;
    int dataSlots = 0;
    std::wstring pdfName;          // mData slot 0 when a string
    bool slot0Empty = false;       // mData slot 0 is ovs:empty
    bool slot1Empty = false;       // mData slot 1 is ovs:empty
    std::vector<std::vector<int>> overflow; // mData slot 1 as int records
};

// Fills the request's parameter slots.
using ParamsFill = std::function<void(ovs__array& params)>;

class EngineJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        session = std::make_unique<host::Session>();
        // TernCore's document responder, as the host has it: it removes the folders of closed documents.
        session->RegisterServices(host::PluginID(tern::kTernCorePrefix));
        const std::filesystem::path store = std::filesystem::path(home.Path().string()) / "store";
        std::filesystem::copy(std::filesystem::path(TERN_BINARY_DIR) / "demo", store,
                              std::filesystem::copy_options::recursive);
        std::string error;
        ASSERT_TRUE(terntest::CoreServer().LoadDemo(store.string(), &error)) << error;
        ASSERT_TRUE(fetchscenario::LogInAsDemo(*session, error)) << error;
        engine = std::make_unique<TernEngine>(
            TernEngineSettings{true, "127.0.0.1", 0, L"127.0.0.1", TernEngineSettings::kEngineMaxConnections, {}}, queue);
        engine->Start();
        ASSERT_TRUE(terntest::WaitUntil([&] { return engine->BindDone(); }, std::chrono::seconds(10)));
        (void)terntest::CoreServer().Requests();
    }
    void TearDown() override
    {
        if (engine)
            engine->Stop();
        engine.reset();
        TernLoginData::Instance().Close();
        terntest::CoreServer().StopDemo();
        session.reset();
    }

    // Sends one job and runs it here; the answer comes back within a bound.
    JobAnswer Run(int commandType, const ParamsFill& fill, int slots)
    {
        const std::string endpoint = "http://127.0.0.1:" + std::to_string(engine->ListeningPort());
        auto sent = std::async(std::launch::async, [&] {
            LxEngineProxy proxy(endpoint.c_str(), SOAP_C_UTFSTRING);
            proxy.recv_timeout = 120;
            ovs__CRequest request;
            request.mCommandType = commandType;
            request.mParams = new ovs__array(); // the request deletes it
            request.mParams->Resize(slots);
            fill(*request.mParams);
            request.mParams->FillEmpty();
            ide__EngineExecCommandResponse response;
            JobAnswer a;
            a.status = proxy.EngineExecCommand(&request, response);
            if (a.status == SOAP_OK && response.data)
                Read(*response.data, a);
            proxy.destroy();
            return a;
        });
        const bool answered = terntest::WaitUntil(
            [&] {
                (void)TernRunQueuedJob(queue);
                return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
            },
            std::chrono::seconds(120));
        EXPECT_TRUE(answered) << "no answer to job " << commandType;
        return answered ? sent.get() : JobAnswer{};
    }

    static void Read(const ovs__CResponseData& d, JobAnswer& a)
    {
        a.commandType = d.mCommandType;
        a.runStatus = d.mRunStatus;
        a.hasError = d.mError != nullptr;
        if (d.mError) {
            a.errorCode = d.mError->GetIntAt(0);
            a.errorText = d.mError->GetStringAt(1);
        }
        for (int i = 1; d.mInfo && i < d.mInfo->__size; i += 2)
            a.info.push_back(d.mInfo->GetStringAt(static_cast<size_t>(i)));
        if (!d.mData)
            return;
        a.hasData = true;
        a.dataSlots = d.mData->__size;
        if (a.dataSlots > 0) {
            a.pdfName = d.mData->GetStringAt(0);
            a.slot0Empty = d.mData->__ptr[0] && dynamic_cast<const ovs__empty*>(d.mData->__ptr[0]) != nullptr;
        }
        if (a.dataSlots > 1) {
            a.slot1Empty = d.mData->__ptr[1] && dynamic_cast<const ovs__empty*>(d.mData->__ptr[1]) != nullptr;
            const ovs__array* list = d.mData->GetArrayAt(1);
            for (int i = 0; list && i < list->__size; ++i) {
                const ovs__array* record = list->GetArrayAt(static_cast<size_t>(i));
                if (record)
                    a.overflow.push_back({record->GetIntAt(0), record->GetIntAt(1), record->GetIntAt(2)});
            }
        }
    }

    // Commands the stand-in received since the last call, in order.
    static std::vector<int> ReceivedCommands(std::vector<ternpeers::StandinRequest>* keep = nullptr)
    {
        std::vector<ternpeers::StandinRequest> requests = terntest::CoreServer().Requests();
        std::vector<int> ids;
        for (const auto& r : requests)
            if (r.request)
                ids.push_back(r.request->mCommandType);
        if (keep)
            *keep = std::move(requests);
        return ids;
    }

    terntest::TempHome home;
    std::unique_ptr<host::Session> session;
    TernEngineCommangManager queue;
    std::unique_ptr<TernEngine> engine;
};

} // namespace enginejobs
