/*
 * Exercises SOAP peers over loopback connections. Two tests run a service inside the test process
 * and call it through a client proxy; the third starts built programs as child processes and
 * checks the port they print, their exit after a signal and the folder they leave behind. The port
 * comes from the peer itself, so a peer has to be started before an endpoint can be built or a
 * port checked.
 */
#include "DesktopStandin.h"
#include "SoapTestUtil.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "soapLxClientProxy.h"
#include "soapLxEngineProxy.h"
#include "soapLxEngineService.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>
#include <strings.h>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An engine that answers each job with an error and an information pair.
class Engine : public LxEngineService
{
  public:
    int EngineExecCommand(ovs__CRequest *command, struct ide__EngineExecCommandResponse &r) override
    {
        if (command && command->mCommandType == 401)
            return 401; // not authorised: the runtime answers with its realm
        // Allocated in the service's own soap context, which releases it later, so nothing here
        // deletes it. The -1 asks for a single object instead of an array.
        r.data = soap_new_ovs__CResponseData(this, -1);
        // -1 stands for a null command; the last step of the round-trip test looks for it.
        r.data->mCommandType = command ? command->mCommandType : -1;
        r.data->SetError(41, L"Job failed");
        r.data->AddInfo(0, L"at step 2");
        return SOAP_OK;
    }
};

// Starts a peer program with --port 0, returns its pid and the port it reports.
pid_t StartProgram(const std::string &program, int &port)
{
    // The pipe carries the child's standard output back, which is where the port line is read
    // from.
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execl(program.c_str(), program.c_str(), "--port", "0", static_cast<char *>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stdio buffers that the
        // child copied from the test process.
        _exit(127);
    }
    // The parent must drop its write end: otherwise a child that dies before printing would leave
    // fscanf waiting for an end of file that never comes.
    close(fds[1]);
    FILE *out = fdopen(fds[0], "r");
    port = -1;
    // A child that prints no port still has its pid returned, with port -1, so the caller must
    // check both and reap the child.
    if (std::fscanf(out, "port %d", &port) != 1)
        port = -1;
    std::fclose(out);
    return pid;
}

} // namespace

TEST(SoapPeers, DesktopSessionHandOver)
{
    ternpeers::DesktopStandin desktop;
    desktop.SetSession({4001, 17, L"Ana Mar\u00eda", 2});
    int port = desktop.Start();
    ASSERT_GT(port, 0);
    std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    LxClientProxy proxy(endpoint.c_str());
    clx__DatosSesion_Response r;
    ASSERT_EQ(proxy.GetDatosSesion(r), SOAP_OK);
    EXPECT_EQ(r.m_nSesionID, 4001);
    EXPECT_EQ(r.m_nIDUsuario, 17);
    EXPECT_EQ(r.m_sUsuario, L"Ana Mar\u00eda");
    EXPECT_EQ(r.m_nActionCheckin, 2);
    EXPECT_EQ(desktop.Calls(), 1);
}

TEST(SoapPeers, EngineCommandRoundTrip)
{
    ternpeers::PeerLoop<Engine> engine;
    int port = engine.Start();
    ASSERT_GT(port, 0);
    std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    LxEngineProxy proxy(endpoint.c_str());
    ovs__CRequest job;
    job.mCommandType = 801;
    ide__EngineExecCommandResponse r;
    ASSERT_EQ(proxy.EngineExecCommand(&job, r), SOAP_OK);
    ASSERT_NE(r.data, nullptr);
    EXPECT_EQ(r.data->mCommandType, 801);
    EXPECT_EQ(r.data->mError->GetIntAt(0), 41);
    EXPECT_EQ(r.data->mInfo->GetStringAt(1), L"at step 2");

    // A 401 answer names the system's realm.
    static std::string realm;
    // fparsehdr is a plain function pointer, so the lambda cannot capture; the saved parser and
    // the realm are static for that reason.
    static int (*parse)(struct soap *, const char *, const char *) = nullptr;
    parse = proxy.fparsehdr;
    proxy.fparsehdr = [](struct soap *s, const char *key, const char *value) {
        if (!strcasecmp(key, "WWW-Authenticate"))
            realm = value ? value : "";
        // Passing the header on keeps the normal parsing of lengths and content types working.
        return parse(s, key, value);
    };
    job.mCommandType = 401;
    EXPECT_EQ(proxy.EngineExecCommand(&job, r), 401);
    EXPECT_NE(realm.find("Tern Web Service"), std::string::npos) << realm;
    proxy.fparsehdr = parse;

    // A request without a command reaches the engine as null.
    ASSERT_EQ(proxy.EngineExecCommand(nullptr, r), SOAP_OK);
    EXPECT_EQ(r.data->mCommandType, -1);
}

// The editorial stand-in records into a new folder under TMPDIR unless told
// otherwise, never into the working folder.
TEST(SoapPeers, ProgramsReportTheirPortAndStopOnSigterm)
{
    terntest::TempHome home;
    const boost::filesystem::path tmp = home.Path() / "tmp";
    boost::filesystem::create_directories(tmp);
    const char *oldTmp = std::getenv("TMPDIR");
    // Copied because the pointer from getenv may not survive the setenv below.
    const std::string keptTmp = oldTmp ? oldTmp : "";
    // Set before the programs start, since a child inherits the environment as it is at fork.
    setenv("TMPDIR", tmp.c_str(), 1);
    for (const char *name : {"editorial-standin", "desktop-standin"}) {
        int port = -1;
        pid_t pid = StartProgram(std::string(TERN_BINARY_DIR) + "/bin/" + name, port);
        ASSERT_GT(pid, 0);
        EXPECT_GT(port, 0) << name;
        kill(pid, SIGTERM);
        int status = 0;
        // waitpid with WNOHANG gives 0 while the child still runs, so a nonzero result ends the
        // wait.
        pid_t done = 0;
        // A peer that ignores SIGTERM fails.
        if (!terntest::WaitUntil([&] { return (done = waitpid(pid, &status, WNOHANG)) != 0; },
                                 std::chrono::seconds(10))) {
            // SIGKILL cannot be ignored, so the blocking waitpid that follows reaps the child and
            // leaves no zombie.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << name << " did not stop on SIGTERM";
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        }
    }
    if (oldTmp)
        setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::vector<std::string> made;
    for (auto &entry : boost::filesystem::directory_iterator(tmp))
        made.push_back(entry.path().filename().string());
    // Both programs ran with this TMPDIR, yet just one folder may appear.
    ASSERT_EQ(made.size(), 1u);
    // rfind from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(made[0].rfind("standin-record-", 0), 0u) << made[0];
    EXPECT_TRUE(boost::filesystem::is_directory(tmp / made[0]));
    EXPECT_FALSE(boost::filesystem::exists(home.Path() / "standin-record"));
}
