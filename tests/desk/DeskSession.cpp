#include "DeskSession.h"
#include "ProcessStandin.h"

#include "OvModelPlugin.h"
#include "OvPlugin.h"
#include "TernIDs.h"
#include "TernLoginData.h"

#include "app/PlugIn.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

namespace {
const bool gDeskProcessStandin = terntest::InstallProcessStandin(true);
} // namespace

ternpeers::EditorialStandin& terntest::DeskServer()
{
    return *ProcessStandin().server;
}

void terntest::RegisterDeskPlugInsInProcess()
{
    static const bool done = [] {
        xercesc::XMLPlatformUtils::Initialize(); // counted: never terminated here
        if (!host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl)) {
            OvModelPlugin core;
            core.SetPluginID(host::PluginID(tern::kTernCorePrefix));
            host::PlugInRegistrar registrar(core.GetPluginID());
            core.RegisterImplementations(registrar);
            EXPECT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
        }
        OvPlugin desk;
        desk.SetPluginID(host::PluginID(tern::kTernDeskPrefix));
        host::PlugInRegistrar registrar(desk.GetPluginID());
        desk.RegisterImplementations(registrar);
        EXPECT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
        return true;
    }();
    (void)done;
}

terntest::DeskSession::DeskSession(const std::wstring& userName, const host::Clock* clock)
    : session(clock), user(userName)
{
    RegisterDeskPlugInsInProcess();
    // TernCore's document responder, as the host has it: it removes the folders of closed documents.
    session.RegisterServices(host::PluginID(tern::kTernCorePrefix));
    TernLoginData::Instance().Open();
    TernLoginData::Instance().SetUserName(user);
}

terntest::DeskSession::~DeskSession()
{
    TernLoginData::Instance().Close();
}

LxRepositorioLocal terntest::DeskSession::Repository() const
{
    return LxRepositorioLocal(GetLocalDataPath(user));
}

LxDocument terntest::DeskSession::NewSavedDocument(const boost::filesystem::path& file, int pages)
{
    host::DocumentSetup setup;
    setup.pages = pages;
    host::UIDRef doc = session.NewDocument(setup);
    boost::filesystem::create_directories(file.parent_path());
    if (!doc.db || session.SaveDocumentAs(doc.db, std::filesystem::path(file.string())) != host::kSuccess)
        return LxDocument();
    return LxDocument(doc);
}

std::vector<std::wstring> terntest::DeskSession::Messages() const
{
    std::vector<std::wstring> texts;
    for (const auto& call : dialogs.calls)
        if (call.function != "RunModalDialog")
            texts.push_back(call.message.toWideCharPointer());
    return texts;
}

std::vector<std::wstring> terntest::DeskSession::Details() const
{
    std::vector<std::wstring> texts;
    for (const auto& call : dialogs.calls)
        if (!call.detail.isEmpty())
            texts.push_back(call.detail.toWideCharPointer());
    return texts;
}

std::vector<int> terntest::DeskCommandsReceived()
{
    std::vector<int> ids;
    for (const auto& r : DeskServer().Requests())
        if (r.request)
            ids.push_back(r.request->mCommandType);
    return ids;
}
