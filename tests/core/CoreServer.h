// The editorial-server stand-in of a core test process.
#pragma once
#include "EditorialStandin.h"
#include "TempHome.h"

#include <csignal>
#include <fstream>

namespace terntest {

// One stand-in for the whole process, with the client configuration pointing at it
// (the server call keeps the endpoint of its first use).
inline ternpeers::EditorialStandin& CoreServer()
{
    static ternpeers::EditorialStandin* server = [] {
        std::signal(SIGPIPE, SIG_IGN);
        static TempHome home;
        auto* s = new ternpeers::EditorialStandin((home.Path() / "server").string());
        int port = s->Start();
        std::ofstream((home.Path() / "TernClient.cfg").string()) << "[HOST]\nHost=127.0.0.1\nPort=" << port << "\n";
        return s;
    }();
    return *server;
}

} // namespace terntest
