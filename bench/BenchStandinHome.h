// The process's HOME (BenchProcessHome) holding the client configuration for an
// editorial-server stand-in on 127.0.0.1, with TernCore registered in the process unless
// asked not to. The benchmarks that call the server build their environment on it.
#pragma once
#include "BenchProcessHome.h"
#include "EditorialStandin.h"
#include "OvModelPlugin.h"
#include "TernClientConfig.h"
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

// The client configuration names one server for the whole process, so every
// BenchStandinHome of a process shares the first one's HOME and stand-in: a second
// stand-in would never be called, its answers waiting while the first one serves. The
// program's main holds one home from start to exit (BenchMain.cpp), so the stand-in and
// its address last as long as the process.
struct BenchStandinHome {
    // `label` names the stand-in's folder in the process's HOME (<label>-server) when this
    // is the first home of the process; with `registerTernCore` false the process's
    // object model is left as it is.
    explicit BenchStandinHome(const std::string& label, bool registerTernCore = true) : shared(Shared(label))
    {
        home = shared->home;
        standin = shared->standin;
        port = shared->port;
        endpoint = "http://127.0.0.1:" + std::to_string(port);
        if (registerTernCore && !host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl)) {
            OvModelPlugin plugin;
            plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
            host::PlugInRegistrar registrar(plugin.GetPluginID());
            plugin.RegisterImplementations(registrar);
        }
    }
    BenchStandinHome(const BenchStandinHome&) = delete;
    BenchStandinHome& operator=(const BenchStandinHome&) = delete;

    std::filesystem::path home;
    std::shared_ptr<ternpeers::EditorialStandin> standin;
    int port = 0;
    std::string endpoint; // http://127.0.0.1:<port>

private:
    struct Process {
        explicit Process(const std::string& label)
        {
            std::signal(SIGPIPE, SIG_IGN);
            xercesc::XMLPlatformUtils::Initialize();
            // A family before may have moved HOME to a scratch folder of its own.
            home = BenchProcessHome();
            ::setenv("HOME", home.c_str(), 1);
            serverFolder = home / (label + "-server");
            standin = std::make_shared<ternpeers::EditorialStandin>(serverFolder.string());
            port = standin->Start();
            std::ofstream(home / "TernClient.cfg") << "[HOST]\nHost=127.0.0.1\nPort=" << port << "\n";
            // Read once per process, perhaps by a family before: read again.
            TernClientConfig::Instance().Load();
        }
        ~Process()
        {
            standin->Stop();
            std::error_code ec;
            std::filesystem::remove_all(serverFolder, ec);
        }
        std::filesystem::path home;
        std::filesystem::path serverFolder;
        std::shared_ptr<ternpeers::EditorialStandin> standin;
        int port = 0;
    };
    // The process's stand-in, made for the first home that asks while none lives.
    static std::shared_ptr<Process> Shared(const std::string& label)
    {
        static std::weak_ptr<Process> current;
        std::shared_ptr<Process> process = current.lock();
        if (!process) {
            process = std::make_shared<Process>(label);
            current = process;
        }
        return process;
    }
    std::shared_ptr<Process> shared;
};
