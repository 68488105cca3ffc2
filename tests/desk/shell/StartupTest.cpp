// TernDesk's start-up and shut-down in each mode, run directly on the service object with
// the scripted stand-in; the post-start-up manager.
#include "DeskSession.h"
#include "ITernLoginData.h"
#include "LxMiniSSvrImpl.h"
#include "OvPostInit.h"
#include "OvPostInitManager.h"
#include "OvStartupShutdown.h"
#include "ProcessStandin.h"
#include "SCLibraryCommands.h"
#include "TernClientConfig.h"
#include "TernDisplayStatusManager.h"
#include "TernIDs.h"
#include "document/TernLibrary.h"
#include "TernLoginData.h"

#include "app/WorkspaceUser.h"
#include "core/InterfacePtr.h"
#include "output/Library.h"
#include "ui/ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/property_tree/ini_parser.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace startuptest {

namespace fs = boost::filesystem;

// Runs the start-up service object directly and compares what it leaves behind: open documents and
// libraries, files on disk, commands the scripted server received, alerts, and the state of
// several process-wide objects. A pass resets those objects, queues the server's answers, creates
// a service, calls Startup, checks, and then calls Shutdown so the next pass starts clean. The
// configuration file is shared by the whole process, so the fixture saves its text before a test
// and writes it back afterwards. Answers must be queued before Startup, because the service asks
// for them during that call.
constexpr int kCheckoutLibraries = 160, kAutoload = 289;
// The autoload answer names this id and the check-out record repeats it in field 0. The served
// name "Autoload(12).indl" spells it out as well, so a new value has to be changed there too.
constexpr int32_t kLibrary = 12;

// Counts its calls, so a test can tell exactly one run from none or two.
struct Probe : OvPostInit {
    int runs = 0;
    void PostInit() override { ++runs; }
};

// A listening loopback socket on a free port, closed at the end.
class TakenPort {
public:
    // A constructor cannot return an error, so any failure leaves mPort at 0 and the test asserts
    // on that before using the port. The address is zero-initialised, and port 0 asks the system
    // to choose a free one.
    TakenPort()
    {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The order matters: the socket must be bound before it can listen, and getsockname can
        // report the chosen port only after bind. The first failing step ends the chain.
        if (mFd < 0 || bind(mFd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(mFd, 1) != 0 ||
            getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        // The socket API keeps the port in network byte order, while the configuration needs the
        // host's number.
        mPort = ntohs(address.sin_port);
    }
    // Also closes a socket whose bind or listen failed, since mFd is kept in that case; -1 means
    // none was opened.
    ~TakenPort()
    {
        if (mFd >= 0)
            close(mFd);
    }
    int Port() const { return mPort; }

private:
    int mFd = -1;
    int mPort = 0;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole file is read before SetConfig first changes it, because TearDown restores
        // exactly this text.
        std::ifstream in(ConfigFile());
        std::ostringstream text;
        text << in.rdbuf();
        mConfig = text.str();
        // With 0 configured, the idle-task test still finds a non-zero port on the running local
        // service, so no fixed port has to be free on the machine.
        SetConfig("HOST.LocalPort1", "0");
        // Once start-up has run, Register returns false. Without this reset, a probe registered by
        // a later test would be turned away.
        OvPostInitManager::GetInstance().Reset();
        TernDisplayStatusManager::GetInstance().SetDisabled(false);
        Login()->SetOffline(false);
        // Any non-zero id would do here: the folders are emptied at start-up when there is a
        // session id, and kept when it is 0.
        Login()->SetSessionId(7);
        Login()->SetUserId(4);
    }
    void TearDown() override
    {
        host::Libraries::CloseAll();
        OvPostInitManager::GetInstance().Reset();
        TernDisplayStatusManager::GetInstance().SetDisabled(false);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it on the next line.
        std::ofstream(ConfigFile()) << mConfig;
        TernClientConfig::Instance().Load();
    }

    static std::string ConfigFile() { return (terntest::ProcessStandin().home.Path() / "TernClient.cfg").string(); }
    // Changes one value of the process's client configuration and reloads it.
    static void SetConfig(const std::string& key, const std::string& value)
    {
        // Reading the whole tree first keeps the other settings. The key is a dotted path, so
        // "HOST.LocalPort1" is the value LocalPort1 in section HOST.
        boost::property_tree::ptree tree;
        boost::property_tree::read_ini(ConfigFile(), tree);
        tree.put(key, value);
        boost::property_tree::write_ini(ConfigFile(), tree);
        TernClientConfig::Instance().Load();
    }
    host::InterfacePtr<ITernLoginData> Login() { return host::InterfacePtr<ITernLoginData>(desk.session.GetWorkspace()); }
    host::InterfacePtr<host::IIdleTask> IdleTask()
    {
        return host::InterfacePtr<host::IIdleTask>(desk.session.GetSessionObject(),
                                                   tern::IID_IOVIDLETASK);
    }
    host::InterfacePtr<host::IStartupShutdownService> NewService()
    {
        // The new object replaces the one in mObject, so a second pass works on a fresh service
        // and not on one already shut down.
        mObject = host::GetObjectModel().CreateObject(tern::kOvStartupShutdownBoss);
        return host::InterfacePtr<host::IStartupShutdownService>(mObject.get(), host::IID_ISTARTUPSHUTDOWN);
    }
    // A file in each folder emptied at start-up; returns their paths.
    std::vector<fs::path> PutFilesInReadOnlyAndTemp()
    {
        std::vector<fs::path> files;
        for (const std::wstring& folder : {desk.Repository().GetReadOnlyPath(), desk.Repository().GetTempPath()}) {
            const fs::path file = fs::path(folder) / "left.indd";
            fs::create_directories(file.parent_path());
            // The unnamed stream closes at once, so the file is complete on disk before Startup
            // runs.
            fs::ofstream(file) << "x";
            files.push_back(file);
        }
        return files;
    }
    // A document of the system (with a server document id) left open.
    host::Database* OpenSystemDocument()
    {
        LxDocument document = desk.NewSavedDocument(fs::path(desk.home.Path().string()) / "sys" / "p1.indd");
        // This id is what sets the document apart from the plain one in the offline test, which
        // has none and must stay open.
        EXPECT_TRUE(document.SetDocumentId(301));
        document.SaveData();
        return document.GetUIDRef().GetDataBase();
    }
    bool IsOpen(host::Database* db) const
    {
        // Compares addresses and does not follow `db`, so a test may pass the pointer of a
        // database that Startup has already closed.
        for (host::Database* open : desk.session.Documents())
            if (open == db)
                return true;
        return false;
    }
    // Scripts the autoload (library 12) and its check-out.
    void ScriptAutoload()
    {
        ternpeers::StandinAnswer autoload;
        autoload.fill = [](ovs__CResponseData& d) {
            // Builds one row holding one number, the library id. The array is allocated in the
            // answer's own soap context, which owns its memory.
            d.mData = soap_new_ovs__array(d.soap, -1);
            d.mData->Resize(1);
            d.mData->GetOrCreateArrayAt(0);
            d.mData->AppendIntToArrayAt(0, kLibrary);
        };
        terntest::DeskServer().Queue(kAutoload, autoload);

        const fs::path source = fs::path(desk.home.Path().string()) / "served" / "lib.indl";
        fs::create_directories(source.parent_path());
        std::wstring error;
        // Opening and closing a library at this path leaves a real library file on disk for the
        // check-out answer to attach.
        host::Library* made = host::Libraries::Open(std::filesystem::path(source.string()), false, error);
        // A failed ASSERT in a helper ends the helper alone; the calling test goes on without the
        // check-out answer.
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(host::Libraries::Close(made), host::kSuccess);
        ternpeers::StandinAnswer checkout;
        // `source` is captured by value because the lambda runs during Startup, after this
        // function has returned.
        checkout.fillWithFiles = [source](ovs__CResponseData& d,
                                          const std::function<xsd__anyType*(const std::string&)>& makeFile) {
            d.mData = soap_new_ovs__array(d.soap, -1);
            d.mData->Resize(1);
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(SDLibrary::kFields);
            // Gives all fields a value first; then field 0 takes the id and field 2 the attached
            // file.
            for (int i = 0; i < SDLibrary::kFields; ++i)
                record->SetIntAt(i, 0);
            record->SetIntAt(0, kLibrary);
            auto* attached = static_cast<ovs__attachedDataFile*>(makeFile(source.string()));
            // The id in brackets does not reach the disk: the normal-mode test expects this file
            // as "Autoload.indl" in the folder of library 12.
            attached->SetName(L"Autoload(12).indl");
            record->__ptr[2] = attached;
            d.mData->GetOrCreateArrayAt(0)->Append(record);
        };
        terntest::DeskServer().Queue(kCheckoutLibraries, checkout);
    }

    terntest::DeskSession desk;
    host::ScriptedAlerts alerts;
    std::string mConfig;
    host::ObjRef<host::HostObject> mObject;
};

// Offline and engine mode start nothing of TernDesk's own, but close the system
// documents and run the post-start-up work; offline also disables the panel states.
TEST_F(StartupTest, OfflineAndEngineModeStartNothingButCloseSystemDocumentsAndRunPostInit)
{
    // The passes set one cause at a time: offline with engine mode off, then online with engine
    // mode on.
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "engine");
        OvPostInitManager::GetInstance().Reset();
        TernDisplayStatusManager::GetInstance().SetDisabled(false);
        Login()->SetOffline(offline);
        SetConfig("TernENGINE.EngineMode", offline ? "false" : "true");
        Probe probe;
        ASSERT_TRUE(OvPostInitManager::GetInstance().Register(&probe));
        const std::vector<fs::path> left = PutFilesInReadOnlyAndTemp();
        host::Database* system = OpenSystemDocument();
        host::Database* plain = desk.session.NewDocument().GetDataBase();

        auto service = NewService();
        ASSERT_TRUE(service);
        service->Startup();
        EXPECT_EQ(TernDisplayStatusManager::GetInstance().IsDisabled(), offline);
        EXPECT_EQ(static_cast<OvStartupShutdown*>(service.get())->GetLocalService(), nullptr);
        EXPECT_EQ(probe.runs, 1);
        EXPECT_FALSE(IsOpen(system));
        EXPECT_TRUE(IsOpen(plain));
        for (const fs::path& file : left)
            EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
        EXPECT_TRUE(alerts.shown.empty());
        // No timed work is waiting in the loop, so Startup left nothing scheduled.
        EXPECT_EQ(desk.session.Loop().NextDueIn(), host::LoopWaker::kNever);
        service->Shutdown();
        // The manager was given the address of a local variable, so the probe is taken out before
        // the pass ends and destroys it.
        OvPostInitManager::GetInstance().Unregister(&probe);
        Login()->SetOffline(false);
        TernLoginData::Instance().Open();
    }
}

// Normal mode: the folders are emptied (only with a session id), the autoload library is
// opened read-only, and what needs the idle task follows it.
TEST_F(StartupTest, NormalModeEmptiesTheFoldersAndOpensTheAutoloadLibraries)
{
    for (int sessionId : {7, 0}) {
        SCOPED_TRACE(sessionId);
        OvPostInitManager::GetInstance().Reset();
        Login()->SetSessionId(sessionId);
        const std::vector<fs::path> left = PutFilesInReadOnlyAndTemp();
        host::Database* system = OpenSystemDocument();
        ScriptAutoload();
        Probe probe;
        ASSERT_TRUE(OvPostInitManager::GetInstance().Register(&probe));

        auto service = NewService();
        service->Startup();
        // With session 7 the files must be gone; with 0 they must still be there.
        for (const fs::path& file : left)
            EXPECT_EQ(fs::exists(file), sessionId == 0) << file;
        EXPECT_TRUE(fs::is_directory(desk.Repository().GetReadOnlyPath()));
        EXPECT_TRUE(fs::is_directory(desk.Repository().GetTempPath()));
        EXPECT_FALSE(IsOpen(system));
        EXPECT_EQ(probe.runs, 1);
        EXPECT_FALSE(TernDisplayStatusManager::GetInstance().IsDisabled());
        // Comparing whole vectors checks order and number too: the autoload list is asked for
        // first, then one check-out follows.
        EXPECT_EQ(terntest::DeskCommandsReceived(), (std::vector<int>{kAutoload, kCheckoutLibraries}));
        TernLibrary library(kLibrary, true);
        ASSERT_NE(library.GetUIDRef().GetDataBase(), nullptr);
        EXPECT_EQ(library.GetReadOnlyId(), kLibrary);
        EXPECT_TRUE(host::Libraries::Find(library.GetUIDRef().GetDataBase())->IsReadOnly());
        EXPECT_TRUE(fs::exists(fs::path(desk.Repository().GetLibrariesPath(kLibrary)) / "Autoload.indl"));

        // A component coming after start-up does its work itself.
        Probe late;
        // The refusal is why `late` needs no Unregister below, unlike `probe`.
        EXPECT_FALSE(OvPostInitManager::GetInstance().Register(&late));
        EXPECT_TRUE(OvPostInitManager::GetInstance().IsDone());
        EXPECT_TRUE(alerts.shown.empty());
        service->Shutdown();
        OvPostInitManager::GetInstance().Unregister(&probe);
        host::Libraries::CloseAll();
        TernLoginData::Instance().Open();
    }
}

// With the idle task: it is installed, the main window id (the process id, headless) is
// kept for AreYouReady, the workspace knows the user, and the local service listens until
// shut-down. A taken port gives the start-up alert, and start-up goes on.
TEST_F(StartupTest, WithTheIdleTaskTheLocalServiceStartsOrAlerts)
{
    ASSERT_TRUE(IdleTask());
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "port taken" : "free port");
        OvPostInitManager::GetInstance().Reset();
        // The socket lives until the end of the pass, so the port stays occupied for the whole of
        // Startup. The free pass opens one too but configures 0 instead.
        TakenPort port;
        ASSERT_NE(port.Port(), 0);
        SetConfig("HOST.LocalPort1", taken ? std::to_string(port.Port()) : "0");
        ScriptAutoload();
        auto service = NewService();
        service->Startup();
        EXPECT_EQ(GetMainWindowHandleAtStartup(), static_cast<int32_t>(getpid()));
        EXPECT_EQ(host::WorkspaceUser::GetUserName(), desk.user);
        EXPECT_TRUE(desk.session.Loop().IsInstalled(IdleTask().get()));
        LxMiniSSvrImpl* local = static_cast<OvStartupShutdown*>(service.get())->GetLocalService();
        EXPECT_EQ(terntest::DeskCommandsReceived(), (std::vector<int>{kAutoload, kCheckoutLibraries}));
        if (taken) {
            EXPECT_EQ(local, nullptr);
            ASSERT_EQ(alerts.shown.size(), 1u);
            const std::wstring& text = alerts.shown[0].message;
            EXPECT_TRUE(alerts.shown[0].startup);
            // Searching backwards from position 0 can match only at the start, so this is a
            // "begins with" test.
            EXPECT_EQ(text.rfind(L"Error initializing client comunications.\n", 0), 0u) << text;
            EXPECT_NE(text.find(L"\nTern will not be available.\nPlease close InDesign and try again."),
                      std::wstring::npos)
                << text;
            // The message must be longer than its two fixed parts joined, which shows that some
            // detail text stands between them.
            EXPECT_GT(text.size(), std::wstring(L"Error initializing client comunications.\n\nTern will not be "
                                               L"available.\nPlease close InDesign and try again.")
                                       .size());
        } else {
            ASSERT_NE(local, nullptr);
            EXPECT_NE(local->GetPort(), 0);
            EXPECT_TRUE(alerts.shown.empty());
        }
        service->Shutdown();
        EXPECT_FALSE(desk.session.Loop().IsInstalled(IdleTask().get()));
        EXPECT_EQ(static_cast<OvStartupShutdown*>(service.get())->GetLocalService(), nullptr);
        // The fixture's alert list spans both passes, so it is emptied before the next one counts
        // from zero.
        alerts.shown.clear();
        host::Libraries::CloseAll();
        TernLoginData::Instance().Open();
    }
}

} // namespace startuptest
