// The desktop-client stand-in as a program: --port N (0: a free one), --session ID,
// --user ID, --name TEXT; prints "port N" once it listens and stops on SIGTERM.
// With --call KIND --local-port N ... it is instead a caller of the UI plug-in's local
// service (LocalCall.h): it makes that one call, prints the answer and exits.
#include "DesktopStandin.h"
#include "LocalCall.h"
#include "OvUTF8Conv.h"

#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string &arg : args)
        if (arg == "--call") {
            std::string out, err;
            const int status = ternpeers::RunLocalCall(args, out, err);
            std::fputs(out.c_str(), stdout);
            std::fputs(err.c_str(), stderr);
            return status;
        }
    int port = 0;
    ternpeers::DesktopSession session;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port"))
            port = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--session"))
            session.sessionId = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--user"))
            session.userId = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--name"))
            session.userName = Utf8ToWide(argv[i + 1]);
    }
    // The signals are taken by sigwait below, never by a serving thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ternpeers::DesktopStandin standin;
    standin.SetSession(session);
    int bound = standin.Start(port);
    if (bound < 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("port %d\n", bound);
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    standin.Stop();
    return 0;
}
