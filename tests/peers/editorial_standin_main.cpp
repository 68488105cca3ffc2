// The editorial-server stand-in as a program: --port N (0: a free one),
// --record DIR, --demo DIR (answer from the store of DIR); prints "port N" once
// it listens and stops on SIGTERM.
#include "EditorialStandin.h"

#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    int port = 0;
    std::string record = "standin-record";
    std::string demo;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port"))
            port = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--record"))
            record = argv[i + 1];
        else if (!std::strcmp(argv[i], "--demo"))
            demo = argv[i + 1];
    }
    // The signals are taken by sigwait below, never by a serving thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ternpeers::EditorialStandin standin(record);
    std::string error;
    if (!demo.empty() && !standin.LoadDemo(demo, &error)) {
        std::fprintf(stderr, "cannot load the demo store of %s: %s\n", demo.c_str(), error.c_str());
        return 1;
    }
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
