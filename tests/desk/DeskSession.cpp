#include "DeskSession.h"
#include "DeskMailboxes.h"
#include "ProcessStandin.h"

#include "OvLocalLoginUtils.h"
#include "OvPlugin.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/LxPageItem.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"

#include "app/PlugIn.h"
#include "app/Signals.h"
#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "model/TextAttributes.h"
#include "model/TextCmds.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <xercesc/util/PlatformUtils.hpp>

namespace {
const bool gDeskProcessStandin = terntest::InstallProcessStandin(true);
} // namespace

ternpeers::EditorialStandin& terntest::DeskServer()
{
    return *ProcessStandin().server;
}

namespace {

// TernCore as the host loads it: the built plug-in, opened and registered in this process
// (the test program exports the host's symbols to it). Its own code stays inside it, so a
// TernDesk call into a member only TernCore defines fails to link the desk tests. The two
// push mailboxes' implementations are refused in favour of the tests' (DeskMailboxes.h).
void RegisterTernCorePlugIn()
{
    terntest::DeskMailboxes::Register();
    void* module = dlopen(TERN_CORE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(module) << dlerror();
    auto entry = reinterpret_cast<host::GetPlugInFn>(dlsym(module, "GetPlugIn"));
    host::IPlugIn* core = entry ? entry() : nullptr;
    ASSERT_TRUE(core) << TERN_CORE_PLUGIN << ": no GetPlugIn";
    core->SetPluginID(host::PluginID(tern::kTernCorePrefix));
    host::PlugInRegistrar registrar(core->GetPluginID());
    core->RegisterImplementations(registrar);
    EXPECT_EQ(registrar.Errors().size(), 2u) << "only the mailboxes are refused";
    for (const std::string& error : registrar.Errors())
        EXPECT_NE(error.find("registered twice"), std::string::npos) << error;
}

} // namespace

void terntest::RegisterDeskPlugInsInProcess()
{
    static const bool done = [] {
        xercesc::XMLPlatformUtils::Initialize(); // counted: never terminated here
        if (!host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl))
            RegisterTernCorePlugIn();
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
    : juceHold(std::make_unique<juce::ScopedJuceInitialiser_GUI>()), session(clock), user(userName)
{
    // TernCore reads the client configuration at its first server call, in this home: the
    // process's, which points at the stand-in.
    boost::filesystem::copy_file(ProcessStandin().home.Path() / "TernClient.cfg", home.Path() / "TernClient.cfg");
    RegisterDeskPlugInsInProcess();
    // TernCore's document responder, as the host has it: it removes the folders of closed documents.
    session.RegisterServices(host::PluginID(tern::kTernCorePrefix));
    TernLoginData::Instance().Open();
    TernLoginData::Instance().SetUserName(user);
    // The privileges facade binds itself at its first use and is closed by TernDesk's
    // shutdown: left to that, it would keep the first session's workspace alive (its
    // reference lost at exit) and answer from it for every later session.
    TernPrivileges::Instance().Open();
}

terntest::DeskSession::~DeskSession()
{
    TernPrivileges::Instance().Close(); // as TernDesk's shutdown does
    // The local login is the process's: a test's login, or a login request no idle round
    // took, must not reach the next test's rounds.
    OvLocalLoginUtils::GetInstance().Logout();
    OvLocalLoginUtils::GetInstance().ClearLoginRequest();
    TernLoginData::Instance().Close();
    // TernCore's shutdown, as the host runs it at quit: TernCore's code binds its own
    // copy of the privileges facade at its first use, and only this closes it.
    const host::ObjRef<host::HostObject> core = host::GetObjectModel().CreateObject(tern::kTernMStartupShutdownBoss);
    if (host::InterfacePtr<host::IStartupShutdownService> shutdown(core.get(), host::IID_ISTARTUPSHUTDOWN); shutdown)
        shutdown->Shutdown();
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

host::UIDRef terntest::AddTaggedTextFrame(host::Database* db, host::UID* frame)
{
    if (host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]), host::kTextFrameBoss,
                                      host::PMRect(10, 10, 200, 200), host::ItemShape::kRectangle,
                                      frame) != host::kSuccess) {
        ADD_FAILURE() << "no text frame";
        return host::UIDRef::gNull;
    }
    LxPageItem item(host::UIDRef(db, *frame));
    item.SetEiId(21);
    item.SetBoxId(7);
    host::UID storyUid = host::kInvalidUID;
    if (host::TextCmds::NewStory(db, &storyUid, *frame) != host::kSuccess ||
        host::TextCmds::InsertText(host::UIDRef(db, storyUid), 0, L"Hello world") != host::kSuccess) {
        ADD_FAILURE() << "no story";
        return host::UIDRef::gNull;
    }
    const host::UIDRef story(db, storyUid);
    host::PlugInAttr tag = host::MakePlugInAttr(tern::kOvLxDataTagTextAttrBoss);
    host::QueryAs<IOvLxDataTagTextAttr>(tag.boss.get())->Set(L"Body", 5, 6, 21);
    if (host::TextCmds::ApplyAttributes(story, 0, 5, {{tern::kOvLxDataTagTextAttrBoss, tag}}) != host::kSuccess) {
        ADD_FAILURE() << "no data tag";
        return host::UIDRef::gNull;
    }
    return story;
}

std::unique_ptr<ovs__array> terntest::LastParams(const std::vector<ternpeers::StandinRequest>& requests, int commandId)
{
    const ovs__array* params = nullptr;
    for (const auto& r : requests)
        if (r.request && r.request->mCommandType == commandId)
            params = r.request->mParams;
    return std::unique_ptr<ovs__array>(params ? static_cast<ovs__array*>(params->Clone(nullptr)) : nullptr);
}

std::vector<int> terntest::IntList(const ovs__array* list)
{
    std::vector<int> ids;
    for (int i = 0; list && i < list->__size; ++i)
        ids.push_back(list->GetIntAt(static_cast<size_t>(i)));
    return ids;
}

std::wstring terntest::FreshUserName(const std::wstring& name)
{
    static int calls = 0;
    return name + L"-" + std::to_wstring(++calls);
}
