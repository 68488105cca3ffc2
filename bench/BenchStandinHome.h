// A process-wide HOME holding the client configuration for an editorial-server stand-in
// on 127.0.0.1, with TernCore registered in the process (the configuration is read once
// per process) unless asked not to. The benchmarks that call the server build their
// environment on it; the stand-in stops and the folder goes when it is destroyed.
#pragma once
#include "EditorialStandin.h"
#include "OvModelPlugin.h"
#include "TernIDs.h"

#include "app/PlugIn.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

struct BenchStandinHome {
    // `label` names the temporary folder (tern-<label>-bench-<pid>); with `registerTernCore`
    // false the process's object model is left as it is.
    explicit BenchStandinHome(const std::string& label, bool registerTernCore = true)
    {
        std::signal(SIGPIPE, SIG_IGN);
        xercesc::XMLPlatformUtils::Initialize();
        home = std::filesystem::temp_directory_path() / ("tern-" + label + "-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        standin = std::make_unique<ternpeers::EditorialStandin>((home / "server").string());
        port = standin->Start();
        endpoint = "http://127.0.0.1:" + std::to_string(port);
        std::ofstream(home / "TernClient.cfg") << "[HOST]\nHost=127.0.0.1\nPort=" << port << "\n";
        if (registerTernCore && !host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl)) {
            OvModelPlugin plugin;
            plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
            host::PlugInRegistrar registrar(plugin.GetPluginID());
            plugin.RegisterImplementations(registrar);
        }
    }
    ~BenchStandinHome()
    {
        standin->Stop();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    BenchStandinHome(const BenchStandinHome&) = delete;
    BenchStandinHome& operator=(const BenchStandinHome&) = delete;

    std::filesystem::path home;
    std::unique_ptr<ternpeers::EditorialStandin> standin;
    int port = 0;
    std::string endpoint; // http://127.0.0.1:<port>
};
