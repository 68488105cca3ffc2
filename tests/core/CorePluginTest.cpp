// The plug-in object, its registrations, the login data and the privileges.
#include "CoreServer.h"
#include "Loopback.h"
#include "ITernLoginData.h"
#include "OvModelPlugin.h"
#include "SoapData.h"
#include "TempHome.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernPrivilegesModel.h"
#include "OwnProcess.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <functional>
#include <future>
#include <csignal>
#include <mutex>
#include <thread>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

// Registers TernCore's implementations in this process's object model once.
void EnsureRegistered()
{
    // The static's initialiser runs once per process, however many tests call this. The lookup
    // comes first because a second registration of the same ids is not wanted when the object
    // model already has them.
    static bool done = [] {
        if (host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl)) return true;
        OvModelPlugin plugin;
        // The id has to be set before the registrar is built, because the registrar takes it from
        // the plug-in.
        plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
        host::PlugInRegistrar registrar(plugin.GetPluginID());
        plugin.RegisterImplementations(registrar);
        EXPECT_TRUE(registrar.Errors().empty());
        return true;
    }();
    (void)done;
}

// Binds the process-wide login data and privileges facades to the session made
// before it, and releases them before the session goes, also when a test stops
// early.
struct BoundFacades {
    // Declare this after the Session and after the login data the test needs. Locals are destroyed
    // in reverse order, which is what makes the facades close while the session still exists.
    BoundFacades()
    {
        TernLoginData::Instance().Open();
        TernPrivileges::Instance().Open();
    }
    // Closes in the reverse order of opening, so the login data facade is open for the whole time
    // the privileges facade is.
    ~BoundFacades()
    {
        TernPrivileges::Instance().Close();
        TernLoginData::Instance().Close();
    }
    // A copy would run the destructor too and close the process-wide facades a second time,
    // possibly in the middle of a test.
    BoundFacades(const BoundFacades&) = delete;
    BoundFacades& operator=(const BoundFacades&) = delete;
};

// Joins the contents of the folder's files into one string. Directory order is unspecified, so
// callers may search for text but must not rely on the order of lines from different files. A
// missing folder gives an empty string, where the iterator would throw.
std::string ReadAll(const boost::filesystem::path& folder)
{
    std::string all;
    if (!boost::filesystem::exists(folder)) return all;
    for (auto& f : boost::filesystem::directory_iterator(folder)) {
        std::ifstream in(f.path().string());
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

} // namespace

TEST(CorePlugin, ImplementationIdsAreUniqueAndInThePrefix)
{
    std::set<uint32_t> ids;
    int count = 0;
    for (auto* node = TernCoreImplementations::Head(); node; node = node->next, ++count) {
        uint32_t id = node->entry.id.value;
        // The set comparison below cannot see a duplicate, since a set swallows it; the result of
        // this insert is what reveals one. Hex output matches the way the ids are written.
        EXPECT_TRUE(ids.insert(id).second) << std::hex << id;
        EXPECT_GE(id, 0xC1A07u);
        EXPECT_LE(id, 0xC1AA9u);
    }
    // An exact comparison: adding, dropping or renumbering an implementation fails here until the
    // list is changed along with it. The range has gaps, such as 0xC1A9F, so the bounds checked
    // above would not be enough.
    EXPECT_EQ(ids, (std::set<uint32_t>{0xC1A07, 0xC1A14, 0xC1A18, 0xC1A1A, 0xC1A1B, 0xC1A38, 0xC1A3B, 0xC1A3F,
                                       0xC1A4E, 0xC1A5E, 0xC1A61, 0xC1A69, 0xC1A6F, 0xC1A70, 0xC1A71, 0xC1A72, 0xC1A73, 0xC1A74, 0xC1A75, 0xC1A76, 0xC1A77, 0xC1A78, 0xC1A79,
                                       0xC1A7A, 0xC1A7F, 0xC1A80, 0xC1A81, 0xC1A82, 0xC1A83, 0xC1A84, 0xC1A85, 0xC1A86, 0xC1A87, 0xC1A88, 0xC1A89,
                                       0xC1A8A, 0xC1A8B, 0xC1A8C, 0xC1A8D, 0xC1A8E, 0xC1A8F, 0xC1A90, 0xC1A91, 0xC1A92, 0xC1A93, 0xC1A94, 0xC1A95,
                                       0xC1A96, 0xC1A97, 0xC1A98, 0xC1A99, 0xC1A9A, 0xC1A9B, 0xC1A9C, 0xC1A9D, 0xC1A9E, 0xC1AA0, 0xC1AA1, 0xC1AA2,
                                       0xC1AA3, 0xC1AA4, 0xC1AA5, 0xC1AA6, 0xC1AA7, 0xC1AA8, 0xC1AA9}));
}

TEST(CorePlugin, LoginDataStartsWithItsDefaults)
{
    EnsureRegistered();
    host::Session session;
    host::InterfacePtr<ITernLoginData> data(session.GetWorkspace());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetUserId(), 0);
    EXPECT_EQ(data->GetSessionId(), 0);
    // Before any login the model already counts as started while the client is still off line; the
    // two flags are independent.
    EXPECT_TRUE(data->GetModelStarted());
    EXPECT_TRUE(data->GetOffline());
    EXPECT_EQ(data->GetPref17(), 72);
    EXPECT_EQ(data->GetPref28(), 0xFFFFFF);
    EXPECT_EQ(data->GetPref32(), 8080);
    data->SetUserName(L"Ana");
    EXPECT_EQ(data->GetUserName(), L"Ana");
}

// ternhost loads the built plug-in with dlopen, starts it, shuts it down and unloads it.
TEST(CorePlugin, HostLoadsStartsAndUnloadsTernCore)
{
    // A null absentLog marks the engine case: instead of checking that a text is missing, the loop
    // then requires both the start and the stop of the engine in the log.
    struct Case {
        const char* config;
        const char* expectedLog;
        const char* absentLog;
    };
    const Case cases[] = {
        // Companion mode, nobody listening on the desktop client's port: off line, quietly.
        {"[HOST]\nLocalPort2=1\n", "Desktop client session not available", "Initializing Tern Engine"},
        // A malformed configuration: off line, reported in the log, no crash.
        {"[HOST\nbroken", "Client configuration:", "Initializing Tern Engine"},
        // Engine mode: the engine listens on loopback.
        {"[HOST]\nHost=127.0.0.1\n[TernENGINE]\nEngineMode=true\nHost=127.0.0.1\nPort=0\n", "Listen on 127.0.0.1:",
         nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets its own home folder, so log lines and the crash folder of one start
        // cannot satisfy the checks of the next.
        terntest::TempHome home;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before ternhost is started to read it.
        std::ofstream(home.Path() / "TernClient.cfg") << c.config;
        int status = -1;
        // Standard error is merged into the captured text, so the checks for load, shutdown and
        // alert lines hold for both streams. With Port=0 the system picks a free port, which is
        // why the expected listen line stops at the colon.
        std::string out = terntest::RunCapture(std::string(TERN_BINARY_DIR) + "/bin/ternhost --plugins " +
                                                   TERN_BINARY_DIR + "/plugins --for 0.5 2>&1",
                                               &status);
        EXPECT_EQ(status, 0) << c.config << out;
        EXPECT_NE(out.find("loaded TernCore.so"), std::string::npos) << out;
        EXPECT_NE(out.find("shut down"), std::string::npos) << out;
        EXPECT_EQ(out.find("Alert: "), std::string::npos) << out; // none of these starts shows an alert
        std::string log = ReadAll(home.Path() / "TernLogs");
        EXPECT_NE(log.find(c.expectedLog), std::string::npos) << log;
        if (c.absentLog) {
            EXPECT_EQ(log.find(c.absentLog), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find("Initializing Tern Engine"), std::string::npos) << log;
            EXPECT_NE(log.find("Stopping Tern Engine"), std::string::npos) << log;
        }
        struct stat st {};
        // Asserted because the mode check below would otherwise look at a zeroed structure. The
        // mask 0777 removes the file type bits, leaving the permissions: read, write and search
        // for the owner and nothing for others.
        ASSERT_EQ(::stat((home.Path() / "TernCrashReports").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// A folder in place of either configuration file: off line, one error line.
TEST(CorePlugin, UnreadableConfigurationLeavesTernCoreOffLine)
{
    for (const char* name : {"TernClient.cfg", "TernMachine.cfg"}) {
        SCOPED_TRACE(name);
        terntest::TempHome home;
        // This configuration on its own would start the engine and has login details. In the
        // TernMachine.cfg round it stays in place and readable, so the missing engine line shows
        // that one unreadable file is enough to keep everything off line.
        std::ofstream(home.Path() / "TernClient.cfg")
            << "[TernENGINE]\nEngineMode=true\nHost=127.0.0.1\nPort=0\n[Autologin]\nUsername=a\nPassword=b\n";
        // Clears the name so that a folder can take it. If there is no such file, remove just
        // returns false, so the same two lines serve both names.
        boost::filesystem::remove(home.Path() / name);
        boost::filesystem::create_directory(home.Path() / name);
        int status = -1;
        std::string out = terntest::RunCapture(std::string(TERN_BINARY_DIR) + "/bin/ternhost --plugins " +
                                                   TERN_BINARY_DIR + "/plugins --for 0.5 2>&1",
                                               &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("shut down"), std::string::npos) << out;
        std::string log = ReadAll(home.Path() / "TernLogs");
        size_t lines = 0;
        // Each search starts one character past the last hit, so every occurrence is counted once.
        // Exactly one is required: none would mean a silent failure, two a repeated report.
        for (size_t at = log.find("Client configuration:"); at != std::string::npos;
             at = log.find("Client configuration:", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << log;
        EXPECT_EQ(log.find("Initializing Tern Engine"), std::string::npos) << log;
        // The start must not delete the folder or replace it with a fresh file.
        EXPECT_TRUE(boost::filesystem::is_directory(home.Path() / name));
    }
}

// Symbolising a planted 20,000-frame dump with an addr2line that hangs delays
// neither the start nor the end: ternhost starts the engine and exits while the
// stand-in still waits, and the stand-in got one call with at most 128 addresses.
TEST(CorePlugin, OldCrashDumpNeverBlocksStartOrShutdown)
{
    terntest::TempHome home;
    const boost::filesystem::path stub = home.Path() / "stub";
    boost::filesystem::create_directories(stub);
    std::ofstream(stub / "BLOCK") << "";
    // The script logs how many arguments follow the first four, and the fourth itself, which is
    // the library path. A call with 128 addresses therefore has 132 arguments. It then polls for
    // RELEASE at most 600 times for 0.05 seconds, about 30 seconds, so a stray copy ends by
    // itself.
    std::ofstream(stub / "addr2line") << "#!/bin/sh\n"
                                         "echo \"$(($# - 4)) $4\" >> '" << (stub / "CALLS").string() << "'\n"
                                         "i=0; while [ ! -e '" << (stub / "RELEASE").string()
                                      << "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                                         "echo finished >> '" << (stub / "CALLS").string() << "'\n";
    // The stream creates a plain file; without the execute bit the shell could not run it as
    // addr2line.
    boost::filesystem::permissions(stub / "addr2line", boost::filesystem::owner_all);

    // A folder left world-writable is made owner-only.
    const boost::filesystem::path crashes = home.Path() / "TernCrashReports";
    // The mode is set by a separate chmod because the mode a new folder gets is cut down by the
    // umask, while chmod applies 0777 as given.
    boost::filesystem::create_directories(crashes);
    ::chmod(crashes.c_str(), 0777);
    // One mapping covers all planted frames: they run from 0x401000 to 0x401000 + 19999 =
    // 0x405E1F, inside 0x400000-0x500000. All of them thus belong to a single library, and the
    // limit of 128 is what keeps the call short.
    std::ofstream(crashes / "crash-1-2.maps") << "400000-500000 r-xp 00000000 00:00 0 /opt/fake/lib.so\n";
    {
        // The dump is a plain run of native-size addresses without a header. The inner block
        // closes the stream, so the whole file is on disk before ternhost starts.
        std::ofstream dump((crashes / "crash-1-2.dump").string(), std::ios::binary);
        for (uintptr_t i = 0; i < 20000; ++i) {
            uintptr_t address = 0x401000 + i;
            dump.write(reinterpret_cast<const char*>(&address), sizeof address);
        }
    }
    std::ofstream(home.Path() / "TernClient.cfg")
        << "[HOST]\nHost=127.0.0.1\n[TernENGINE]\nEngineMode=true\nHost=127.0.0.1\nPort=0\n";

    int status = -1;
    // The stub folder goes in front of the search path for this one command, so the stub is found
    // before a real addr2line. The old path stays behind it because the script needs sleep.
    std::string out = terntest::RunCapture("PATH='" + stub.string() + "':\"$PATH\" " + TERN_BINARY_DIR +
                                               "/bin/ternhost --plugins " + TERN_BINARY_DIR + "/plugins --for 1 2>&1",
                                           &status);
    // Has to be read before the next line creates the file. If RELEASE were already there, the
    // stub could have ended early and the quick exit would prove nothing.
    const bool released = boost::filesystem::exists(stub / "RELEASE");
    // Created in every case, so that a stub which outlived ternhost stops polling.
    std::ofstream(stub / "RELEASE") << "";
    EXPECT_EQ(status, 0) << out;
    EXPECT_FALSE(released);
    std::string log = ReadAll(home.Path() / "TernLogs");
    EXPECT_NE(log.find("Initializing Tern Engine"), std::string::npos) << log;
    std::ifstream in((stub / "CALLS").string());
    std::string calls((std::istreambuf_iterator<char>(in)), {});
    // The finished line is missing because the stub was still waiting when ternhost ended.
    EXPECT_EQ(calls, "128 /opt/fake/lib.so\n"); // one call, killed before it finished
    struct stat st {};
    ASSERT_EQ(::stat(crashes.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// ---------------------------------------------------------------- privileges

namespace {

// A short form of one privilege record. The stage flag is separate from the stage list, so a test
// can state each on its own.
struct Priv {
    int id, value, hasStages;
    std::vector<std::pair<int, int>> stages; // stage id, value
};

// A group record: field 1 the key, field 2 the list of privilege records.
ovs__array* Group(struct soap* ctx, int key, const std::vector<Priv>& privileges)
{
    SoapData group(3, ctx);
    group.SetInt(1, key);
    ovs__array* list = group.GetOrCreateList(2);
    for (const Priv& p : privileges) {
        // A record has eight slots, of which four are filled: 0 the id, 3 the value, 6 the stage
        // flag and 7 the stage list. The list is created even when there are no stages.
        SoapData record(8, ctx);
        record.SetInt(0, p.id);
        record.SetInt(3, p.value);
        record.SetInt(6, p.hasStages);
        ovs__array* stages = record.GetOrCreateList(7);
        for (auto [stage, value] : p.stages) {
            SoapData s(2, ctx);
            s.SetInt(0, stage);
            s.SetInt(1, value);
            stages->Append(s.GetArray());
        }
        list->Append(record.GetArray());
    }
    return group.GetArray();
}

ovs__array* List(struct soap* ctx, std::vector<ovs__array*> groups)
{
    // The list belongs to the soap context and goes with it, so callers do not delete it. The
    // context must outlive each use of the list.
    ovs__array* list = soap_new_ovs__array(ctx);
    for (auto* g : groups) list->Append(g);
    return list;
}

} // namespace

TEST(Privileges, DecisionTable)
{
    struct soap* ctx = soap_new();
    TernPrivilegeTable table;
    // Nothing loaded: nothing granted.
    EXPECT_FALSE(table.HasPrivilege(12, 0, 0));
    EXPECT_FALSE(table.HasStagePrivilege(12, 1, 0, 0));

    // Group 0 holds the interesting records: 12 is granted without stages, 20 is granted for stage
    // 3 but not for stage 4, and 30 appears twice, first denied and then granted.
    ovs__array* groups = List(ctx, {
        Group(ctx, 0, {{12, 1, 0, {}}, {20, 1, 1, {{3, 1}, {4, 0}}}, {30, 0, 0, {}}, {30, 1, 0, {}}}),
        Group(ctx, 0, {{40, 1, 0, {}}}), // same key again: never consulted
        Group(ctx, 5, {{12, 0, 0, {}}}),
    });
    // Scope 9 denies 12 and scope 8 knows only 50. Asking for 12 in both tells a denial in the
    // scope apart from a privilege that the scope does not mention.
    ovs__array* scopes = List(ctx, {
        Group(ctx, 9, {{12, 0, 0, {}}}),
        Group(ctx, 8, {{50, 1, 0, {}}}),
    });
    groups->Append(soap_new_xsd__int_(ctx)); // not a record: skipped
    table.Append(groups, scopes);

    // Each row asks both questions with the same arguments, because they differ on purpose. For 30
    // the plain check takes the first entry, 0, and denies; the stage check goes on to the second
    // entry, 1, and grants. A privilege without stages, such as 12, is granted whatever the stage.
    struct Case {
        const char* what;
        int privilege, stage, group, scope;
        bool has, hasStage;
    } cases[] = {
        {"granted in the group", 12, 1, 0, 0, true, true},
        {"scope 0 never consults the scopes", 50, 1, 0, 0, false, false},
        {"scope denies: first entry decides; the stage check falls back to the group", 12, 1, 0, 9, false, true},
        {"scope without the privilege falls back to the group", 12, 1, 0, 8, true, true},
        {"granted in the scope", 50, 1, 0, 8, true, true},
        {"stage granted", 20, 3, 0, 0, true, true},
        {"stage denied", 20, 4, 0, 0, true, false},
        {"stage missing", 20, 7, 0, 0, true, false},
        {"denying first entry vs a later grant", 30, 1, 0, 0, false, true},
        {"second group with the same key ignored", 40, 1, 0, 0, false, false},
        {"denied in another group", 12, 1, 5, 0, false, false},
        {"unknown group", 12, 1, 77, 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.HasPrivilege(c.privilege, c.group, c.scope), c.has) << c.what;
        EXPECT_EQ(table.HasStagePrivilege(c.privilege, c.stage, c.group, c.scope), c.hasStage) << c.what;
    }
    // The order matters: first the managed objects go, then the remaining data of the context, and
    // the context itself last. The table has answered its last question by then, and the groups
    // and scopes built above are gone afterwards.
    soap_destroy(ctx);
    soap_end(ctx);
    soap_free(ctx);
}

TEST(Privileges, LoadAsksForTheLoggedInUsersPrivileges)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    EnsureRegistered();
    host::Session session;
    host::InterfacePtr<ITernLoginData> login(session.GetWorkspace());
    ASSERT_TRUE(login);
    // Set before Load, which sends the stored user id as the first parameter of command 44; the
    // request is checked for 31 further down.
    login->SetUserId(31);
    BoundFacades bound;

    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        // A key-0 group after another one reaches the table as well as a first one.
        d.mData->SetArrayAt(0, List(d.soap, {Group(d.soap, 1, {{620, 1, 0, {}}}), Group(d.soap, 0, {{12, 1, 0, {}}})}));
        d.mData->SetArrayAt(1, List(d.soap, {Group(d.soap, 4, {{12, 0, 0, {}}})}));
    };
    server.Queue(44, answer);
    // Queueing an answer changes nothing by itself: the table is still empty until Load sends the
    // command.
    EXPECT_FALSE(TernPrivileges::Instance().HasPrivilege(12, 0, 0));
    TernPrivileges::Instance().Load();
    EXPECT_TRUE(TernPrivileges::Instance().HasPrivilege(12, 0, 0));
    EXPECT_TRUE(TernPrivileges::Instance().HasPrivilege(620, 1, 0));
    // Group 1 grants 620 and group 0 does not list it, so a grant must not leak from one group to
    // another. In the next line scope 4 denies 12 although group 0 grants it.
    EXPECT_FALSE(TernPrivileges::Instance().HasPrivilege(620, 0, 0));
    EXPECT_FALSE(TernPrivileges::Instance().HasPrivilege(12, 0, 4));

    auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    const auto& request = *requests.back().request;
    EXPECT_EQ(request.mCommandType, 44);
    ASSERT_TRUE(request.mParams);
    EXPECT_EQ(request.mParams->GetIntAt(0), 31);

    // A refused command leaves the table as it was.
    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 36;
    refusal.errorText = L"refused";
    server.Queue(44, refusal);
    TernPrivileges::Instance().Load();
    EXPECT_TRUE(TernPrivileges::Instance().HasPrivilege(12, 0, 0));

    // A reload replaces the table: a withdrawn privilege is no longer granted.
    ternpeers::StandinAnswer withdrawn;
    // Group 0 is left out altogether. If Load added to the old table instead of replacing it, the
    // earlier grant of 12 would survive and the check below would fail.
    withdrawn.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        d.mData->SetArrayAt(0, List(d.soap, {Group(d.soap, 1, {{620, 1, 0, {}}})}));
        d.mData->SetArrayAt(1, List(d.soap, {}));
    };
    server.Queue(44, withdrawn);
    TernPrivileges::Instance().Load();
    EXPECT_FALSE(TernPrivileges::Instance().HasPrivilege(12, 0, 0));
    EXPECT_TRUE(TernPrivileges::Instance().HasPrivilege(620, 1, 0));
}

// ---------------------------------------------------------------- login

#include "LxServerClient.h"

namespace {

// A login answer (result fields 0, 1, 2, 9, 10, 11) and a preferences answer.
ternpeers::StandinAnswer LoginAnswer()
{
    ternpeers::StandinAnswer answer;
    // The numbers 501, 77, 3 and 15 all differ, so a value stored under the wrong property shows
    // up in the checks.
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(12);
        d.mData->SetIntAt(0, 501);
        d.mData->SetIntAt(1, 77);
        d.mData->SetIntAt(2, 3);
        d.mData->SetStringAt(9, L"login text");
        d.mData->SetStringAt(10, L"Lu\u00eds");
        d.mData->SetIntAt(11, 15);
        d.mData->FillEmpty();
    };
    return answer;
}

ternpeers::StandinAnswer PreferencesAnswer()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(38);
        // A 5, not a 1, so the check that GetPref4 is true also shows that the number is not
        // compared with 1.
        d.mData->SetIntAt(4, 5);
        d.mData->SetIntAt(17, 96);
        d.mData->SetIntAt(28, 0x102030);
        d.mData->SetStringAt(22, L"http://%TernHOST%/a/%TernHOST%");
        d.mData->SetStringAt(23, L"%TernHOST%:8080");
        d.mData->SetStringAt(24, L"keep %TernHOST%");
        d.mData->SetStringAt(37, L"no macro");
        d.mData->FillEmpty();
    };
    return answer;
}

} // namespace

TEST(ServerLogin, StoresTheLoginAndThePreferences)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    EnsureRegistered();
    host::Session session;
    host::InterfacePtr<ITernLoginData> data(session.GetWorkspace());
    ASSERT_TRUE(data);

    LxServerClient client;
    client.SetLoginData(data.get());
    client.SetClientKind(4);
    client.SetUserName(L"engine");
    client.SetPassword(L"secret");
    // Answers are queued under a command number: 58 is the login and 55 the preferences request
    // that follows it. Both must be waiting before Login is called.
    server.Queue(58, LoginAnswer());
    server.Queue(55, PreferencesAnswer());
    server.Requests(); // Requests() hands over what arrived so far: from here on, this test's
    // A refused push channel: the login stops there.
    server.RefuseClientConnect(true);
    // Login returns false although both commands succeeded, because the push channel is its last
    // step. The login data and preferences were stored before that, which the checks below depend
    // on.
    EXPECT_FALSE(client.Login());
    server.RefuseClientConnect(false);
    EXPECT_FALSE(client.HasGivenUp()); // retried by the connection thread
    EXPECT_FALSE(client.IsConnected());

    EXPECT_EQ(data->GetSessionId(), 501);
    EXPECT_EQ(data->GetUserId(), 77);
    EXPECT_EQ(data->GetLoginResult2(), 3);
    EXPECT_EQ(data->GetLoginText(), L"login text");
    EXPECT_EQ(data->GetUserName(), L"Lu\u00eds");
    EXPECT_EQ(data->GetRefreshMinutes(), 15);
    EXPECT_EQ(data->GetClientKind(), 4);
    EXPECT_TRUE(data->GetPref4());
    EXPECT_EQ(data->GetPref17(), 96);
    EXPECT_EQ(data->GetPref28(), 0x102030);
    EXPECT_EQ(data->GetPref22(), L"http://127.0.0.1/a/%TernHOST%"); // first occurrence only
    EXPECT_EQ(data->GetPref23(), L"127.0.0.1:8080");
    EXPECT_EQ(data->GetPref24(), L"keep %TernHOST%");                // not a host text
    EXPECT_EQ(data->GetPref37(), L"no macro");

    auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    const ovs__CRequest& login = *requests[0].request;
    EXPECT_EQ(login.mCommandType, 58);
    // No session exists yet at this point, so the login command must not ask for one.
    EXPECT_FALSE(login.mSessionNeeded);
    ASSERT_TRUE(login.mParams);
    EXPECT_EQ(login.mParams->__size, 9);
    EXPECT_EQ(login.mParams->GetIntAt(0), 4);
    EXPECT_EQ(login.mParams->GetStringAt(2), L"engine");
    EXPECT_EQ(login.mParams->GetStringAt(3), L"secret");
    EXPECT_EQ(login.mParams->GetIntAt(4), 0);
    EXPECT_EQ(login.mParams->GetIntAt(5), 5);
    EXPECT_EQ(login.mParams->GetIntAt(6), 10);
    // This 77 cannot be the user id from the answer, since the request went out before the answer
    // came. The stored id was still 0, as field 4 shows.
    EXPECT_EQ(login.mParams->GetIntAt(7), 77);
    EXPECT_EQ(requests[1].request->mCommandType, 55);

    // With a user id the login sends it instead of the name and password.
    LxServerClient companion;
    // Shares the login data filled by the first client, so the stored user id is now 77. That id,
    // not the kind or the name set here, is what switches the request to the other form.
    companion.SetLoginData(data.get());
    companion.SetClientKind(2);
    companion.SetUserName(L"ignored");
    server.Queue(58, LoginAnswer());
    // Empties the record again, so that index 0 below is the companion's login and not a request
    // of the first client.
    server.Requests();
    static_cast<void>(companion.Login()); // only the request it sends matters here
    requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    const ovs__CRequest& second = *requests[0].request;
    EXPECT_EQ(second.mParams->GetIntAt(4), 77);
    EXPECT_EQ(second.mParams->GetStringAt(2), L"");
    EXPECT_EQ(second.mParams->GetStringAt(3), L"");
}

TEST(ServerLogin, RefusedLoginChangesNothing)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    EnsureRegistered();
    host::Session session;
    host::InterfacePtr<ITernLoginData> data(session.GetWorkspace());
    LxServerClient client;
    client.SetLoginData(data.get());
    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 12;
    refusal.errorText = L"bad credentials";
    server.Queue(58, refusal);
    // One queued answer serves one command, and Login is called twice below.
    server.Queue(58, refusal);
    EXPECT_FALSE(client.Login());
    EXPECT_FALSE(client.Login());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(data->GetSessionId(), 0);
    EXPECT_TRUE(data->GetOffline());
}

TEST(ServerLogin, BackoffGrowsToTenSeconds)
{
    int pauses[8];
    int pause = 0;
    // Each pause is worked out from the one before: 0 gives 100, then it doubles. After 6400 the
    // doubled value would be 12800 and is cut to 10000, where it stays.
    for (int& p : pauses) p = pause = LxServerClient::NextBackoffMs(pause);
    EXPECT_EQ(std::vector<int>(pauses, pauses + 8), (std::vector<int>{100, 200, 400, 800, 1600, 3200, 6400, 10000}));
    EXPECT_EQ(LxServerClient::NextBackoffMs(10000), 10000);
}

namespace {

// Turns each callback into a short word, so a test can compare the whole sequence. The callbacks
// come from the connection thread while the test thread reads, hence the mutex around both sides.
struct RecordingListener : LxServerClientListener {
    void ConnectionLost() override { Add("lost"); }
    void RetryFailed() override { Add("failed"); }
    void RetryEnded() override { Add("ended"); }
    void Stopped() override { Add("stopped"); }
    void LoggedIn() override { Add("in"); }
    void ServeError() override { Add("error"); }
    void Add(const char* what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(what);
    }
    // Returns a copy, so the caller can walk through it without the lock while new events arrive.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    std::mutex mutex;
    std::vector<std::string> events;
};

} // namespace

// The stand-in logs in but refuses the push channel: the thread keeps trying, with
// pauses, until stopped; refused credentials end it with one attempt.
// A server that takes connections but never answers cannot hold up Stop: the
// connection thread's re-login gives up once the stop is asked for.
TEST(ServerLogin, StopDoesNotWaitForASilentServer)
{
    if (!terntest::InOwnProcess()) return; // points the configuration elsewhere
    terntest::SilentPeer silent;
    // This process's configuration (read on first use) points at it.
    std::ofstream(std::string(std::getenv("HOME")) + "/TernClient.cfg")
        << "[HOST]\nHost=127.0.0.1\nPort=" << silent.Port() << "\n";

    LxServerClient client;
    RecordingListener listener;
    client.AddListener(&listener);
    // Started without a login, so the thread finds no connection, reports the loss and goes
    // straight into a re-login.
    client.Start();
    // The re-login waits for the silent server.
    ASSERT_TRUE(terntest::WaitUntil([&] { return !listener.Events().empty(); }, std::chrono::seconds(10)));
    // Only the loss is recorded and no failed retry: the thread is still inside its first
    // re-login, which is the state in which Stop is to be tested.
    EXPECT_EQ(listener.Events(), std::vector<std::string>{"lost"});
    std::promise<void> stopped;
    // Stop runs on a detached thread so that this one can give up after 60 seconds. A joined
    // thread, or a future from std::async, would hang the test together with Stop.
    std::thread([&] {
        client.Stop();
        stopped.set_value();
    }).detach();
    if (stopped.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "Stop waits for the silent server";
        // Ends the process without running destructors. A normal return would destroy the client
        // and the promise while the detached thread still refers to both.
        std::_Exit(1); // the stopping thread still uses the client
    }
}

TEST(ServerLogin, ConnectionThreadRetriesUntilStoppedOrRefused)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    server.RefuseClientConnect(true);
    {
        LxServerClient client;
        RecordingListener listener;
        client.AddListener(&listener);
        // If the listener were entered twice, each event would be recorded twice and the second
        // one would be another lost instead of failed.
        client.AddListener(&listener); // once only
        client.Start();
        auto count = [&] {
            auto e = listener.Events();
            return std::count(e.begin(), e.end(), std::string("failed"));
        };
        const bool retried = terntest::WaitUntil([&] { return count() >= 2; }, std::chrono::seconds(20));
        // Stops the thread before the assertion, which may leave the block. The listener is
        // declared after the client and goes first, so a running thread would call into a
        // destroyed object.
        client.Stop();
        ASSERT_TRUE(retried);
        auto events = listener.Events();
        // With two failures the shortest sequence is lost, failed, failed, ended. Ending the
        // retries through Stop is not giving up, so stopped must be absent.
        ASSERT_GE(events.size(), 4u);
        EXPECT_EQ(events.front(), "lost");
        EXPECT_EQ(events[1], "failed");
        EXPECT_EQ(events.back(), "ended");
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string("stopped")), 0);
        EXPECT_FALSE(client.HasGivenUp());
    }
    {
        // A busy server is tried again; refused credentials end the retries.
        ternpeers::StandinAnswer busy;
        busy.errorCode = 49;
        busy.errorText = L"System is busy";
        // The two answers are used in the order they were queued: error 49 makes the thread try
        // again, and error 43 on the next attempt ends it.
        server.Queue(58, busy);
        ternpeers::StandinAnswer refusal;
        refusal.errorCode = 43;
        refusal.errorText = L"Wrong username or password.";
        server.Queue(58, refusal);
        LxServerClient client;
        RecordingListener listener;
        client.AddListener(&listener);
        client.Start();
        const bool gaveUp = terntest::WaitUntil([&] { return client.HasGivenUp(); }, std::chrono::seconds(20));
        client.Stop();
        ASSERT_TRUE(gaveUp);
        // Two logins but a single failed: the refusal is reported by ended and stopped. Giving up
        // sets HasGivenUp, which tells this end from a requested Stop.
        EXPECT_EQ(listener.Events(), (std::vector<std::string>{"lost", "failed", "ended", "stopped"}));
    }
    server.RefuseClientConnect(false);
}

// ---------------------------------------------------------------- engine registration

#include "TernEngine.h"

TEST(EngineRegistration, LoginRegistersAndStopUnregisters)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    TernEngineCommangManager queue;
    TernEngine engine({true, "127.0.0.1", 0, L"127.0.0.1", TernEngineSettings::kEngineMaxConnections, {}}, queue);
    engine.Start();
    // The registration sends the port on which the engine really listens, so the listener has to
    // be bound before LoggedIn is called.
    ASSERT_TRUE(terntest::WaitUntil([&] { return engine.BindDone(); }, std::chrono::seconds(10)));
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        d.mData->SetIntAt(0, 9);
    };
    server.Queue(102, answer);
    server.Requests(); // from here on, this test's
    // The notification is made by hand, without a client. The registration is done when it
    // returns, so the checks that follow need no waiting.
    engine.LoggedIn();
    EXPECT_TRUE(engine.IsConnected());
    EXPECT_EQ(engine.GetEngineId(), 9);
    engine.Stop();
    EXPECT_FALSE(engine.IsConnected());

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const ovs__CRequest& reg = *requests[0].request;
    EXPECT_EQ(reg.mCommandType, 102);
    EXPECT_FALSE(reg.mSessionNeeded);
    ASSERT_TRUE(reg.mParams);
    EXPECT_EQ(reg.mParams->__size, 5);
    EXPECT_EQ(reg.mParams->GetIntAt(0), 0);
    EXPECT_EQ(reg.mParams->GetCStringAt(1), "127.0.0.1");
    // The engine was configured with port 0, so this must be the port the system chose and not the
    // configured number.
    EXPECT_EQ(reg.mParams->GetIntAt(2), engine.ListeningPort());
    const ovs__CRequest& unreg = *requests[1].request;
    EXPECT_EQ(unreg.mCommandType, 103);
    // The engine unregisters with the id 9 that the server gave it in the answer to the
    // registration.
    EXPECT_EQ(unreg.mParams->GetIntAt(0), 9);
}

// ---------------------------------------------------------------- push channel

#include "ITernMessages.h"
#include "TernPushService.h"

namespace {

// Waits for `done` for up to ten seconds.
bool WaitFor(const std::function<bool()>& done)
{
    return terntest::WaitUntil(done, std::chrono::seconds(10));
}

bool Has(RecordingListener& listener, const char* event)
{
    // Both iterators have to come from this one copy; calling Events twice would mix the iterators
    // of two different vectors.
    auto e = listener.Events();
    return std::find(e.begin(), e.end(), std::string(event)) != e.end();
}

} // namespace

// The server pushes connection tests and check-in notices on the connection that
// TernCore opened; a kill notice for another user is refused, ours ends the
// connection for good and leaves the message for TernDesk.
TEST(PushChannel, ServesPushedCallsAndEndsOnOurKill)
{
    if (!terntest::InOwnProcess()) return; // the kill ends the process's connection for good
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    EnsureRegistered();
    host::Session session;
    host::InterfacePtr<ITernLoginData> data(session.GetWorkspace());
    host::InterfacePtr<ITernCheckinMessage> checkins(session.GetWorkspace());
    host::InterfacePtr<ITernKillUserMessage> kills(session.GetWorkspace());
    ASSERT_TRUE(data && checkins && kills);
    BoundFacades bound;
    // Has to exist before the first kill notice is pushed, since it takes part only from its
    // creation on.
    TernKillUserMessage::Instance(); // listens to the connection

    LxServerClient& client = LxServerClient::Instance();
    client.SetLoginData(data.get());
    client.SetUserName(L"engine");
    client.SetPassword(L"secret");
    server.Queue(58, LoginAnswer());
    const int connects = server.ClientConnects();
    ASSERT_TRUE(client.Login());
    EXPECT_TRUE(client.IsConnected());
    ASSERT_TRUE(server.WaitForClient(connects + 1, 5000));
    EXPECT_EQ(server.ClientSession(), 501);
    RecordingListener listener;
    // Added after the first login, so the record begins with what happens on the open channel. The
    // wait for ended below can then only be met by the re-login.
    client.AddListener(&listener);
    client.Start();

    int value = 0;
    EXPECT_EQ(server.PushTestConnection(&value), SOAP_OK);
    EXPECT_EQ(value, 1);
    // The ids are out of numerical order on purpose: popping 7, 9, 4 shows that notices come out
    // as they arrived and are not sorted.
    for (int id : {7, 9, 4}) EXPECT_EQ(server.PushCheckin(id), SOAP_OK);
    TernCheckinMessageData message;
    for (int id : {7, 9, 4}) {
        ASSERT_TRUE(checkins->PopMessage(message));
        EXPECT_EQ(message.documentId, id);
    }
    EXPECT_FALSE(checkins->PopMessage(message));
    TernKillUserMessageData kill;

    // The fault answer ends the connection (the runtime closes it after a fault):
    // TernCore logs in again and the server gets a new channel.
    server.Queue(58, LoginAnswer());
    EXPECT_NE(server.PushKillUser(78), SOAP_OK);
    EXPECT_FALSE(kills->IsKilled());
    ASSERT_TRUE(server.WaitForClient(connects + 2, 10000));
    // The server sees the new channel before the thread has finished its retry round, so the test
    // waits for both before it pushes again.
    ASSERT_TRUE(WaitFor([&] { return Has(listener, "ended"); }));
    value = 0;
    EXPECT_EQ(server.PushTestConnection(&value), SOAP_OK);
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(kills->TakeMessage(kill));

    server.PushKillUser(77); // the connection ends with it, answered or not
    ASSERT_TRUE(WaitFor([&] { return Has(listener, "stopped"); }));
    EXPECT_TRUE(kills->IsKilled());
    EXPECT_FALSE(client.IsConnected());
    // Taking the message empties it, so the second attempt fails, while IsKilled is a lasting
    // state that was checked before.
    ASSERT_TRUE(kills->TakeMessage(kill));
    EXPECT_EQ(kill.userId, 77);
    EXPECT_FALSE(kills->TakeMessage(kill));
    EXPECT_NE(server.PushTestConnection(&value), SOAP_OK);
    client.Stop();
    EXPECT_EQ(server.ClientConnects(), connects + 2); // no re-login after a kill
    // The client is the process-wide one and outlives this local listener, so the pointer must not
    // stay behind in its list.
    client.RemoveListener(&listener);
}

// The server drops the push channel: the thread reports the error and the loss, logs
// in again (here after two refused channels, with pauses) and serves the new one.
TEST(PushChannel, DroppedConnectionLogsInAgain)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    EnsureRegistered();
    host::Session session;
    host::InterfacePtr<ITernLoginData> data(session.GetWorkspace());
    LxServerClient client;
    client.SetLoginData(data.get());
    server.Queue(58, LoginAnswer());
    const int connects = server.ClientConnects();
    ASSERT_TRUE(client.Login());
    ASSERT_TRUE(server.WaitForClient(connects + 1, 5000));
    RecordingListener listener;
    client.AddListener(&listener);
    client.Start();
    int value = 0;
    ASSERT_EQ(server.PushTestConnection(&value), SOAP_OK);

    // Refusing comes before the drop, otherwise the thread could log in again at once and no
    // failure would be recorded.
    server.RefuseClientConnect(true);
    server.DropClient();
    auto failures = [&] {
        auto e = listener.Events();
        return std::count(e.begin(), e.end(), std::string("failed"));
    };
    ASSERT_TRUE(WaitFor([&] { return failures() >= 2; }));
    EXPECT_FALSE(client.IsConnected());
    server.RefuseClientConnect(false);
    ASSERT_TRUE(server.WaitForClient(connects + 2, 15000));
    // Only ended shows that the thread itself is done with the retry; the server's count rises
    // earlier. The connection state is therefore checked after this wait.
    ASSERT_TRUE(WaitFor([&] { return Has(listener, "ended"); }));
    EXPECT_TRUE(client.IsConnected());
    value = 0;
    EXPECT_EQ(server.PushTestConnection(&value), SOAP_OK);
    EXPECT_EQ(value, 1);
    client.Stop();

    // Read after Stop, when the thread adds nothing more. How many retries fail depends on timing,
    // so the expected list takes the counted number: with two it is error, lost, failed, failed,
    // in, ended.
    auto events = listener.Events();
    std::vector<std::string> expected{"error", "lost"};
    expected.insert(expected.end(), static_cast<size_t>(failures()), "failed");
    expected.insert(expected.end(), {"in", "ended"});
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(client.HasGivenUp());
}

// In demo mode the stand-in takes the push channel only for the session it issued.
TEST(PushChannel, DemoStoreTakesOnlyItsOwnSession)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    EnsureRegistered();
    std::string error;
    ASSERT_TRUE(server.LoadDemo(std::string(TERN_BINARY_DIR) + "/demo", &error)) << error;
    host::Session session;
    host::InterfacePtr<ITernLoginData> data(session.GetWorkspace());
    {
        // The login alone opens the channel here; Start is not needed because nothing is pushed.
        // The block ends the client before the stray connections are tried.
        LxServerClient client;
        client.SetLoginData(data.get());
        client.SetUserName(L"demo");
        client.SetPassword(L"demo");
        const int connects = server.ClientConnects();
        ASSERT_TRUE(client.Login());
        ASSERT_TRUE(server.WaitForClient(connects + 1, 5000));
        EXPECT_EQ(server.ClientSession(), server.Demo()->SessionId());
        EXPECT_EQ(data->GetSessionId(), server.Demo()->SessionId());
    }
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(server.Port());
    // 0 stands for no session at all and the other is one off the issued number, so a mere test
    // for non-zero would let it through.
    for (int stray : {0, server.Demo()->SessionId() + 1}) {
        LxSSvrProxy proxy(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
        nslx__clientConnectResponse r{};
        EXPECT_NE(proxy.clientConnect(endpoint.c_str(), nullptr, stray, r), SOAP_OK) << stray;
        // Releases what the reply allocated in the proxy's context before the proxy itself goes.
        proxy.destroy();
    }
    server.StopDemo();
}
