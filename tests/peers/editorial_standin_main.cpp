// The editorial-server stand-in as a program: --port N (0: a free one),
// --record DIR (default: a new folder under $TMPDIR, named on standard error; it keeps every
// received attachment under its name, commands.txt, the received command ids one a line,
// attachments.txt, "<command id> <file> <type>" for each attachment, and ei-<id>.xml, the content of each EI of a check-in (50) or put (180)),
// --demo DIR (answer from the store of DIR); prints "port N" once it listens and
// stops on SIGTERM. Each client that opens its push channel gets one
// pushed connection test, and the answer is printed. On SIGUSR1 (demo mode) each
// document with a prepared next version moves to it and messageCheckin is pushed for
// it; each prints "published document D version V; messageCheckin answered N", N the
// push channels that answered.
#include "EditorialStandin.h"

#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <thread>
#include <string>

int main(int argc, char **argv)
{
    int port = 0;
    std::string record;
    std::string demo;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port"))
            port = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--record"))
            record = argv[i + 1];
        else if (!std::strcmp(argv[i], "--demo"))
            demo = argv[i + 1];
    }
    if (record.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/standin-record-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("cannot make the record folder");
            return 1;
        }
        record = pattern;
        std::fprintf(stderr, "record folder %s\n", record.c_str());
    }
    // The signals are taken by sigwait below, never by a serving thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGUSR1);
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
    std::atomic<bool> stop{false};
    std::thread pusher([&] {
        for (int seen = 0; !stop;) {
            if (!standin.WaitForClient(seen + 1, 200))
                continue;
            seen = standin.ClientConnects();
            int value = 0;
            int rc = standin.PushTestConnection(&value);
            if (rc == SOAP_OK)
                std::printf("push channel of session %d: testConnection answered %d\n", standin.ClientSession(), value);
            else
                std::printf("push channel of session %d: testConnection failed (%d)\n", standin.ClientSession(), rc);
            std::fflush(stdout);
        }
    });
    for (int received = 0; sigwait(&stopSignals, &received) == 0 && received == SIGUSR1;) {
        for (const auto &published : standin.PublishNextVersions())
            std::printf("published document %d version %d; messageCheckin answered %d\n", published.documentId,
                        published.version, published.answered);
        std::fflush(stdout);
    }
    stop = true;
    pusher.join();
    standin.Stop();
    return 0;
}
